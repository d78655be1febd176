#pragma once

#include <QObject>
#include <QVariantMap>

// The welcome screen's lengths, which views compute from their size.
class MainWindowTexts : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    // The welcome screen's lengths for the area it is given.
    Q_INVOKABLE QVariantMap welcomeMetrics(double width, double height) const;
};

// Makes the main window's models and texts known to QML as "Tavrin.MainWindow".
void registerMainWindowTypes();
