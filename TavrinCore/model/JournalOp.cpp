/*
 * Maps journal operations to their names and back, and sorts them into groups by three independent
 * predicates. The names live in one table indexed by the enum's number, which writing and both
 * ways of reading share.
 */
#include "JournalOp.h"

#include "EnumJson.h"

namespace {

// Must stay in the order of the enum and of allJournalOps: rawValue() indexes it by case number,
// and journalOpFromRawValue() uses a name's index to pick the case. setColor is 3, so entry 3 must
// be "setColor".
constexpr std::array<QStringView, 15> kNames = {
    u"addTag",     u"removeTag", u"setRating",     u"setColor",    u"setGenre",
    u"setArtist",  u"setTitle",  u"addToPlaylist", u"removeTrack", u"setAlbum",
    u"setArtwork", u"createTag", u"renameTag",     u"moveTag",     u"deleteTag",
};

} // namespace

QString rawValue(JournalOp op)
{
    return kNames[static_cast<std::size_t>(op)].toString();
}

std::optional<JournalOp> journalOpFromRawValue(QStringView text)
{
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        if (kNames[i] == text)
            return allJournalOps[i];
    }
    return std::nullopt;
}

bool isSetStyle(JournalOp op)
{
    switch (op) {
    case JournalOp::setRating:
    case JournalOp::setColor:
    case JournalOp::setGenre:
    case JournalOp::setArtist:
    case JournalOp::setTitle:
    case JournalOp::removeTrack:
    case JournalOp::setAlbum:
    case JournalOp::setArtwork:
        return true;
    // A newly added operation lands here without a compiler warning, as in the two predicates
    // below; decide its group in each.
    default:
        return false;
    }
}

bool writesFileTags(JournalOp op)
{
    switch (op) {
    case JournalOp::setGenre:
    case JournalOp::setArtist:
    case JournalOp::setTitle:
    case JournalOp::setAlbum:
        return true;
    default:
        return false;
    }
}

bool isTagLibraryOp(JournalOp op)
{
    switch (op) {
    case JournalOp::createTag:
    case JournalOp::renameTag:
    case JournalOp::moveTag:
    case JournalOp::deleteTag:
        return true;
    default:
        return false;
    }
}

QJsonValue toJson(JournalOp op)
{
    return rawValue(op);
}

Decoded<JournalOp> journalOpFromJson(const QJsonValue &json)
{
    return EnumJson::decodeName<JournalOp>(json, kNames, u"JournalOp");
}
