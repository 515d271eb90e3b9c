/*
 * Fills song records from library dictionaries or from search records, which use different keys
 * for the same fields. Both parsers return false on an empty dictionary before writing anything;
 * the factories ignore that result and hand out the blank record.
 */
#include "base/model/SongInfo.h"

#include "base/model/ModelReader.h"

#include "platform/foundation/Readings.h"

#include <string_view>

namespace {

// The search and some lists send a song's identifier as "MUSIC_" and its
// digits; 0 when the text holds no such mark.
int64_t ridAfterMusicMark(const std::optional<std::string>& text) {
    static constexpr std::string_view kMark = "MUSIC_";
    if (!text)
        return 0;
    // The mark may stand anywhere in the text, and reading starts right behind it: "MUSIC_4521"
    // gives 4521.
    size_t at = text->find(kMark);
    if (at == std::string::npos)
        return 0;
    return platform::Readings::integerValue(std::string_view(*text).substr(at + kMark.size()));
}

} // namespace

std::shared_ptr<SongInfo> SongInfo::songInfoWithDic(const nlohmann::json& dic) {
    auto song = std::make_shared<SongInfo>();
    song->parseSongInfoWithDic(dic);
    return song;
}

std::shared_ptr<SongInfo> SongInfo::songInfoForSearchWithDic(const nlohmann::json& dic) {
    auto song = std::make_shared<SongInfo>();
    song->parseSongInfoForSearchWithDic(dic);
    return song;
}

bool SongInfo::parseSongInfoWithDic(const nlohmann::json& dic) {
    if (ModelReader::isEmptyDictionary(dic))
        return false;
    rid = ModelReader::integer(dic, "rid");
    name = ModelReader::text(dic, "name");
    artist = ModelReader::text(dic, "artist");
    album = ModelReader::text(dic, "album");
    duration = ModelReader::integer(dic, "duration");
    format = ModelReader::text(dic, "format");
    hot = ModelReader::integer(dic, "hot");
    res = ModelReader::text(dic, "res");
    imageUrl = ModelReader::text(dic, "img");
    // The order decides which identifier wins: a number in "rid", then "id", then the marked text.
    // A "rid" of "MUSIC_77" reads as 0 at first, so a nonzero "id" is preferred and 77 is used
    // only without one.
    if (rid == 0)
        rid = ModelReader::integer(dic, "id");
    if (rid == 0)
        rid = ridAfterMusicMark(ModelReader::text(dic, "rid"));
    // An empty "format" is a value: "formats" only stands in for a missing one.
    if (!format)
        format = ModelReader::text(dic, "formats");
    if (!res)
        res = ModelReader::text(dic, "tag");
    return true;
}

bool SongInfo::parseSongInfoForSearchWithDic(const nlohmann::json& dic) {
    if (ModelReader::isEmptyDictionary(dic))
        return false;
    // A rid the record already has is kept, while the fields below are overwritten; hot and
    // imageUrl are not touched.
    if (rid == 0)
        rid = ridAfterMusicMark(ModelReader::text(dic, "MUSICRID"));
    name = ModelReader::text(dic, "SONGNAME");
    artist = ModelReader::text(dic, "ARTIST");
    album = ModelReader::text(dic, "ALBUM");
    duration = ModelReader::integer(dic, "DURATION");
    format = ModelReader::text(dic, "FORMATS");
    res = ModelReader::text(dic, "TAG");
    return true;
}

// MySongInfo and MyOpusInfo build their records from a song through this list, so a new library
// field must be added here or it is lost on the way. Fields of the derived types are left alone.
void SongInfo::copySongFields(const SongInfo& song) {
    rid = song.rid;
    name = song.name;
    artist = song.artist;
    album = song.album;
    duration = song.duration;
    format = song.format;
    hot = song.hot;
    res = song.res;
    imageUrl = song.imageUrl;
}
