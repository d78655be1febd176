// demo-library: writes a demo rekordbox library into a home folder.
#include "DemoLibrary.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

// Exit codes: 2 for a command line that can't be used, 1 when writing fails, 0 on success, even
// with warnings. Errors and warnings go to stderr and the summary to stdout, so stdout stays empty
// when a run is refused.
int main(int argc, char *argv[])
{
    // Pictures are painted into images only: no window system needed.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("demo-library"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Writes a demo rekordbox library (database, options.json, audio, artwork and analysis files) into a home "
        "folder. Audio and analysis files are written for the first 60 tracks only."));
    parser.addHelpOption();
    const QCommandLineOption home(QStringLiteral("home"), QStringLiteral("The home folder to write into."),
                                  QStringLiteral("dir"));
    // The default is text and goes through the same conversion and range check as a typed value.
    const QCommandLineOption tracks(QStringLiteral("tracks"),
                                    QStringLiteral("Number of tracks (default 60, at most 100000)."),
                                    QStringLiteral("n"), QStringLiteral("60"));
    const QCommandLineOption seed(QStringLiteral("seed"), QStringLiteral("Seed: the same seed gives the same library."),
                                  QStringLiteral("s"), QStringLiteral("1"));
    const QCommandLineOption noAudio(QStringLiteral("no-audio"), QStringLiteral("Write no audio files."));
    const QCommandLineOption force(
        QStringLiteral("force"),
        QStringLiteral("Replace an existing database; files of the new library overwrite those in the way."));
    const QCommandLineOption encrypted(QStringLiteral("encrypted"),
                                       QStringLiteral("Write the database encrypted, as rekordbox 6 and 7 keep it."));
    parser.addOptions({home, tracks, seed, noAudio, force, encrypted});
    // parse() only reports errors, while process() would print them and exit with 1 by itself.
    // That keeps status 2 for a wrong command line.
    if (!parser.parse(QCoreApplication::arguments())) {
        std::fprintf(stderr, "demo-library: %s\n", qPrintable(parser.errorText()));
        return 2;
    }
    // parse() doesn't act on the help option, so it is handled here. showHelp() ends the process,
    // and `--help` alone therefore never reaches the check for a home folder.
    if (parser.isSet(QStringLiteral("help")))
        parser.showHelp(0);

    bool tracksOk = false;
    bool seedOk = false;
    demo::DemoOptions options;
    options.home = parser.value(home);
    // A failed conversion leaves 0 and clears the flag; both are checked below, before anything is
    // written.
    options.tracks = parser.value(tracks).toInt(&tracksOk);
    // Converting as unsigned makes `-1` fail instead of wrapping to a large seed.
    options.seed = parser.value(seed).toUInt(&seedOk);
    options.audio = !parser.isSet(noAudio);
    options.encrypted = parser.isSet(encrypted);
    // The home folder has no default, so leaving it out ends here. Stray words do too: `--tracks 5
    // 10` leaves `10` as a positional argument.
    if (options.home.isEmpty() || !parser.positionalArguments().isEmpty()) {
        std::fprintf(stderr, "demo-library: usage: demo-library --home <dir> [--tracks N] [--seed S] [--no-audio] "
                             "[--force] [--encrypted]\n");
        return 2;
    }
    if (!tracksOk || options.tracks < 1 || options.tracks > demo::DemoLibrary::kMaxTracks) {
        std::fprintf(stderr, "demo-library: --tracks must be a whole number from 1 to %d.\n",
                     demo::DemoLibrary::kMaxTracks);
        return 2;
    }
    if (!seedOk) {
        std::fprintf(stderr, "demo-library: --seed must be a whole number from 0 to 4294967295.\n");
        return 2;
    }

    // The result holds either counts and warnings or an error text, so error() is read only after
    // the test below fails.
    const auto result = demo::DemoLibrary::write(options, parser.isSet(force));
    if (!result) {
        std::fprintf(stderr, "demo-library: %s\n", qPrintable(result.error()));
        return 1;
    }
    for (const QString &w : result->warnings)
        std::fprintf(stderr, "demo-library: %s\n", qPrintable(w));
    std::printf("Demo library with %d track%s (%d audio files, %d analysed, %d pictures) written to %s\n",
                result->tracks, result->tracks == 1 ? "" : "s", result->audioFiles, result->analysisFolders,
                result->artworkFiles, qPrintable(result->dbPath));
    return 0;
}
