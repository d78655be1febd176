#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// A plain-text diagnostics report: a header, titled sections of rows and free
// lines, then two blocks of ready-made lines (recent events, recent log lines).
// Holds only texts; plainText() lays it out, scrubs it and fits it into the
// size a feedback message may carry.
struct DiagnosticsReport {
    struct Row {
        QString key;
        QString value;
        bool operator==(const Row &) const = default;
    };
    struct Section {
        QString title;
        QList<Row> rows;
        QStringList lines;
        bool operator==(const Section &) const = default;
    };

    QString header;
    QList<Section> sections;
    QStringList events;
    QStringList logLines;
    QString eventsTitle;
    QString logTitle;
    // Top folders of the library outside the usual places, scrubbed as well.
    QStringList libraryRoots;

    bool operator==(const DiagnosticsReport &) const = default;

    // The scrubbed text. The two blocks lose lines from their front until they
    // fit `maxBytes` (encoded bytes) beside the head; the whole text is capped at
    // FeedbackLimits::maxDiagnosticsBytes whatever `maxBytes` is. Pure, any thread.
    [[nodiscard]] QString plainText(qint64 maxBytes) const;

    // "n" when all lines show, else "last <shown> of <total>".
    [[nodiscard]] static QString countLabel(qint64 shown, qint64 total);
    // Sum of the lines' encoded lengths, each as a text of its own.
    [[nodiscard]] static qint64 encodedLength(const QStringList &lines, qsizetype from = 0);
};
