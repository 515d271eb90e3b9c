#pragma once

#include "base/Core/LyricParser/CLyricInfo.h"
#include "base/model/SongInfo.h"
#include "http/VLHTTPBaseModel.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// Downloads a song's lyric from the song server (a short header and a
// compressed lyric of any type) or the PC lyric server (a bare KDTX), checks
// that it loads, and writes it to the caller's lyric file.
class VLHTTPLyricModel : public VLHTTPBaseModel {
public:
    // The reply bytes, after the lyric file was written.
    using LyricSuccess = std::function<void(const std::string& reply)>;

    static constexpr int64_t kUnreadableLyricCode = 111;
    static constexpr int64_t kLyricNotSavedCode = 112;
    static constexpr size_t kShortestReply = 60;
    static constexpr uint32_t kLargestLyric = 1048576;

    static VLHTTPLyricModel& defaultModel();

    void fetchLyricWithSongInfo(const SongInfo& song, bool isWordToWord, bool usePCServer,
                                const std::string& lyricPath, VLProgressDelegate progressDelegate,
                                LyricSuccess success, Failure failure);

    // The lyric of a reply in either server's form, or nothing.
    static std::unique_ptr<CLyricInfo> ParseLyric(const std::string& reply, bool usePCServer);
    // The song server's form: two header lines, a blank line, the compressed
    // length, the inflated size and exactly that many compressed bytes.
    static std::unique_ptr<CLyricInfo> parseLyric(const uint8_t* bytes, size_t len);
    static std::unique_ptr<CLyricInfo> parsePCLyric(const uint8_t* bytes, size_t len);

    // The address the lyric is asked for.
    static std::string lyricURLString(const SongInfo& song, bool isWordToWord, bool usePCServer);
};
