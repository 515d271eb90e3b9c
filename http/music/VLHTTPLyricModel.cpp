/*
 * Downloads a song's lyric, checks and parses it, and saves it to the path the caller names.
 * fetchLyricWithSongInfo builds the address, and ParseLyric picks a parser by the server that was
 * asked, so the same usePCServer value must serve both steps. One server's reply is loaded as it
 * comes; the other's has a text header that is checked and then folded into the binary container
 * CLyricInfo loads. Success is reported only once the file has been written.
 */
#include "http/music/VLHTTPLyricModel.h"

#include "base/ServiceProfile.h"
#include "base/account/LoginManager.h"
#include "base/base64/SongServerUrl.h"
#include "base/category/NSStringExtended.h"
#include "http/VLHTTPLog.h"
#include "platform/foundation/FormatString.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <vector>

using platform::FormatString;

namespace {

constexpr std::string_view kHeaderEnd = "\r\n\r\n";

// Puts four bytes together with the lowest first, whatever the machine's own order: 10 27 00 00 in
// hex gives 0x2710, which is 10000. The casts keep the shift by 24 out of a signed int's sign bit.
uint32_t readWord(const uint8_t* at) {
    // The body follows a text header, so its words may lie at any address.
    return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 |
           static_cast<uint32_t>(at[2]) << 16 | static_cast<uint32_t>(at[3]) << 24;
}

// The header's non-empty lines.
std::vector<std::string_view> headerLines(std::string_view header) {
    // The views point into the caller's buffer and are valid only as long as it is.
    std::vector<std::string_view> lines;
    size_t start = 0;
    // start may equal the size when the text ends in a line break. substr then gives an empty
    // line, which is skipped, and the loop ends.
    while (start <= header.size()) {
        size_t end = header.find("\r\n", start);
        std::string_view line =
            header.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (!line.empty())
            lines.push_back(line);
        if (end == std::string_view::npos)
            break;
        start = end + 2;
    }
    return lines;
}

// The number after the first "=", as an unsigned type: a negative value is 0.
std::optional<uint64_t> typeOf(std::string_view line) {
    size_t equals = line.find('=');
    if (equals == std::string_view::npos)
        return std::nullopt;
    std::string value(line.substr(equals + 1));
    // strtoll needs a terminated string, hence the copy above. Text without digits gives 0, and a
    // number too large is clamped to a huge value that parseLyric refuses as a type.
    long long number = std::strtoll(value.c_str(), nullptr, 10);
    return number < 0 ? 0 : static_cast<uint64_t>(number);
}

std::unique_ptr<CLyricInfo> loaded(const uint8_t* bytes, size_t len) {
    auto lyric = std::make_unique<CLyricInfo>(false);
    // LoadFromMemory takes a 32-bit length, so a longer buffer is refused before the cast could
    // shorten it. A null result means the lyric is unusable; otherwise the caller owns it.
    if (len > UINT32_MAX || !lyric->LoadFromMemory(bytes, static_cast<uint32_t>(len)))
        return nullptr;
    return lyric;
}

NSError unreadableLyric() {
    return NSError::make("歌词解析错误", VLHTTPLyricModel::kUnreadableLyricCode, "歌词解析错误");
}

NSError lyricNotSaved() {
    return NSError::make("歌词保存失败", VLHTTPLyricModel::kLyricNotSavedCode, "歌词保存失败");
}

} // namespace

VLHTTPLyricModel& VLHTTPLyricModel::defaultModel() {
    static auto* model = new VLHTTPLyricModel;
    return *model;
}

std::string VLHTTPLyricModel::lyricURLString(const SongInfo& song, bool isWordToWord, bool usePCServer) {
    // This server finds the lyric by rid alone; name, artist and isWordToWord play no part.
    if (usePCServer)
        return FormatString("%@/wmv.dat?id=%ld&type=kdatx",
                            ServiceProfile::current()->baseUrl("lyric_server"), song.rid);
    // A missing name or artist becomes empty text, so its parameter stays in the query without a
    // value.
    const std::string_view name = song.name ? std::string_view(*song.name) : std::string_view();
    const std::string_view artist = song.artist ? std::string_view(*song.artist) : std::string_view();
    std::string query;
    // Escaping can turn one byte into three, as in "%20", and 64 covers the fixed parts. It only
    // saves reallocations; a longer query still fits.
    query.reserve(64 + 3 * (name.size() + artist.size()));
    query.append("type=lyric&songname=").append(stringEncode(name));
    query.append("&artist=").append(stringEncode(artist));
    query.append("&rid=").append(std::to_string(song.rid)).append(isWordToWord ? "&req=2" : "&req=0");
    return BuildSongServerUrl(query);
}

