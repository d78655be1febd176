// Every view the application ships compiles on this machine: a QML module a
// view imports that is not installed, an unknown type or a property that does
// not exist fails here, not when the user first opens that view.
#include "BareCoverProvider.h"

#include <QDirIterator>
#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(TavrinUIPlugin)
Q_IMPORT_QML_PLUGIN(TavrinPlugin)

class TestViewsCompile : public QObject
{
    Q_OBJECT

private slots:
    void compiles_data()
    {
        QTest::addColumn<QString>("url");
        int found = 0;
        for (const QString &root :
             {QStringLiteral(":/Tavrin"), QStringLiteral(":/TavrinUI"), QStringLiteral(":/TavrinStyle")}) {
            QDirIterator it(root, {QStringLiteral("*.qml")}, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString path = it.next();
                QFile file(path);
                QVERIFY(file.open(QIODevice::ReadOnly));
                // A singleton is compiled as the views that use it load it.
                if (file.readAll().contains("pragma Singleton"))
                    continue;
                QTest::newRow(qPrintable(path.mid(2))) << QStringLiteral("qrc") + path;
                ++found;
            }
        }
        // The resources themselves must be there, or every row passes by being absent.
        QVERIFY2(found > 0, "no views in the resources");
    }

    void compiles()
    {
        QFETCH(QString, url);
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        addBareCoverProvider(&engine);
        QQmlComponent component(&engine, QUrl(url), QQmlComponent::PreferSynchronous);
        QTRY_VERIFY_WITH_TIMEOUT(!component.isLoading(), 30000);
        QVERIFY2(component.isReady(), qPrintable(component.errorString()));
    }
};

QTEST_MAIN(TestViewsCompile)
#include "tst_viewscompile.moc"
