/*
 * Holds the legal texts and assembles them into one document. legalNoticesDocument joins
 * noticesText, which ends with the heading of the software list, and acknowledgements, which
 * supplies the list itself.
 */
#include "LegalCopy.h"

#include <QStringList>

namespace LegalCopy {

// Expands the header's rows with a second macro, so the name and text of each row are kept in one
// place.
TAVRIN_LEGAL_TEXTS(TAVRIN_COPY_DEFINE)

QUrl termsURL()
{
    // The same address is written out in the Terms section below, so the two have to change
    // together.
    static const QUrl url(QStringLiteral("https://tavrin.com/terms"));
    return url;
}

const QList<std::pair<QString, QString>> &sections()
{
    // noticesText prints the sections in this order.
    static const QList<std::pair<QString, QString>> all{
        {QStringLiteral("Independent App"),
         QStringLiteral("Tavrin is made by the Tavrin developers, independently of AlphaTheta Corporation. "
                        "It is not an official rekordbox product.")},
        {QStringLiteral("Trademarks"),
         QStringLiteral("rekordbox is a trademark of AlphaTheta Corporation. Other names are trademarks of "
                        "their owners and are used only to say what Tavrin works with.")},
        {QStringLiteral("Your Library"),
         QStringLiteral("Tavrin reads a copy of your rekordbox library and changes it only when you apply, "
                        "after making a backup. rekordbox updates can change how the library is stored. "
                        "Tavrin checks the format before every apply and stops if it doesn't know it. "
                        "Please keep your own backups as well.")},
        {QStringLiteral("Terms"),
         QStringLiteral("Using Tavrin means accepting its terms of use at https://tavrin.com/terms.")},
    };
    return all;
}

QString noticesText()
{
    const QString rule(72, QLatin1Char('='));
    // Empty entries become blank lines once the list is joined.
    QStringList lines{noticesTitle(), QString()};
    for (const auto &[title, text] : sections())
        lines << title.toUpper() << text << QString();
    // join puts line feeds only between entries, so the empty last entry is what makes the text
    // end with one.
    lines << rule << QStringLiteral("Open Source Acknowledgements") << rule << QString();
    return lines.join(QLatin1Char('\n'));
}

QString acknowledgements()
{
    // The pieces form one literal, and each entry carries its own line feed; without it two
    // entries would share a line. The dashes lie outside Latin-1, which the UTF-16 literal can
    // hold.
    return QStringLiteral(
        "Tavrin uses the following software:\n"
        "\n"
        "Qt 6 — GNU Lesser General Public License v3\n"
        "simdjson — Apache License 2.0\n"
        "zlib — zlib License\n"
        "SQLite — public domain\n"
        "TagLib — GNU Lesser General Public License v2.1\n"
        "libqrencode — GNU Lesser General Public License v2.1\n"
        "Avahi — GNU Lesser General Public License v2.1\n"
        "OpenSSL — Apache License 2.0\n"
        "FFmpeg — GNU Lesser General Public License v2.1\n"
        "Inter typeface (Rasmus Andersson) — SIL Open Font License 1.1\n"
        "Lucide icons (Copyright (c) Lucide Icons and Contributors) — ISC License\n"
        "rekordbox sample files in testdata/ (pyrekordbox, Copyright (c) 2022-2025 Dylan Jones) — MIT License\n");
}

QString legalNoticesDocument()
{
    // noticesText already ends with a line feed, so the two added here leave two blank lines
    // before the list.
    return noticesText() + QStringLiteral("\n\n") + acknowledgements();
}

} // namespace LegalCopy
