#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

// Spoken announcements for assistive technologies (the deck notice, tutorial
// steps). The platform layer here has no announcement call, so the text goes
// to the accessibility tree as an alert of the announcer object, and every
// announcement is kept for the tests. Main thread.
class Announcer : public QObject
{
    Q_OBJECT
public:
    static Announcer &shared();

    Q_INVOKABLE void announce(const QString &text);

    [[nodiscard]] const QStringList &history() const { return m_history; }
    void clearHistory() { m_history.clear(); }

signals:
    void announced(const QString &text);

private:
    using QObject::QObject;
    QStringList m_history;
};
