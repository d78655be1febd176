/*
 * Settles the reduced-motion flag from a non-empty environment variable or else from a background
 * gsettings query, whose answer may arrive well after construction.
 */
#include "MotionPreference.h"

#include <QProcess>
#include <QStandardPaths>

MotionPreference::MotionPreference(QObject *parent) : QObject(parent)
{
    const QByteArray env = qgetenv("TAVRIN_REDUCE_MOTION");
    if (!env.isEmpty()) {
        // Other non-empty values, such as "0" or "yes", mean off and still skip the desktop query.
        m_reduceMotion = env == "1" || env == "true";
        return;
    }
    if (qEnvironmentVariableIsSet("TAVRIN_TEST"))
        return;
    askDesktop();
}

void MotionPreference::setReduceMotion(bool on)
{
    // Recorded even when the value stays the same, so a late desktop answer cannot override a
    // choice that matched the current value.
    m_setByUser = true;
    if (m_reduceMotion == on)
        return;
    m_reduceMotion = on;
    emit reduceMotionChanged();
}

// The setting says whether animations are on, so the result is inverted: "false\n" trims to
// "false" and gives true. Unrecognised output keeps the fallback.
bool MotionPreference::parseDesktopAnimationSetting(const QByteArray &output, bool fallback)
{
    const QByteArray value = output.trimmed();
    if (value == "false")
        return true;
    if (value == "true")
        return false;
    return fallback;
}

void MotionPreference::askDesktop()
{
    const QString gsettings = QStandardPaths::findExecutable(QStringLiteral("gsettings"));
    if (gsettings.isEmpty())
        return;
    // Asked in the background: the window never waits for the desktop.
    auto *process = new QProcess(this);
    connect(process, &QProcess::finished, this, [this, process](int code, QProcess::ExitStatus status) {
        process->deleteLater();
        if (m_setByUser || code != 0 || status != QProcess::NormalExit)
            return;
        const bool reduce = parseDesktopAnimationSetting(process->readAllStandardOutput(), m_reduceMotion);
        if (reduce != m_reduceMotion) {
            m_reduceMotion = reduce;
            emit reduceMotionChanged();
        }
    });
    // A process that fails to start never emits finished(), so it is freed here.
    connect(process, &QProcess::errorOccurred, process, &QObject::deleteLater);
    process->start(gsettings, {QStringLiteral("get"), QStringLiteral("org.gnome.desktop.interface"),
                               QStringLiteral("enable-animations")});
}
