#include "AppDefaults.h"

#include "ToolPath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaType>
#include <QProcess>
#include <QStandardPaths>

#include <sys/stat.h>

namespace {

// The type each known key must hold to be taken over from the older identity.
enum class KeyType { Bool, Int, Double, String, StringList };

std::optional<KeyType> expectedType(const QString &key)
{
    static const QHash<QString, KeyType> table = {
        {QStringLiteral("tavrin.relayID"), KeyType::String},
        {QStringLiteral("tavrin.relayPort"), KeyType::Int},
        {QStringLiteral("tavrin.relaySecret"), KeyType::String},
        {QStringLiteral("tavrin.relaySSHEndpoint"), KeyType::String},
        {QStringLiteral("tavrin.relayHostKey"), KeyType::String},
        {QStringLiteral("tavrin.relayOptOut"), KeyType::Bool},
        {QStringLiteral("tavrin.showMissingFileTracks"), KeyType::Bool},
        {QStringLiteral("tavrin.myTagsEnabled"), KeyType::Bool},
        {QStringLiteral("tavrin.tagSuggestions"), KeyType::Bool},
        {QStringLiteral("tavrin.ambientBackground"), KeyType::Bool},
        {QStringLiteral("tavrin.writeFileTags"), KeyType::Bool},
        {QStringLiteral("tavrin.trashFilesOnRemove"), KeyType::Bool},
        {QStringLiteral("tavrin.lastApplyUndoManifest"), KeyType::String},
        {QStringLiteral("tavrin.dbPathIsManual"), KeyType::Bool},
        {QStringLiteral("tavrin.dbPath"), KeyType::String},
        {QStringLiteral("tavrin.bridgeDir"), KeyType::String},
        {QStringLiteral("tavrin.autoPlay"), KeyType::Bool},
        {QStringLiteral("tavrin.autoPlayStartFraction"), KeyType::Double},
        {QStringLiteral("tavrin.seekSkipSeconds"), KeyType::Double},
        {QStringLiteral("tavrin.onboardingShown"), KeyType::Bool},
        {QStringLiteral("tavrin.onboardingVersion"), KeyType::Int},
        {QStringLiteral("tavrin.deckTutorialVersion"), KeyType::Int},
        {QStringLiteral("tavrin.recentPlaylistIDs"), KeyType::StringList},
        {QStringLiteral("tavrin.companionServerEnabled"), KeyType::Bool},
        {QStringLiteral("tavrin.companionPIN"), KeyType::String},
        {QStringLiteral("tavrin.companionTokens"), KeyType::StringList},
        {QStringLiteral("tavrin.companionAllowPlainToken"), KeyType::Bool},
        {QStringLiteral("tavrin.companionPairFailures"), KeyType::Int},
        {QStringLiteral("tavrin.companionPairLockoutUntil"), KeyType::Double},
        {QStringLiteral("tavrin.lease.holderToken"), KeyType::String},
        {QStringLiteral("tavrin.lease.holderDevice"), KeyType::String},
        {QStringLiteral("tavrin.lease.holderName"), KeyType::String},
        {QStringLiteral("tavrin.lease.epoch"), KeyType::Int},
        {QStringLiteral("tavrin.lease.expiresAt"), KeyType::Double},
        {QStringLiteral("tavrin.lease.savedAt"), KeyType::Double},
        {QStringLiteral("tavrin.updateAutoDownload"), KeyType::Bool},
        {QStringLiteral("tavrin.updateLastCheck"), KeyType::Double},
        {QStringLiteral("tavrin.updateCached"), KeyType::String},
        {QStringLiteral("tavrin.updateStaged"), KeyType::String},
        {QStringLiteral("tavrin.telemetryConsent"), KeyType::Bool},
        {QStringLiteral("tavrin.telemetryPromptShown"), KeyType::Bool},
        {QStringLiteral("tavrin.telemetryInstallID"), KeyType::String},
        {QStringLiteral("tavrin.unofficialSources"), KeyType::Bool},
        {QStringLiteral("tavrin.enrich.soundcloudClientID"), KeyType::String},
        {QStringLiteral("tavrin.apiHost"), KeyType::String},
    };
    const auto it = table.constFind(key);
    if (it == table.cend())
        return std::nullopt;
    return *it;
}

// The file format keeps no types, so a value "has the type" when it reads back as one.
bool hasType(const QVariant &v, KeyType type)
{
    const QString text = v.toString();
    bool ok = false;
    switch (type) {
    case KeyType::Bool:
        return v.typeId() == QMetaType::Bool || text == QLatin1String("true") || text == QLatin1String("false");
    case KeyType::Int:
        text.toLongLong(&ok);
        return ok;
    case KeyType::Double:
        text.toDouble(&ok);
        return ok;
    case KeyType::String:
        return v.typeId() == QMetaType::QString;
    case KeyType::StringList:
        return v.typeId() == QMetaType::QStringList || v.typeId() == QMetaType::QString;
    }
    return false;
}

} // namespace

