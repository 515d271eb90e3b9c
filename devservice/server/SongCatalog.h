#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace devservice {

class DevService;

// The stand-in's song library: the seeded songs with their boards,
// categories, singers and languages, and the files each song is served
// with. Accompaniments, original vocals and lyrics are made by the content
// writers the first time they are asked for and kept in the state folder.
class SongCatalog {
public:
    enum class Lyric { None = -1, Lrc = 0, Lrcx = 1, Kdtx = 2 };

    struct Song {
        int64_t rid = 0;
        std::string name;
        std::string artist;
        std::string album;
        int64_t duration = 0; // seconds
        Lyric lyric = Lyric::None;
        // A bare KDTX lies on the PC lyric server too.
        bool haskdatx = false;
        int64_t board = 0;
        int64_t category = 0;
        int64_t singer = 0;
        std::string language;
        int64_t hot = 0;
        // The song-list host's accompaniment signatures; 0 marks a song it does not offer.
        int64_t originalSignature = 1;
    };
    struct Entry {
        int64_t id = 0;
        std::string name;
        int64_t parent = 0;
    };

    static constexpr int64_t kFiveMinuteRid = 1003;
    // The song of the main road (content::RoadSong).
    static constexpr int64_t kRoadSongRid = 1007;
    // The tones of every song's accompaniment and original vocal (a fifth above).
    static constexpr double kAccompanimentHz = 440;
    static constexpr double kOriginalVocalHz = 660;
    static constexpr int64_t kBoardCatalogue = 2;
    static constexpr int64_t kSingerTypeCatalogue = 3;
    static constexpr int64_t kCategoryCatalogue = 4;

    static const std::vector<Song>& songs();
    static const Song* song(int64_t rid);
    // Boards, categories and singer types; singers with their type as parent.
    static const std::vector<Entry>& boards();
    static const std::vector<Entry>& categories();
    static const std::vector<Entry>& singerTypes();
    static const std::vector<Entry>& singers();

    explicit SongCatalog(DevService& service) : m_service(service) {}

    // The lyric container (type word, inflated size, zlib body); nothing
    // for a song without a lyric.
    std::optional<std::vector<uint8_t>> lyricContainer(int64_t rid);
    // The bare KDTX of a "haskdatx" song; nothing otherwise.
    std::optional<std::vector<uint8_t>> pcLyric(int64_t rid);
    // The MP3 of the accompaniment (ktype 1) or the original vocal (ktype 2),
    // made on first use; "" when it cannot be made.
    std::string mediaPath(int64_t rid, int ktype);
    // The WAV a singer of the road song sings, beside the generated media,
    // made on first use; "" when it cannot be made.
    std::string roadSongTakePath();

private:
    std::string contentFolder() const;
    std::optional<std::vector<uint8_t>> makeLyricContainer(const Song& song);

    DevService& m_service;
    std::mutex m_mutex;
    // Lyrics are made once per run; the five-minute one takes a while.
    std::map<int64_t, std::vector<uint8_t>> m_containers;
};

} // namespace devservice
