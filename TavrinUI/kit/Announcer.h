#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// Spoken announcements for assistive technologies (the deck notice, tutorial
// steps). The platform layer here has no announcement call, so the text goes
// to the accessibility tree as an alert of the announcer object, and every
// announcement is kept for the tests. One per process, also in QML:
//   Announcer.announce(text)
// Main thread.
class Announcer : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    static Announcer &shared();
    // The QML singleton is the shared one; the engine never owns it.
    static Announcer *create(QQmlEngine *, QJSEngine *);

    Q_INVOKABLE void announce(const QString &text);

    [[nodiscard]] const QStringList &history() const { return m_history; }
    void clearHistory() { m_history.clear(); }

signals:
    void announced(const QString &text);

private:
    using QObject::QObject;
    QStringList m_history;
};
