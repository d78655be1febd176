// Typed omnibox text over a small library drawn from the input: whatever is
// typed, at most 8 suggestions with distinct criterion ids.
#include "OmniboxParser.h"

#include <QSet>
#include <cstddef>
#include <cstdint>

namespace {

// Short names from a few letters, digits and separators, so texts collide with them.
QString name(const uint8_t *&p, const uint8_t *end)
{
    static const char16_t alphabet[] = u"aAbB8 1-:h\u00E9\u2013\u0661x";
    QString out;
    const size_t length = p < end ? *p++ % 6 : 0;
    for (size_t i = 0; i < length && p < end; ++i)
        out.append(QChar(alphabet[*p++ % (std::size(alphabet) - 1)]));
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const uint8_t *p = data;
    const uint8_t *end = data + size;
    OmniboxInput input;
    const int counts = p < end ? *p++ : 0;
    for (int i = 0; i < (counts & 7); ++i) {
        input.topGenres.append(name(p, end));
        input.keys.append(name(p, end));
        input.energies.append(i + 1);
    }
    if (counts & 8) {
        QList<RBPlaylist> playlists;
        for (int i = 0; i < ((counts >> 4) & 7); ++i) {
            RBPlaylist pl;
            pl.id = QString::number(i);
            pl.name = name(p, end);
            pl.kind = RBPlaylist::Kind(i % 3);
            playlists.append(pl);
        }
        input.playlists = playlists;
    }
    input.myTagsOn = counts & 128;
    for (int c = 0; c < 2; ++c) {
        TagCategory category;
        category.id = QString::number(c);
        category.name = name(p, end);
        for (int t = 0; t < 3; ++t)
            category.tags.append(TagDef{QString::number(10 * c + t), name(p, end), t});
        input.categories.append(category);
    }
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(p), qsizetype(end - p));
    const QList<OmniboxSuggestion> list = OmniboxParser::computeSuggestions(input, text);
    QSet<QString> ids;
    for (const OmniboxSuggestion &s : list)
        ids.insert(s.id());
    if (list.size() > OmniboxParser::maxSuggestions || ids.size() != list.size())
        __builtin_trap();
    return 0;
}
