/*
 * Checks how song records are built from JSON dictionaries and how they are copied from one record
 * type into the next. Library nodes and search results go through separate parsers, which differ
 * in their keys and in how strictly they read the rid. The later tests follow a song onwards: a
 * parsed SongInfo is copied into a MySongInfo, and a MySongInfo into a MyOpusInfo, with checks on
 * which fields travel and which fall back to defaults. Each test builds its own records, so the
 * tests can run in any order.
 */
#include "base/model/SongInfo.h"
#include "base/model/MyOpusInfo.h"
#include "base/model/MySongInfo.h"

#include <gtest/gtest.h>

using nlohmann::json;

namespace {

// One library node with the rid, format and res it must give. std::nullopt means that the field
// must stay unset, which is a different result from an empty string.
struct SongCase {
    const char* label;
    json dic;
    int64_t rid;
    std::optional<std::string> format;
    std::optional<std::string> res;
};

// Uses EXPECT rather than ASSERT, so one differing field does not hide the others. The parameters
// are base references, so a MySongInfo can be passed too and only its SongInfo part is compared. A
// field added to SongInfo goes unchecked until it is added here.
void expectSameSong(const SongInfo& a, const SongInfo& b) {
    EXPECT_EQ(a.rid, b.rid);
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.artist, b.artist);
    EXPECT_EQ(a.album, b.album);
    EXPECT_EQ(a.duration, b.duration);
    EXPECT_EQ(a.format, b.format);
    EXPECT_EQ(a.hot, b.hot);
    EXPECT_EQ(a.res, b.res);
    EXPECT_EQ(a.imageUrl, b.imageUrl);
}

} // namespace

