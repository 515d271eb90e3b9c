/*
 * Serves the songs of SongCatalog in three ways: enciphered queries that one SongServer answers by
 * their type, JSON lists on the api host, and a JSON song list on the space host. Most of these
 * filter the catalogue and turn the songs kept into XML, text records or JSON. A download takes
 * two calls: convert_url hands out an address under /media/, and media() reads rid and ktype back
 * from that path. The act "locate" stores the position of a work in the service's state.
 */
#include "devservice/server/MusicRoutes.h"

#include "devservice/server/DevService.h"
#include "devservice/server/RouteStore.h"
#include "devservice/server/SongCatalog.h"
#include "devservice/server/SongQuery.h"
#include "devservice/server/WireSigning.h"
#include "devservice/server/community/SquareRoutes.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <memory>

namespace devservice {

namespace {

using Items = std::map<std::string, std::string>;
using Song = SongCatalog::Song;

const char* const kMusicSchema = R"(
CREATE TABLE IF NOT EXISTS work_positions (uid TEXT, wid TEXT, lat TEXT, lon TEXT);
)";

// Text that from_chars cannot read, or a number that overflows, leaves the fallback in place, as a
// missing key does. Reading stops at the first character that is no digit: "12a" gives 12, "a12"
// the fallback.
int64_t number(const Items& items, const char* key, int64_t fallback = 0) {
    auto found = items.find(key);
    if (found == items.end())
        return fallback;
    int64_t value = fallback;
    std::from_chars(found->second.data(), found->second.data() + found->second.size(), value);
    return value;
}

std::string text(const Items& items, const char* key) {
    auto found = items.find(key);
    return found == items.end() ? std::string() : found->second;
}

// Makes a value fit between the double quotes of an XML attribute. Reading the source once, into a
// new string, keeps the ampersand of an added entity from being escaped again.
std::string xmlEscaped(const std::string& value) {
    std::string out;
    for (char c : value) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string asciiLowered(std::string value) {
    // The unsigned char matters: tolower is undefined for most negative values, which bytes of
    // UTF-8 text are where char is signed.
    std::transform(value.begin(), value.end(), value.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return value;
}

// A page of the songs that pass the filter.
template <class Filter> std::vector<const Song*> page(const Items& items, Filter keep) {
    std::vector<const Song*> matching;
    for (const auto& song : SongCatalog::songs())
        if (keep(song))
            matching.push_back(&song);
    // pn counts from 0, and rn is at least 1, or 20 when not sent: pn=2 with rn=20 starts at index
    // 40 and ends before 60. A page past the end is empty.
    int64_t pn = std::max<int64_t>(0, number(items, "pn")),
            rn = std::max<int64_t>(1, number(items, "rn", 20));
    std::vector<const Song*> result;
    for (size_t i = static_cast<size_t>(pn * rn);
         i < matching.size() && result.size() < static_cast<size_t>(rn); ++i)
        result.push_back(matching[i]);
    return result;
}

std::string musicElement(const Song& song) {
    return "<music rid=\"" + std::to_string(song.rid) + "\" name=\"" + xmlEscaped(song.name) +
           "\" artist=\"" + xmlEscaped(song.artist) + "\" album=\"" + xmlEscaped(song.album) +
           "\" duration=\"" + std::to_string(song.duration) + "\" format=\"mp3\" hot=\"" +
           std::to_string(song.hot) + "\" res=\"\"/>";
}

std::string listElement(const SongCatalog::Entry& entry, const char* element, int64_t count) {
    return std::string("<") + element + " id=\"" + std::to_string(entry.id) + "\" name=\"" +
           xmlEscaped(entry.name) + "\" img=\"http://image.lyrano.test/list/" + std::to_string(entry.id) +
           ".jpg\" desc=\"\" digest=\"" + std::to_string(entry.parent) + "\" num=\"" + std::to_string(count) +
           "\"/>";
}

// The song server's XML lists: one header line, then the document.
std::string xmlReply(const std::string& type, const std::string& elements) {
    return "RESULT=" + type + "\r\n<?xml version=\"1.0\" encoding=\"utf-8\"?><root>" + elements + "</root>";
}

std::string catalog(int64_t id) {
    // An id that is none of the three gives a document with an empty root, not an error. The last
    // branch is a temporary, which makes the whole expression one; the const reference keeps it
    // alive for the loop.
    const auto& entries = id == SongCatalog::kSingerTypeCatalogue ? SongCatalog::singerTypes()
                          : id == SongCatalog::kCategoryCatalogue ? SongCatalog::categories()
                          : id == SongCatalog::kBoardCatalogue    ? SongCatalog::boards()
                                                                  : std::vector<SongCatalog::Entry>{};
    std::string elements;
    for (const auto& entry : entries)
        elements += listElement(entry, "list", 0);
    return xmlReply("catalog", elements);
}

std::string subcatalog(const Items& items) {
    int64_t id = number(items, "id");
    std::string elements;
    // digest=1 lists the singers whose parent is id, all at once. Other values list songs a page
    // at a time, and id may match either the board or the category of a song.
    if (number(items, "digest") == 1) {
        for (const auto& singer : SongCatalog::singers())
            if (singer.parent == id)
                elements += listElement(singer, "artist", 0);
        return xmlReply("subcatalog", elements);
    }
    for (const Song* song : page(items, [id](const Song& s) { return s.board == id || s.category == id; }))
        elements += musicElement(*song);
    return xmlReply("subcatalog", elements);
}

std::string artistMusic(const Items& items) {
    int64_t id = number(items, "id");
    std::string elements;
    for (const Song* song : page(items, [id](const Song& s) { return s.singer == id; }))
        elements += musicElement(*song);
    return xmlReply("artist_music", elements);
}

// Finds the word anywhere in the name or the artist, ignoring ASCII case. The empty word is turned
// away because find succeeds for it in every string and would return the whole catalogue.
std::vector<const Song*> matches(const std::string& word) {
    std::vector<const Song*> found;
    for (const auto& song : SongCatalog::songs())
        if (!word.empty() && (asciiLowered(song.name).find(asciiLowered(word)) != std::string::npos ||
                              asciiLowered(song.artist).find(asciiLowered(word)) != std::string::npos))
            found.push_back(&song);
    return found;
}

// Search replies: a header block, then records of key=value lines, each
// record ended by a blank line.
std::string tips(const Items& items) {
    auto found = matches(text(items, "word"));
    std::string reply = "TOTAL=" + std::to_string(found.size()) + "\r\nENCODING=utf8\r\n\r\n";
    for (const Song* song : found)
        reply += "RELWORD=" + song->name + "\r\nSNUM=1\r\n\r\n";
    return reply;
}

std::string musicSearch(const Items& items) {
    auto found = matches(text(items, "all"));
    // HIT is the number of records that follow. PN and RN repeat the request's text, and stay
    // empty when it was not sent.
    std::string reply = "HIT=" + std::to_string(found.size()) + "\r\nPN=" + text(items, "pn") +
                        "\r\nRN=" + text(items, "rn") + "\r\n\r\n";
    for (const Song* song : found)
        reply += "MUSICRID=MUSIC_" + std::to_string(song->rid) + "\r\nSONGNAME=" + song->name +
                 "\r\nARTIST=" + song->artist + "\r\nALBUM=" + song->album +
                 "\r\nDURATION=" + std::to_string(song->duration) + "\r\nFORMATS=MP3\r\nTAG=\r\n\r\n";
    return reply;
}

// Appends the value as four bytes, lowest first, whatever the machine's own byte order: 300
// (0x12C) becomes 2C 01 00 00.
void putWord(std::string& out, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Answers the song server's queries, its media files and the PC lyrics from one catalogue. It
// keeps a reference to the service, which must outlive it.
class SongServer {
public:
    explicit SongServer(DevService& service) : m_service(service), m_catalog(service) {}

    void answer(const httplib::Request& request, httplib::Response& response) {
        auto plain =
            SongQuery::decipher(request.has_param("q") ? rawQ(request) : "", m_service.effectiveProfile());
        Items items = plain ? SongQuery::items(*plain) : Items{};
        // user, prod and source must be present and not empty before the type is looked at. A
        // query that does not decipher leaves items empty and ends here too.
        if (!plain || text(items, "user").empty() || text(items, "prod").empty() ||
            text(items, "source").empty()) {
            response.status = 403;
            response.set_content("ERROR=bad query\r\n", "text/plain");
            return;
        }
        std::string type = text(items, "type");
        if (type == "catalog")
            return plainText(response, catalog(number(items, "id")));
        if (type == "subcatalog")
            return plainText(response, subcatalog(items));
        if (type == "artist_music")
            return plainText(response, artistMusic(items));
        if (type == "tips")
            return plainText(response, tips(items));
        if (type == "music")
            return plainText(response, musicSearch(items));
        if (type == "convert_url")
            return convertUrl(items, response);
        if (type == "lyric")
            return lyric(items, response);
        response.status = 400;
        response.set_content("ERROR=unknown type\r\n", "text/plain");
    }

    void media(const httplib::Request& request, httplib::Response& response) {
        int64_t rid = 0;
        int ktype = 0;
        // "/media/1001_2.mp3" gives rid 1001 and ktype 2. Both numbers must be read, so a path
        // lacking one gets the 404.
        if (std::sscanf(request.path.c_str(), "/media/%ld_%d.mp3", &rid, &ktype) != 2)
            return notFound(response);
        std::string path = m_catalog.mediaPath(rid, ktype);
        std::ifstream file(path, std::ios::binary);
        if (path.empty() || !file)
            return notFound(response);
        std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        response.set_content(bytes, "audio/mpeg");
    }

    void pcLyric(const httplib::Request& request, httplib::Response& response) {
        int64_t rid = request.has_param("id") ? std::atoll(request.get_param_value("id").c_str()) : 0;
        const Song* song = SongCatalog::song(rid);
        // The lyric is fetched only for a known song marked haskdatx and for type "kdatx"; song is
        // tested first because it may be null. Other requests, and a song without stored bytes,
        // end in the 404.
        auto bytes = song && song->haskdatx && request.get_param_value("type") == "kdatx"
                         ? m_catalog.pcLyric(rid)
                         : std::nullopt;
        if (!bytes)
            return notFound(response);
        response.set_content(std::string(bytes->begin(), bytes->end()), "application/octet-stream");
    }

private:
    // httplib reads "+" in a query as a blank; Base64 needs it kept.
    static std::string rawQ(const httplib::Request& request) {
        // Cuts the value from the target as sent, up to the next "&": "/melno.s?q=AB+/&x=1" gives
        // "AB+/". Percent escapes are left undecoded here.
        auto at = request.target.find("q=");
        std::string q = request.target.substr(at + 2);
        return q.substr(0, q.find('&'));
    }

    static void plainText(httplib::Response& response, const std::string& body) {
        response.set_content(body, "text/plain; charset=utf-8");
    }

    static void notFound(httplib::Response& response) {
        response.status = 404;
        response.set_content("<html><body>404 Not Found</body></html>", "text/html");
    }

    void convertUrl(const Items& items, httplib::Response& response) {
        int64_t rid = number(items, "rid");
        int ktype = static_cast<int>(number(items, "ktype"));
        const Song* song = SongCatalog::song(rid);
        std::string path = song ? m_catalog.mediaPath(rid, ktype) : "";
        // An unknown song leaves path empty, so this return also guards the use of song further
        // down. The error travels as text in the body, with no HTTP error status set.
        if (path.empty())
            return plainText(response, "ERROR=no such song\r\n");
        std::error_code failed;
        // The error_code form does not throw: when the size cannot be read, the reply still gives
        // the address, with filesize=0.
        auto size = std::filesystem::file_size(path, failed);
        // The address must keep the form that media() parses: rid 1001 with ktype 2 gives
        // "/media/1001_2.mp3".
        plainText(response, "url=" + m_service.baseUrl("song_server") + "/media/" + std::to_string(rid) +
                                "_" + std::to_string(ktype) +
                                ".mp3\r\nfilesize=" + std::to_string(failed ? 0 : size) +
                                "\r\nhaskdatx=" + (song->haskdatx ? "1" : "0") + "\r\n");
    }

    // Two header lines, a blank line, then the compressed length, the
    // inflated size and the zlib bytes of the song's lyric container.
    void lyric(const Items& items, httplib::Response& response) {
        auto container = m_catalog.lyricContainer(number(items, "rid"));
        if (!container)
            return notFound(response);
        // The container's first byte goes out as the decimal lrctype; the three after it are not
        // sent.
        std::string body = "LYRIC=OK\r\nlrctype=" + std::to_string((*container)[0]) + "\r\n\r\n";
        // Bytes 4 to 7 of the container are the inflated size and the zlib bytes follow, so the
        // length leaves out eight: a container of 108 bytes gives a length of 100, then 104 bytes
        // copied from offset 4. The container must hold those eight bytes, or the subtraction
        // would wrap.
        putWord(body, static_cast<uint32_t>(container->size() - 8));
        body.append(container->begin() + 4, container->end());
        response.set_content(body, "application/octet-stream");
    }

    DevService& m_service;
    SongCatalog m_catalog;
};

// A song of the lists, with its picture on the picture host and the resource mark of the catalogue's
// one kind of files.
nlohmann::json songJson(const DevService& service, const Song& song) {
    // rid, duration and hot go out as strings, while the four acmp fields are numbers, of which
    // only the last comes from the song.
    return {{"rid", std::to_string(song.rid)},
            {"img", service.baseUrl("image") + "/song/" + std::to_string(song.rid) + ".jpg"},
            {"res", "std"},
            {"name", song.name},
            {"artist", song.artist},
            {"album", song.album},
            {"duration", std::to_string(song.duration)},
            {"format", "mp3"},
            {"hot", std::to_string(song.hot)},
            {"acmpsig1", 1},
            {"acmpsig2", 2},
            {"acmporisig1", 3},
            {"acmporisig2", song.originalSignature}};
}

// Leaves the HTTP status alone, so a failure shows only in the status or result field of the body.
void musicReply(httplib::Response& response, const nlohmann::json& body) {
    response.set_content(body.dump(), "application/json");
}

void installMusicApi(DevService& service) {
    service.addRoute({"api", "/nvl/mobile/GetBillBoardList",
                      [&service](const httplib::Request&, httplib::Response& response) {
                          nlohmann::json list = nlohmann::json::array();
                          for (const auto& board : SongCatalog::boards())
                              list.push_back({{"boardId", board.id},
                                              {"title", board.name},
                                              {"pic", service.baseUrl("image") + "/board/" +
                                                          std::to_string(board.id) + ".jpg"}});
                          musicReply(response, {{"status", 0}, {"list", list}});
                      }});
    service.addRoute(
        {"api", "/nvl/mobile/GetFocus",
         [&service](const httplib::Request& request, httplib::Response& response) {
             bool home = request.get_param_value("itemKey") == "zuk.homepage_pic";
             // The home banners carry the square's three acts: a work, a board and an event page.
             const std::string homeLinks[] = {"act=play&para=5001", "act=board&para=1",
                                              "act=url&para=" + service.baseUrl("share") + "/activity/1"};
             nlohmann::json list = nlohmann::json::array();
             for (int i = 1; i <= (home ? 3 : 2); ++i)
                 list.push_back(
                     {{"id", std::to_string(i)},
                      {"type", "1"},
                      {"text", (home ? "Home banner " : "KTV banner ") + std::to_string(i)},
                      {"attach", service.baseUrl("image") + "/banner/" + std::to_string(i) + ".jpg"},
                      {"link", home ? homeLinks[i - 1] : "lyrano://play?id=" + std::to_string(50000 + i)}});
             musicReply(response, {{"status", 0}, {"list", list}});
         }});
    service.addRoute(
        {"api", "/nvl/mobile/GetRecMusic", [&service](const httplib::Request&, httplib::Response& response) {
             nlohmann::json list = nlohmann::json::array();
             // Strictly above 600: a song with hot 600 is left out. The list keeps the catalogue's
             // order.
             for (const auto& song : SongCatalog::songs())
                 if (song.hot > 600)
                     list.push_back(songJson(service, song));
             musicReply(response, {{"status", 0}, {"list", list}});
         }});
    service.addRoute({"api", "/nvl/mobile/WorkLbs",
                      [&service](const httplib::Request& request, httplib::Response& response) {
                          // Only "locate" is handled here; another act, or none, goes on to the
                          // nearby works.
                          if (request.get_param_value("act") != "locate")
                              return SquareRoutes::nearbyWorks(service, request, response);
                          if (request.get_param_value("id").empty())
                              return musicReply(response, {{"status", 1001}, {"msg", "bad request"}});
                          // The table has no unique key, so locating a work again adds a row
                          // beside the earlier one. Latitude and longitude are kept as the text
                          // that was sent.
                          RouteStore(service.state(), kMusicSchema)
                              .execute("INSERT INTO work_positions VALUES (?, ?, ?, ?)",
                                       {request.get_param_value("uid"), request.get_param_value("id"),
                                        request.get_param_value("lat"), request.get_param_value("lon")});
                          musicReply(response, {{"status", 200}});
                      }});
}

void installSongListHost(DevService& service) {
    service.addRoute(
        {"space", "/vl/lyrano/s.list", [&service](const httplib::Request& request, httplib::Response& response) {
             std::string stype = request.get_param_value("stype");
             nlohmann::json list = nlohmann::json::array();
             if (stype == "artistlist") {
                 for (const auto& singer : SongCatalog::singers())
                     list.push_back({{"id", std::to_string(singer.id)},
                                     {"name", singer.name},
                                     {"pic", std::to_string(singer.id) + ".jpg"},
                                     {"hot", "100"},
                                     {"song_num", "2"}});
             } else if (stype == "songlist") {
                 std::string category = request.get_param_value("category");
                 std::string prefix = asciiLowered(request.get_param_value("prefix"));
                 // The language must equal the category exactly. rfind at position 0 tests only
                 // the start of the name, so "lo" finds "Love" but not "Hello"; an empty prefix
                 // lets every song of the language through.
                 for (const auto& song : SongCatalog::songs())
                     if (song.language == category && asciiLowered(song.name).rfind(prefix, 0) == 0)
                         list.push_back(songJson(service, song));
             } else {
                 return musicReply(response, {{"result", "fail"}});
             }
             musicReply(response, {{"result", "ok"}, {"datalist", list}});
         }});
}

} // namespace

void MusicRoutes::install(DevService& service) {
    // The three handlers below each hold a copy of this pointer, so they share one SongServer with
    // its catalogue, which lives until the last of them is gone.
    auto server = std::make_shared<SongServer>(service);
    service.addRoute(
        {"song_server", "/melno.s", [server](const httplib::Request& request, httplib::Response& response) {
             server->answer(request, response);
         }});
    service.addRoute(
        {"song_server", "/media/", [server](const httplib::Request& request, httplib::Response& response) {
             server->media(request, response);
         }});
    service.addRoute(
        {"lyric_server", "/wmv.dat", [server](const httplib::Request& request, httplib::Response& response) {
             server->pcLyric(request, response);
         }});
    installMusicApi(service);
    installSongListHost(service);
}

} // namespace devservice
