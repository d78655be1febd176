// anlz-dump <file>: what the analysis file reader finds in one rekordbox
// analysis file, as JSON on stdout; or why it refuses the file, on stderr,
// with exit status 1.
#include "AnlzParser.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

namespace {

// An absent list becomes JSON null, while a present but empty one becomes [], so a reader of the
// output can tell the two apart.
QJsonValue columns(const std::optional<QList<WaveColumn>> &list)
{
    if (!list)
        return QJsonValue::Null;
    QJsonArray out;
    for (const WaveColumn &c : *list)
        out.append(QJsonArray{c.v0, c.v1, c.v2, c.v3});
    return out;
}

QJsonObject toJson(const AnlzFileContents &c)
{
    QJsonArray downbeats;
    for (double d : c.downbeats)
        downbeats.append(d);
    // Stays null unless the gains were found; otherwise it becomes an array of three numbers in
    // stored order.
    QJsonValue gains = QJsonValue::Null;
    if (c.bandGainsRaw)
        gains = QJsonArray{(*c.bandGainsRaw)[0], (*c.bandGainsRaw)[1], (*c.bandGainsRaw)[2]};
    return QJsonObject{
        {QStringLiteral("beatCount"), c.beatCount},
        {QStringLiteral("firstTempo"), c.firstTempo},
        {QStringLiteral("downbeats"), downbeats},
        {QStringLiteral("bandGainsRaw"), gains},
        {QStringLiteral("threeBand"), columns(c.threeBand)},
        {QStringLiteral("colorPreview"), columns(c.colorPreview)},
        {QStringLiteral("monoPreview"), columns(c.monoPreview)},
    };
}

} // namespace

int main(int argc, char **argv)
{
    // The application object has to exist before arguments() is called, because Qt serves the
    // argument list through it.
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The program's own name counts as the first argument, so 2 means exactly one path. Status 2
    // keeps wrong usage apart from status 1, a refused file.
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: anlz-dump <analysis file>\n");
        return 2;
    }
    const auto contents = AnlzParser::readFile(args[1]);
    if (!contents) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(args[1]), qPrintable(AnlzParser::describe(contents.error())));
        return 1;
    }
    // Compact form has no line breaks, so with the newline added below the whole result is one
    // line of output.
    const QByteArray json = QJsonDocument(toJson(*contents)).toJson(QJsonDocument::Compact);
    std::fwrite(json.constData(), 1, size_t(json.size()), stdout);
    std::fputc('\n', stdout);
    return 0;
}