TEST(SongInfo, libraryNodesFindTheIdentifierFormatAndTag) {
    // A rid of 0, as number or text, gives way to id, so rid "0" with id "789" yields 789. The
    // fallback from format to formats depends on the key being present, not on its text: an empty
    // format still beats formats "MP3".
    const SongCase cases[] = {
        {"MUSIC_ mark without id", {{"rid", "MUSIC_123"}}, 123, std::nullopt, std::nullopt},
        {"id stands in for rid 0", {{"rid", 0}, {"id", 456}}, 456, std::nullopt, std::nullopt},
        {"id as text", {{"rid", "0"}, {"id", "789"}}, 789, std::nullopt, std::nullopt},
        {"rid without mark or digits", {{"rid", "abc"}}, 0, std::nullopt, std::nullopt},
        {"formats and tag fill missing keys",
         {{"rid", 1}, {"formats", "MP3|AAC"}, {"tag", "hq"}},
         1,
         "MP3|AAC",
         "hq"},
        {"format present wins over formats",
         {{"rid", 1}, {"format", "wma"}, {"formats", "MP3"}, {"res", "r"}, {"tag", "t"}},
         1,
         "wma",
         "r"},
        {"empty format is a value", {{"rid", 1}, {"format", ""}, {"formats", "MP3"}}, 1, "", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto song = SongInfo::songInfoWithDic(c.dic);
        // The checks below dereference the pointer, so a null result has to end the test here,
        // which also skips the remaining cases.
        ASSERT_TRUE(song);
        EXPECT_EQ(song->rid, c.rid);
        EXPECT_EQ(song->format, c.format);
        EXPECT_EQ(song->res, c.res);
    }
}

TEST(SongInfo, aNodeOfNumbersAndTheSameNodeOfTextsGiveEqualRecords) {
    json numbers = {{"rid", 42},    {"name", "n"},     {"artist", "a"},
                    {"album", "b"}, {"duration", 215}, {"format", "f"},
                    {"hot", 35},    {"res", "r"},      {"img", "http://p/1.jpg"}};
    json texts;
    // dump() on a string would keep the JSON quotes, so strings are taken with get and only
    // numbers are dumped: 215 becomes "215", and "n" stays n.
    for (const auto& [key, value] : numbers.items())
        texts[key] = value.is_string() ? value.get<std::string>() : value.dump();
    auto fromNumbers = SongInfo::songInfoWithDic(numbers);
    auto fromTexts = SongInfo::songInfoWithDic(texts);
    expectSameSong(*fromNumbers, *fromTexts);
    // Two records that both failed to read a key would still compare equal, so the converted
    // numbers and the picture are also checked against fixed values.
    EXPECT_EQ(fromTexts->duration, 215);
    EXPECT_EQ(fromTexts->hot, 35);
    EXPECT_EQ(fromTexts->imageUrl, "http://p/1.jpg");
}

TEST(SongInfo, emptyOrMissingDictionariesLeaveTheRecordUntouched) {
    SongInfo song;
    // Values other than the defaults are set first, so a parser that clears or overwrites fields
    // on bad input would be noticed.
    song.rid = 9;
    song.name = "kept";
    // An empty object, null, an array and a plain text are all refused by both parsers, which
    // report it by returning false.
    for (const json& dic : {json::object(), json(), json::array({1}), json("text")}) {
        EXPECT_FALSE(song.parseSongInfoWithDic(dic));
        EXPECT_FALSE(song.parseSongInfoForSearchWithDic(dic));
    }
    EXPECT_EQ(song.rid, 9);
    EXPECT_EQ(song.name, "kept");

    // The factory does not pass that refusal on: it still returns a record, equal to a default
    // one, with its name unset.
    auto blank = SongInfo::songInfoWithDic(json::object());
    ASSERT_TRUE(blank);
    expectSameSong(*blank, SongInfo());
    EXPECT_FALSE(blank->name);
}

TEST(SongInfo, searchRecordsReadUpperCaseKeysAndTheMusicMark) {
    // The search parser accepts MUSICRID only with the MUSIC_ mark, so "777" gives 0. A library
    // node also takes a rid written as bare digits.
    struct {
        json dic;
        int64_t rid;
    } cases[] = {
        {{{"MUSICRID", "MUSIC_777"}, {"SONGNAME", "s"}}, 777},
        {{{"MUSICRID", "777"}, {"SONGNAME", "s"}}, 0},
        {{{"SONGNAME", "s"}}, 0},
    };
    for (const auto& c : cases) {
        auto song = SongInfo::songInfoForSearchWithDic(c.dic);
        EXPECT_EQ(song->rid, c.rid);
        EXPECT_EQ(song->name, "s");
    }
    auto full = SongInfo::songInfoForSearchWithDic({{"MUSICRID", "MUSIC_5"},
                                                    {"ARTIST", "a"},
                                                    {"ALBUM", "b"},
                                                    {"DURATION", "200"},
                                                    {"FORMATS", "MP3"},
                                                    {"TAG", "t"},
                                                    {"hot", 9},
                                                    {"img", "x"}});
    EXPECT_EQ(full->artist, "a");
    EXPECT_EQ(full->album, "b");
    EXPECT_EQ(full->duration, 200);
    EXPECT_EQ(full->format, "MP3");
    EXPECT_EQ(full->res, "t");
    // The lower-case hot and img keys were in the dictionary, but the search parser does not read
    // them, so both fields keep their defaults.
    EXPECT_EQ(full->hot, 0);
    EXPECT_FALSE(full->imageUrl);

    SongInfo known;
    known.rid = 3;
    known.parseSongInfoForSearchWithDic({{"MUSICRID", "MUSIC_8"}});
    // A rid that is already set survives a search parse: it stays 3 although the dictionary offers
    // 8.
    EXPECT_EQ(known.rid, 3);
}

TEST(MySongInfo, startsDownloadingAndCopiesOnlyTheLibraryFields) {
    MySongInfo fresh;
    EXPECT_EQ(fresh.status, 1);
    EXPECT_EQ(fresh.downProgress, 0.0f);

    auto song = SongInfo::songInfoWithDic({{"rid", 7},
                                           {"name", "n"},
                                           {"artist", "a"},
                                           {"album", "b"},
                                           {"duration", 3},
                                           {"format", "f"},
                                           {"hot", 4},
                                           {"res", "r"},
                                           {"img", "i"}});
    auto mine = MySongInfo::initWithSonginfo(*song);
    expectSameSong(*mine, *song);
    // SongInfo supplies no status, so the copy keeps the starting value of a fresh MySongInfo.
    EXPECT_EQ(mine->status, 1);
    // Changing the source after the copy shows that the new record owns its texts and does not
    // share them with the song.
    song->name = "changed";
    EXPECT_EQ(mine->name, "n");
}

TEST(MyOpusInfo, takesTheSongFieldsButNotTheLyricKindOrFileSizes) {
    auto song = std::make_shared<MySongInfo>();
    song->rid = 11;
    song->name = "n";
    song->status = 2;
    song->downProgress = 0.5f;
    // The lyric flag and both file sizes get values other than their defaults, so the checks for
    // false and 0 further down prove that they were left out of the copy.
    song->isPCLyric = true;
    song->acSongFileSize = 100;
    song->orSongFileSize = 200;
    song->acSongUrl = "au";
    song->acSongPath = "ap";
    song->orSongUrl = "ou";
    song->orSongPath = "op";
    song->aclyricPath = "al";
    song->orlyricPath = "ol";
    // The fraction .25 has an exact binary form, so the copied time can be compared with EXPECT_EQ
    // without a tolerance.
    song->createDate = 1400000000.25;

    auto opus = MyOpusInfo::initWithMySonginfo(song);
    EXPECT_EQ(opus->rid, 11);
    EXPECT_EQ(opus->name, "n");
    EXPECT_EQ(opus->status, 2);
    EXPECT_EQ(opus->downProgress, 0.5f);
    EXPECT_EQ(opus->acSongUrl, "au");
    EXPECT_EQ(opus->acSongPath, "ap");
    EXPECT_EQ(opus->orSongUrl, "ou");
    EXPECT_EQ(opus->orSongPath, "op");
    EXPECT_EQ(opus->aclyricPath, "al");
    EXPECT_EQ(opus->orlyricPath, "ol");
    EXPECT_EQ(opus->createDate, 1400000000.25);
    EXPECT_FALSE(opus->isPCLyric);
    EXPECT_EQ(opus->acSongFileSize, 0);
    EXPECT_EQ(opus->orSongFileSize, 0);
    EXPECT_EQ(opus->bid, 0);

    // A null song still yields a usable record, but its status is 0 and not the 1 that a fresh
    // MySongInfo starts with.
    auto none = MyOpusInfo::initWithMySonginfo(nullptr);
    EXPECT_EQ(none->status, 0);
    EXPECT_EQ(none->rid, 0);
    EXPECT_FALSE(none->name);

    // A take stands wherever a song is expected.
    std::shared_ptr<SongInfo> asSong = opus;
    // Because the take converts to a MySongInfo pointer, it can itself be the source of another
    // take, as the last check does.
    std::shared_ptr<MySongInfo> asMySong = opus;
    EXPECT_EQ(asSong->rid, 11);
    EXPECT_EQ(MyOpusInfo::initWithMySonginfo(asMySong)->rid, 11);
}
