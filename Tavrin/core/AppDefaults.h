#pragma once

#include <QSettings>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

// The one store of the application's persistent small values ("tavrin." keys).
// A QSettings file readable by the user only: it holds device tokens, the relay
// secret and the pairing PIN.
class AppDefaults
{
public:
    // The store of the running application, created on first use (thread-safe);
    // the legacy migration has run before anyone reads it.
    static AppDefaults &shared();

    // A store backed by the file at `path` (tests, legacy domain).
    explicit AppDefaults(const QString &path);

    [[nodiscard]] bool contains(const QString &key) const;
    [[nodiscard]] QVariant object(const QString &key) const;
    [[nodiscard]] bool boolValue(const QString &key) const;
    [[nodiscard]] qint64 integerValue(const QString &key) const;
    [[nodiscard]] double doubleValue(const QString &key) const;
    [[nodiscard]] std::optional<QString> stringValue(const QString &key) const;
    [[nodiscard]] std::optional<QStringList> stringListValue(const QString &key) const;
    [[nodiscard]] QStringList allKeys() const;

    // Every set reaches the file at once.
    void setValue(const QString &key, const QVariant &value);
    void setStringList(const QString &key, const QStringList &value);
    void remove(const QString &key);

    [[nodiscard]] QString filePath() const;

    // Where a defaults domain lives on this platform: $XDG_CONFIG_HOME/<domain>.conf.
    static QString pathForDomain(const QString &domain);
    static QString currentDomain() { return QStringLiteral("com.tavrin.mac"); }
    static QString legacyDomain() { return QStringLiteral("de.glimvane.tavrin"); }

private:
    void persist();
    std::unique_ptr<QSettings> m_settings;
};

// Copies the older identity's values once (keys beginning with "tavrin." of the
// expected type, and only those the current store lacks); `runningDomain` is the
// identity this process runs under.
void migrateLegacyIdentity(AppDefaults &into, AppDefaults &legacy,
                           const QString &runningDomain = AppDefaults::currentDomain());

// Stops and deletes the older identity's relay service, when its unit file exists.
// `run` starts a tool with arguments and waits for it; failures are ignored.
using ToolRunner = std::function<void(const QString &program, const QStringList &args)>;
void removeLegacyRelayAgent(const QString &homeDir, const ToolRunner &run);
void removeLegacyRelayAgent();