void VLHTTPLyricModel::fetchLyricWithSongInfo(const SongInfo& song, bool isWordToWord, bool usePCServer,
                                              const std::string& lyricPath,
                                              VLProgressDelegate progressDelegate, LyricSuccess success,
                                              Failure failure) {
    std::string url = lyricURLString(song, isWordToWord, usePCServer);
    // The lambda copies what it needs, since the reply arrives after this call has returned.
    // failure is copied and not moved, because it is also passed as the transport's failure block.
    VLHTTPManager::defaultManager().GetRequestDownloadFile(
        url, "", std::move(progressDelegate),
        [url, usePCServer, lyricPath, success, failure](const std::string& reply) {
            auto lyric = ParseLyric(reply, usePCServer);
            if (!lyric) {
                VL_HTTP_LOG("====歌词解析错误");
                if (failure)
                    failure(unreadableLyric());
                LoginManager::defaultManager().sendLoginErrorFeedbackWithUrlString(url);
                return;
            }
            // A lyric that was not written must not count as downloaded.
            if (!lyric->SaveToFile(lyricPath)) {
                // Clears away whatever a failed save left behind. The error_code overload does not
                // throw for a file that cannot be removed, so the failure block still runs.
                std::error_code ignored;
                std::filesystem::remove(lyricPath, ignored);
                if (failure)
                    failure(lyricNotSaved());
                return;
            }
            // The caller gets the raw reply; the parsed lyric is already in the file and is freed
            // on return.
            if (success)
                success(reply);
        },
        failure);
}

std::unique_ptr<CLyricInfo> VLHTTPLyricModel::ParseLyric(const std::string& reply, bool usePCServer) {
    if (reply.size() < kShortestReply)
        return nullptr;
    auto bytes = reinterpret_cast<const uint8_t*>(reply.data());
    return usePCServer ? parsePCLyric(bytes, reply.size()) : parseLyric(bytes, reply.size());
}

// This reply has no text header and is already in the form CLyricInfo loads.
std::unique_ptr<CLyricInfo> VLHTTPLyricModel::parsePCLyric(const uint8_t* bytes, size_t len) {
    if (!bytes)
        return nullptr;
    return loaded(bytes, len);
}

std::unique_ptr<CLyricInfo> VLHTTPLyricModel::parseLyric(const uint8_t* bytes, size_t len) {
    if (!bytes || len < kHeaderEnd.size() + 1)
        return nullptr;
    std::string_view text(reinterpret_cast<const char*>(bytes), len);
    // The blank line must start at or before len - 5: at least one byte follows it.
    size_t headerEnd = text.substr(0, len - 1).find(kHeaderEnd);
    if (headerEnd == std::string_view::npos)
        return nullptr;
    auto lines = headerLines(text.substr(0, headerEnd));
    // Exactly two lines are accepted, and the type is read from the second.
    if (lines.size() != 2)
        return nullptr;
    auto type = typeOf(lines[1]);
    size_t bodyStart = headerEnd + kHeaderEnd.size();
    size_t bodyLength = len - bodyStart;
    // The body starts with two four-byte words, which must be there before they are read.
    if (!type || bodyLength < 8)
        return nullptr;
    uint32_t compressed = readWord(bytes + bodyStart);
    uint32_t inflated = readWord(bytes + bodyStart + 4);
    // The first word must account for the whole rest of the body: with 100 compressed bytes the
    // body is 108 long. A reply cut short or with extra bytes is refused.
    if (*type > 2 || compressed > kLargestLyric || inflated > kLargestLyric ||
        bodyLength != static_cast<size_t>(compressed) + 8)
        return nullptr;
    // The body becomes the lyric container: the type takes the length's place.
    std::vector<uint8_t> container(bytes + bodyStart, bytes + len);
    // Written lowest byte first, as readWord reads: type 2 becomes 02 00 00 00. The inflated
    // length stays in bytes 4 to 7.
    for (int i = 0; i < 4; ++i)
        container[static_cast<size_t>(i)] = static_cast<uint8_t>(*type >> (8 * i));
    // container is freed on return, so the lyric must not keep pointers into it.
    return loaded(container.data(), container.size());
}
