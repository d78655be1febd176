// One ApplicationWindow with a Label. On its first frame it prints
// "FIRST FRAME at=<ms>" to stderr: milliseconds since the kernel started the
// process (before exec), on the clock the application's start-up log uses.
// With --quit it leaves right after that frame; --size WxH sets the window's
// size (640x400 otherwise), so it can be held against a window as large.
#include <QFile>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>

#include <atomic>
#include <cstdio>
#include <cstring>

#include <time.h>
#include <unistd.h>

static qint64 bootNs()
{
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Field 22 of /proc/self/stat, in clock ticks after boot; the command name in
// field 2 may hold spaces, so the fields are counted from its closing parenthesis.
static qint64 processStartNs()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    bool ok = false;
    const qint64 ticks = fields.size() > 19 ? fields.at(19).toLongLong(&ok) : 0;
    const long hz = sysconf(_SC_CLK_TCK);
    return ok && hz > 0 ? ticks * (1000000000 / hz) : -1;
}

int main(int argc, char *argv[])
{
    const qint64 start = processStartNs();
    bool quitAfterFrame = false;
    int width = 640, height = 400;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--quit") == 0)
            quitAfterFrame = true;
        else if (std::strcmp(argv[i], "--size") == 0 && i + 1 < argc
                 && (std::sscanf(argv[++i], "%dx%d", &width, &height) != 2 || width <= 0 || height <= 0)) {
            std::fprintf(stderr, "minimal-window: --size takes WIDTHxHEIGHT\n");
            return 2;
        }
    }
    QGuiApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    QQmlApplicationEngine engine;
    engine.setInitialProperties({{QStringLiteral("width"), width}, {QStringLiteral("height"), height}});
    engine.load(QUrl(QStringLiteral("qrc:/minimal/Main.qml")));
    auto *window =
        engine.rootObjects().isEmpty() ? nullptr : qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
    if (!window) {
        std::fprintf(stderr, "minimal-window: the window did not load\n");
        return 1;
    }
    // Taken on the render thread, as the frame is swapped.
    std::atomic_bool seen = false;
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [&seen, start, quitAfterFrame] {
            if (seen.exchange(true))
                return;
            const qint64 at = bootNs();
            std::fprintf(stderr, "FIRST FRAME at=%.1fms\n", start < 0 ? -1.0 : double(at - start) / 1e6);
            std::fflush(stderr);
            if (quitAfterFrame)
                QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        },
        Qt::DirectConnection);
    return app.exec();
}
