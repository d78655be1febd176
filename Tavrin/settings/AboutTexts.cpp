#include "AboutTexts.h"

#include "LegalCopy.h"

#include <QFile>
#include <QStringDecoder>

namespace AboutTexts {

QString versionLine(const std::optional<QString> &version, const std::optional<QString> &build)
{
    const QString shortVersion = version.value_or(QStringLiteral("?"));
    if (build)
        return QStringLiteral("Version ") + shortVersion + QStringLiteral(" (") + *build + QLatin1Char(')');
    return QStringLiteral("Version ") + shortVersion;
}

QString versionLine()
{
    // Both macros are optional: an undefined one leaves its value unset, so a build without either
    // reads "Version ?".
    std::optional<QString> version, build;
#ifdef TAVRIN_VERSION
    version = QStringLiteral(TAVRIN_VERSION);
#endif
#ifdef TAVRIN_BUILD_NUMBER
    build = QStringLiteral(TAVRIN_BUILD_NUMBER);
#endif
    return versionLine(version, build);
}

QString copyrightLine()
{
    return QStringLiteral("© 2026 Tavrin. All rights reserved.");
}

QString noticeText(const QString &resourcePath)
{
    QFile f(resourcePath);
    if (f.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = f.readAll();
        QStringDecoder decoder(QStringDecoder::Utf8);
        // The decoder works lazily: the conversion to QString does the decoding, so hasError()
        // means something only after this line. One invalid sequence rejects the whole text.
        const QString text = decoder(bytes);
        if (!decoder.hasError())
            return text;
    }
    return QStringLiteral("The list of open source components is missing from this build. See tavrin.com/help.");
}

QString noticeText()
{
    static const QString text = noticeText(QStringLiteral(":/Tavrin/core/Acknowledgements.txt"));
    return text;
}

QString legalNoticesDocument()
{
    return LegalCopy::noticesText() + QStringLiteral("\n\n") + noticeText();
}

} // namespace AboutTexts
