#pragma once

#include "base/model/SongInfo.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// A song the user queued or downloaded: the library record plus the
// addresses, local paths and download state of its accompaniment, original
// vocal and lyric.
class MySongInfo : public SongInfo {
public:
    // Download states of status.
    static constexpr int32_t kStatusNone = 0;
    static constexpr int32_t kStatusDownloading = 1;
    static constexpr int32_t kStatusDownloaded = 2;
    static constexpr int32_t kStatusPaused = 3;
    static constexpr int32_t kStatusWaiting = 4;

    // A new record: downloading, nothing done yet.
    MySongInfo() = default;

    // A new record copying the library fields of song.
    static std::shared_ptr<MySongInfo> initWithSonginfo(const SongInfo& song);

    bool isPCLyric = false;
    int32_t status = kStatusDownloading;
    float downProgress = 0;
    std::optional<std::string> acSongUrl;
    std::optional<std::string> acSongPath;
    int64_t acSongFileSize = 0;
    std::optional<std::string> orSongUrl;
    std::optional<std::string> orSongPath;
    int64_t orSongFileSize = 0;
    std::optional<std::string> aclyricPath;
    std::optional<std::string> orlyricPath;
    // Seconds since 1970 when the song was added to my songs.
    std::optional<double> createDate;
};
