// The setup assistant's Qt Quick Test: its sheet on the real main model over a
// generated demo library loaded by the real bridge, and a helper that reads
// what the walk left behind (Change List file, settings, usage counts asked for).
#include "AppDefaults.h"
#include "AppState.h"
#include "deck/LibraryLookups.h"
#include "AppSettings.h"
#include "QmlDemoModel.h"
#include "JournalStore.h"
#include "TelemetryService.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlContext>
#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest/quicktest.h>

// The static TavrinUI module, found under the resource root.
Q_IMPORT_QML_PLUGIN(TavrinUIPlugin)
Q_IMPORT_QML_PLUGIN(TavrinPlugin)

class OnboardingTestHelper : public QObject
{
    Q_OBJECT

public:
    AppState *state = nullptr;
    QString dataFolder;
    QHash<QString, int> usage;

    // Tells why the library is not there when it is not.
    Q_INVOKABLE QString describe() const { return testhome::describe(*state); }

    // The library's My Tag categories as they will be: {id, name, tags: [{id, name}]}.
    Q_INVOKABLE QVariantList categories() const
    {
        QVariantList out;
        for (const TagCategory &category : state->lookups()->resolvedTagOverlay().categories) {
            QVariantList tags;
            for (const TagDef &tag : category.tags)
                tags << QVariantMap{{QStringLiteral("id"), tag.id}, {QStringLiteral("name"), tag.name}};
            out << QVariantMap{{QStringLiteral("id"), category.id},
                               {QStringLiteral("name"), category.name},
                               {QStringLiteral("tags"), tags}};
        }
        return out;
    }

    // The lines of journal.jsonl on disk, each as its JSON object.
    Q_INVOKABLE QVariantList journalFileLines() const
    {
        QVariantList out;
        QFile file(dataFolder + QStringLiteral("/journal.jsonl"));
        if (!file.open(QIODevice::ReadOnly))
            return out;
        for (const QByteArray &line : file.readAll().split('\n')) {
            if (!line.trimmed().isEmpty())
                out << QJsonDocument::fromJson(line).object().toVariantMap();
        }
        return out;
    }

    Q_INVOKABLE QVariant consent() const { return state->telemetry()->consentValue(); }
    Q_INVOKABLE int onboardingVersion() const { return state->settings()->onboardingVersion(); }
    Q_INVOKABLE void setOnboardingVersion(int version) { state->settings()->setOnboardingVersion(version); }
    // How often the event was handed to the usage counters (a test run never
    // counts, so this is what would have been counted with consent).
    Q_INVOKABLE int usageCount(const QString &event) const { return usage.value(event); }
    Q_INVOKABLE int usageTotal() const
    {
        int total = 0;
        for (int count : usage)
            total += count;
        return total;
    }
    Q_INVOKABLE void clearUsage() { usage.clear(); }
    // Back to no consent given and an empty Change List, for the next walk.
    Q_INVOKABLE void reset()
    {
        state->telemetry()->setConsent(std::nullopt);
        state->journal()->discardAll();
        usage.clear();
    }
};

class Setup : public QObject
{
    Q_OBJECT

public:
    appstatetest::QmlDemoModel demo;
    AppState *state = nullptr;
    OnboardingTestHelper *helper = nullptr;

public slots:
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        state = demo.make(engine);
        helper = new OnboardingTestHelper;
        helper->state = state;
        helper->dataFolder = demo.home.dataFolder;
        QObject::connect(state->telemetry(), &TelemetryService::recordRequested, helper,
                         [this](TelemetryEvent event, qint64 count) { helper->usage[rawValue(event)] += int(count); });
        // Start-up, then a load of the library through the bridge, before any
        // test runs; the tests say what is missing (describe()).
        (void)testhome::startAndLoad(*state);
        engine->rootContext()->setContextProperty(QStringLiteral("onboardingTest"), helper);
    }
    void cleanupTestCase()
    {
        demo.state.reset();
        delete helper;
    }
};

QUICK_TEST_MAIN_WITH_SETUP(tst_qml_onboardingwalk, Setup)
#include "tst_qml_onboardingwalk_main.moc"
