// tavrin-sign keygen <private-key-file>
//     writes a fresh Ed25519 private key (raw, 0600) and prints the public key
//     in base64, the value for -DTAVRIN_UPDATE_PUBLIC_KEY.
// tavrin-sign sign <bundle> <version> <build> <private-key-file> [<archive.zip>]
//     writes share/tavrin/bundle-manifest.json and its signature into the
//     bundle; with an archive, packs the bundle and prints its size and SHA-256.
#include "CodeIntegrity.h"
#include "UpdateArchive.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

static int usage()
{
    std::fprintf(stderr, "usage: tavrin-sign keygen <key>\n"
                         "       tavrin-sign sign <bundle> <version> <build> <key> [<archive.zip>]\n");
    return 64;
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3 && args.at(1) == QLatin1String("keygen")) {
        const auto [privateKey, publicKey] = CodeIntegrity::generateKeyPair();
        QFile f(args.at(2));
        if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner)
            || f.write(privateKey) != privateKey.size()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(args.at(2)));
            return 1;
        }
        std::printf("%s\n", publicKey.toBase64().constData());
        return 0;
    }
    if ((args.size() == 6 || args.size() == 7) && args.at(1) == QLatin1String("sign")) {
        QFile keyFile(args.at(5));
        if (!keyFile.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(args.at(5)));
            return 1;
        }
        const auto signedBundle = CodeIntegrity::signBundle(args.at(2), args.at(3), args.at(4), keyFile.read(64));
        if (!signedBundle) {
            std::fprintf(stderr, "%s\n", qPrintable(signedBundle.error()));
            return 1;
        }
        if (args.size() == 7) {
            if (const auto packed = UpdateArchive::pack(args.at(2), args.at(6)); !packed) {
                std::fprintf(stderr, "%s\n", qPrintable(packed.error()));
                return 1;
            }
            const auto digest = CodeIntegrity::fileSHA256(args.at(6));
            std::printf("size %lld\nsha256 %s\n", QFileInfo(args.at(6)).size(), qPrintable(digest.value_or(QString())));
        }
        return 0;
    }
    return usage();
}