AppDefaults &AppDefaults::shared()
{
    static AppDefaults *store = [] {
        auto *s = new AppDefaults(pathForDomain(currentDomain()));
        AppDefaults legacy(pathForDomain(legacyDomain()));
        migrateLegacyIdentity(*s, legacy);
        return s;
    }();
    return *store;
}

AppDefaults::AppDefaults(const QString &path) : m_settings(std::make_unique<QSettings>(path, QSettings::IniFormat)) {}

QString AppDefaults::pathForDomain(const QString &domain)
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1Char('/') + domain
           + QStringLiteral(".conf");
}

QString AppDefaults::filePath() const
{
    return m_settings->fileName();
}

bool AppDefaults::contains(const QString &key) const
{
    return m_settings->contains(key);
}

QVariant AppDefaults::object(const QString &key) const
{
    return m_settings->value(key);
}

bool AppDefaults::boolValue(const QString &key) const
{
    return m_settings->value(key).toBool();
}

qint64 AppDefaults::integerValue(const QString &key) const
{
    const QVariant v = m_settings->value(key);
    bool ok = false;
    const qint64 i = v.toLongLong(&ok);
    if (ok)
        return i;
    // A stored fraction reads truncated, as a typed getter would.
    const double d = v.toDouble(&ok);
    return ok && std::isfinite(d) && std::abs(d) < 9.0e18 ? static_cast<qint64>(d) : 0;
}

double AppDefaults::doubleValue(const QString &key) const
{
    return m_settings->value(key).toDouble();
}

std::optional<QString> AppDefaults::stringValue(const QString &key) const
{
    const QVariant v = m_settings->value(key);
    if (!v.isValid() || v.typeId() == QMetaType::QStringList)
        return std::nullopt;
    return v.toString();
}

std::optional<QStringList> AppDefaults::stringListValue(const QString &key) const
{
    if (!m_settings->contains(key))
        return std::nullopt;
    const QVariant v = m_settings->value(key);
    if (!v.isValid())
        return QStringList{};
    return v.toStringList();
}

QStringList AppDefaults::allKeys() const
{
    return m_settings->allKeys();
}

void AppDefaults::setValue(const QString &key, const QVariant &value)
{
    m_settings->setValue(key, value);
    persist();
}

void AppDefaults::setStringList(const QString &key, const QStringList &value)
{
    m_settings->setValue(key, QVariant(value));
    persist();
}

void AppDefaults::remove(const QString &key)
{
    m_settings->remove(key);
    persist();
}

void AppDefaults::persist()
{
    const QString path = m_settings->fileName();
    const QString dir = QFileInfo(path).absolutePath();
    QDir().mkpath(dir);
    // Create the file private before QSettings writes secrets into it.
    if (!QFile::exists(path)) {
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.close();
    }
    ::chmod(QFile::encodeName(path).constData(), S_IRUSR | S_IWUSR);
    m_settings->sync();
    ::chmod(QFile::encodeName(path).constData(), S_IRUSR | S_IWUSR);
}

void migrateLegacyIdentity(AppDefaults &into, AppDefaults &legacy, const QString &runningDomain)
{
    static const QString flag = QStringLiteral("tavrin.legacyIdentityMigrated");
    if (runningDomain == AppDefaults::legacyDomain())
        return;
    if (into.boolValue(flag))
        return;
    if (QFile::exists(legacy.filePath())) {
        for (const QString &key : legacy.allKeys()) {
            if (!key.startsWith(QLatin1String("tavrin.")) || into.contains(key))
                continue;
            const QVariant value = legacy.object(key);
            const auto type = expectedType(key);
            if (!type || !hasType(value, *type))
                continue;
            if (*type == KeyType::StringList)
                into.setStringList(key, value.toStringList());
            else
                into.setValue(key, value);
        }
    }
    into.setValue(flag, true);
}

void removeLegacyRelayAgent(const QString &homeDir, const ToolRunner &run)
{
    static const QString label = QStringLiteral("de.glimvane.tavrin.relay");
    const QString unit = homeDir + QStringLiteral("/.config/systemd/user/") + label + QStringLiteral(".service");
    if (!QFileInfo::exists(unit))
        return;
    run(QStringLiteral("systemctl"), {QStringLiteral("--user"), QStringLiteral("disable"), QStringLiteral("--now"),
                                      label + QStringLiteral(".service")});
    QFile::remove(unit);
}

void removeLegacyRelayAgent()
{
    removeLegacyRelayAgent(QDir::homePath(), [](const QString &program, const QStringList &args) {
        const auto path = ToolPath::find(program);
        if (!path)
            return;
        QProcess p;
        p.setStandardInputFile(QProcess::nullDevice());
        p.setStandardOutputFile(QProcess::nullDevice());
        p.setStandardErrorFile(QProcess::nullDevice());
        p.start(*path, args);
        if (p.waitForStarted(5000))
            p.waitForFinished(30000);
    });
}
