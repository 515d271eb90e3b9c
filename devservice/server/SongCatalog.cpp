/*
 * Holds the fixed song table with its boards, categories and singers, and makes each song's lyrics
 * and audio on demand. Requests look a song up by rid first, and an unknown rid gives an empty
 * result. Lyric containers are cached in memory, while audio is cached as files in the content
 * folder, where later runs find it again. One mutex covers both caches, so two requests never make
 * the same item at once.
 */
#include "devservice/server/SongCatalog.h"

#include "devservice/content/AccompanimentWriter.h"
#include "devservice/content/FixtureLyrics.h"
#include "devservice/content/LyricContainerWriter.h"
#include "devservice/content/MadeMedia.h"
#include "devservice/content/RoadSong.h"
#include "devservice/server/DevService.h"

#include <filesystem>

namespace devservice {

namespace {

using Lyric = SongCatalog::Lyric;
// The header repeats the rid so that it need not include RoadSong.h; this stops the build if the
// two numbers drift apart.
static_assert(SongCatalog::kRoadSongRid == content::RoadSong::kRid);

// Accompaniments are short tones; only the five-minute and the road song are sung in full.
constexpr double kShortMediaSeconds = 4;

std::vector<uint8_t> bytesOf(const std::string& text) {
    return {text.begin(), text.end()};
}

} // namespace

// Built once on first use and never changed, so references and pointers into it stay valid and
// need no lock. The values follow the field order of Song. Rows that leave out the last one get
// originalSignature 1; only 1006 sets it to 0. Keep haskdatx true exactly for the Kdtx songs,
// because pcLyric decides by the lyric type and not by the flag.
const std::vector<SongCatalog::Song>& SongCatalog::songs() {
    // The road song comes first, so the recommended songs start with it; it
    // belongs to no board, category, singer or language list.
    static const std::vector<Song> all = {
        {kRoadSongRid, content::RoadSong::kName, content::RoadSong::kArtist, "路", content::RoadSong::kSeconds,
         Lyric::Kdtx, true, 0, 0, 0, "", 990},
        {1001, "Moon Over Harbor", "Lin Ya", "Harbor", 212, Lyric::Lrc, false, 1, 41, 901, "国语", 980},
        {1002, "Paper Boats", "Aster Vale", "Paper", 198, Lyric::Lrcx, false, 1, 41, 902, "粤语", 870},
        {kFiveMinuteRid, "Five Minute Road", "Lin Ya", "Harbor", 300, Lyric::Kdtx, true, 2, 42, 901, "国语",
         760},
        {1004, "River Light", "星河", "光", 185, Lyric::Kdtx, true, 2, 42, 903, "国语", 650},
        {1005, "Silent Piece", "Aster Vale", "Paper", 160, Lyric::None, false, 1, 41, 902, "English", 540},
        {1006, "晚风 轻唱", "星河", "光", 240, Lyric::Lrc, false, 2, 42, 903, "国语", 430, 0},
    };
    return all;
}

// The pointer leads into the static table, so callers may keep it but do not own it. An unknown
// rid gives nullptr.
const SongCatalog::Song* SongCatalog::song(int64_t rid) {
    for (const auto& candidate : songs())
        if (candidate.rid == rid)
            return &candidate;
    return nullptr;
}

// These ids are the values of Song::board; the road song's 0 matches none of them.
const std::vector<SongCatalog::Entry>& SongCatalog::boards() {
    static const std::vector<Entry> all = {{1, "New Songs"}, {2, "Hot Songs"}};
    return all;
}

const std::vector<SongCatalog::Entry>& SongCatalog::categories() {
    static const std::vector<Entry> all = {{41, "Ballads"}, {42, "Evening"}};
    return all;
}

const std::vector<SongCatalog::Entry>& SongCatalog::singerTypes() {
    static const std::vector<Entry> all = {{31, "女歌手"}, {32, "男歌手"}, {33, "组合"}};
    return all;
}

// The third value is the parent, an id from singerTypes, and the first is what Song::singer refers
// to: 901 is of type 31.
const std::vector<SongCatalog::Entry>& SongCatalog::singers() {
    static const std::vector<Entry> all = {{901, "Lin Ya", 31}, {902, "Aster Vale", 32}, {903, "星河", 33}};
    return all;
}

std::optional<std::vector<uint8_t>> SongCatalog::lyricContainer(int64_t rid) {
    const Song* found = song(rid);
    if (!found || found->lyric == Lyric::None)
        return std::nullopt;
    // Held while the container is made, so a second request for the same song waits and then finds
    // it in the map.
    std::lock_guard lock(m_mutex);
    if (auto made = m_containers.find(rid); made != m_containers.end())
        return made->second;
    auto container = makeLyricContainer(*found);
    // Only a success is stored; after a failure the next request tries again.
    if (container)
        m_containers[rid] = *container;
    return container;
}

// Runs with m_mutex held by lyricContainer. Neither this nor pcLyric may lock it, since the mutex
// is not recursive.
std::optional<std::vector<uint8_t>> SongCatalog::makeLyricContainer(const Song& found) {
    int64_t rid = found.rid;
    using Writer = content::LyricContainerWriter;
    using content::FixtureLyrics;
    switch (found.lyric) {
    case Lyric::Lrc:
        return Writer::Write(Writer::kLrc, bytesOf(FixtureLyrics::LrcText(rid == 1001 ? 10 : 9)));
    case Lyric::Lrcx:
        // The clear text is scrambled with the lrcx_key of the profile in effect when the
        // container is made. The cached copy keeps that key for the rest of the run.
        return Writer::Write(Writer::kLrcx, bytesOf(content::LrcxWriter::Scramble(
                                                FixtureLyrics::LrcxClearText(),
                                                m_service.effectiveProfile().constant("lrcx_key"))));
    case Lyric::Kdtx:
        // Wraps the same bare KDTX that pcLyric returns. Its own checks for a known song and the
        // Kdtx type already hold here.
        return Writer::Write(Writer::kKdtx, *pcLyric(rid));
    case Lyric::None:
        break;
    }
    return std::nullopt;
}

// Builds the KDTX anew on each call, without cache or lock. The road song and the five-minute song
// have bodies of their own; any other Kdtx song, such as 1004, gets the small one.
std::optional<std::vector<uint8_t>> SongCatalog::pcLyric(int64_t rid) {
    const Song* found = song(rid);
    if (!found || found->lyric != Lyric::Kdtx)
        return std::nullopt;
    using content::FixtureLyrics;
    if (rid == kRoadSongRid)
        return content::KdtxWriter::Write(content::RoadSong::Body());
    return content::KdtxWriter::Write(rid == kFiveMinuteRid ? FixtureLyrics::FiveMinuteKdtx()
                                                            : FixtureLyrics::SmallKdtx());
}

// Song 1001 with ktype 1 becomes 1001_1.mp3. A file already there is returned as it is, so a
// change to the tone settings shows only after the old file is deleted.
std::string SongCatalog::mediaPath(int64_t rid, int ktype) {
    const Song* found = song(rid);
    if (!found || (ktype != 1 && ktype != 2))
        return {};
    std::string path = contentFolder() + "/" + std::to_string(rid) + "_" + std::to_string(ktype) + ".mp3";
    std::lock_guard lock(m_mutex);
    std::error_code failed;
    if (std::filesystem::exists(path, failed))
        return path;
    std::filesystem::create_directories(contentFolder(), failed);
    content::AccompanimentWriter::Spec tone;
    // Song 1003 gets its whole 300 seconds, while 1001 gets 4 although the table lists 212.
    const bool sungInFull = rid == kFiveMinuteRid || rid == kRoadSongRid;
    tone.seconds = sungInFull ? static_cast<double>(found->duration) : kShortMediaSeconds;
    tone.frequency = ktype == 1 ? kAccompanimentHz : kOriginalVocalHz;
    std::string error;
    // Written under a side name and renamed when complete, because the exists check above would
    // take a half-written file for a finished one.
    std::string partial = path + ".part";
    // Names only what shapes the sound, not the song: the accompaniments of 1001 and 1002 both
    // have "mp3 4.000000 440.000000".
    const std::string key = "mp3 " + std::to_string(tone.seconds) + " " + std::to_string(tone.frequency);
    if (!content::MadeMedia::write(
            partial, key,
            [&](const std::string& to, std::string& failure) {
                return content::AccompanimentWriter::write(to, content::AccompanimentWriter::Format::Mp3,
                                                           tone, failure);
            },
            error))
        return {};
    std::filesystem::rename(partial, path, failed);
    return failed ? std::string() : path;
}

// Follows the same steps as mediaPath under the same mutex: reuse the file if present, otherwise
// write a .part file and rename it. The name 1007_sung.wav cannot clash with the _1 and _2 files.
std::string SongCatalog::roadSongTakePath() {
    std::string path = contentFolder() + "/" + std::to_string(kRoadSongRid) + "_sung.wav";
    std::lock_guard lock(m_mutex);
    std::error_code failed;
    if (std::filesystem::exists(path, failed))
        return path;
    std::filesystem::create_directories(contentFolder(), failed);
    std::string error;
    std::string partial = path + ".part";
    if (!content::RoadSong::WriteTake(partial, error))
        return {};
    std::filesystem::rename(partial, path, failed);
    return failed ? std::string() : path;
}

// Takes no lock, as it is called with m_mutex held.
std::string SongCatalog::contentFolder() const {
    return m_service.stateDirectory() + "/content";
}

} // namespace devservice
