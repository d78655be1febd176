// The tag manager window's Qt Quick Test: the real main model over a small
// library with four My Tag categories in a temporary folder, and a harness
// that reads back what the window wrote to the Change List.
#include "QmlWarnings.h"
#include "AppDefaults.h"
#include "AppSettings.h"
#include "AppState.h"
#include "deck/LiveFilter.h"
#include "apply/ApplyCoordinator.h"
#include "TestHome.h"
#include "DeckRequests.h"
#include "JournalStore.h"
#include "SnapshotStore.h"
#include "BareCoverProvider.h"
#include "TrackEdits.h"
#include "TagManagerPreviewFixture.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QObject>
#include <QQmlContext>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest/quicktest.h>
#include <memory>

// The QML modules are linked in as static plugins, so each must be named here or its types would
// not be registered for the tests' imports.
Q_IMPORT_QML_PLUGIN(TavrinUIPlugin)
Q_IMPORT_QML_PLUGIN(TavrinPlugin)

namespace {

// The sample library; CHARACTER is padded to 49 tags, one short of full.
Snapshot library()
{
    Snapshot s;
    s.schemaVersion = Snapshot::currentSchemaVersion;
    s.generatedAt = QStringLiteral("2026-03-01T09:00:00Z");
    s.dbPath = QStringLiteral("/db/master.db");
    s.dbVersion = QStringLiteral("7");
    s.categories = TagManagerPreviewFixture::categories();
    // A reference, so the appends below change the snapshot itself. Index 2 needs the fixture to
    // supply at least three categories.
    TagCategory &character = s.categories[2];
    // Counting starts at the number of tags already there, so ids go on without a gap: with 5
    // present the first one added is id 4005, "MOOD 5", with 6 as its last field.
    for (int n = character.tags.size(); n < 49; ++n)
        character.tags.append(TagDef{QString::number(4000 + n), QStringLiteral("MOOD %1").arg(n), n + 1});
    for (int n = 1; n <= 5; ++n) {
        Track t;
        t.id = QStringLiteral("T%1").arg(n);
        t.title = QStringLiteral("Title %1").arg(n);
        t.location = QStringLiteral("/Music/%1.mp3").arg(n);
        // Tag 1000 ends up on T1 to T3, tag 2002 on T1 alone, and T4 and T5 carry none, which
        // gives the use counts 3, 1 and 0.
        if (n <= 3)
            t.tagIDs.append(QStringLiteral("1000"));
        if (n == 1)
            t.tagIDs.append(QStringLiteral("2002"));
        s.tracks.append(t);
    }
    RBPlaylist smart;
    smart.id = QStringLiteral("90");
    smart.name = QStringLiteral("Peak Time");
    smart.parentID = QStringLiteral("root");
    smart.kind = RBPlaylist::Kind::smart;
    // Tag 2002 is thus used by a track and by a smart playlist as well.
    smart.referencedTagIDs = QList<QString>{QStringLiteral("2002")};
    s.playlists.append(smart);
    return s;
}

} // namespace

class TagManagerTestHarness : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    Q_INVOKABLE QObject *makeAppState()
    {
        // The old state goes first, because it was built on the raw defaults pointer and the
        // folder that are replaced next.
        m_state.reset();
        m_folder = std::make_unique<QTemporaryDir>();
        const QString data = m_folder->filePath(QStringLiteral("data"));
        QDir().mkpath(data);
        // The snapshot must be on disk before the working copy is loaded from it below. Any failed
        // step hands null to the QML test.
        if (!testhome::writeSnapshot(data, library()))
            return nullptr;
        m_defaults = std::make_unique<AppDefaults>(m_folder->filePath(QStringLiteral("defaults.conf")));
        m_state = std::make_unique<AppState>(
            testhome::dependencies(m_defaults.get(), data, m_folder->filePath(QStringLiteral("no-bridge"))));
        m_state->journal()->load();
        if (!testhome::loadWorkingCopy(*m_state))
            return nullptr;
        // Without this the engine could garbage-collect an object that m_state also deletes.
        QQmlEngine::setObjectOwnership(m_state.get(), QQmlEngine::CppOwnership);
        return m_state.get();
    }

    // The Change List's lines without their id and time, as compact JSON.
    Q_INVOKABLE QStringList journalLines() const
    {
        // Reads the file itself and not the model, so it shows what was really written. A file
        // that can't be opened gives an empty list, the same as one without lines.
        QFile file(m_state->journal()->journalURL());
        QStringList out;
        if (!file.open(QIODevice::ReadOnly))
            return out;
        for (const QByteArray &line : file.readAll().split('\n')) {
            if (line.trimmed().isEmpty())
                continue;
            QJsonObject object = QJsonDocument::fromJson(line).object();
            // The origin is dropped as well as the id and time. QJsonObject keeps its keys sorted,
            // so the remaining text compares reliably.
            for (const char *key : {"id", "ts", "origin"})
                object.remove(QLatin1String(key));
            out.append(QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)));
        }
        return out;
    }
    Q_INVOKABLE void setUndoing(bool on) { m_state->applyCoordinator()->setIsUndoingApply(on); }
    Q_INVOKABLE void setMyTagsEnabled(bool on) { m_state->settings()->setMyTagsEnabled(on); }
    Q_INVOKABLE bool myTagsOn() const { return m_state->liveFilter()->myTagsOn(); }
    Q_INVOKABLE QStringList textInputSources() const
    {
        // A set has no fixed order, hence the sort before a test compares.
        const QSet<QString> &names = m_state->deckRequests()->activeTextInputSources();
        QStringList out(names.cbegin(), names.cend());
        out.sort();
        return out;
    }
    // A pending use of the tag on the track.
    Q_INVOKABLE void tagTrack(const QString &trackID, const QString &tagID)
    {
        // An unknown track id adds nothing and reports nothing.
        const Track *track = m_state->snapshotStore()->track(trackID);
        if (track)
            (void)m_state->trackEdits()->appendEdit(JournalOp::addTag, trackID, tagID, QString(), *track);
    }

private:
    // Destruction runs upwards from the last member: the state, then the defaults it points to,
    // then the folder with their files.
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<AppDefaults> m_defaults;
    std::unique_ptr<AppState> m_state;
};

class TagManagerTestSetup : public QObject
{
    Q_OBJECT
public slots:
    // The test runner calls both slots by name, so renaming one would silently skip it. This one
    // runs before any QML loads.
    void applicationAvailable()
    {
        // Static, so the folder lasts until the process ends and the paths set below stay valid.
        static QTemporaryDir home;
        for (const char *name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
            qputenv(name, home.path().toUtf8());
    }
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        QmlWarnings::watch(engine);
        engine->addImportPath(QStringLiteral("qrc:/"));
        addBareCoverProvider(engine);
        // The engine is the parent and deletes the harness. QML tests reach it under this name.
        engine->rootContext()->setContextProperty(QStringLiteral("tagTest"), new TagManagerTestHarness(engine));
    }
};

QUICK_TEST_MAIN_WITH_SETUP(tst_qml_tagmanager, TagManagerTestSetup)

#include "tst_qml_tagmanager_main.moc"
