#pragma once

#include <string>
#include <vector>

namespace content {

// Writes the fixture files into a folder: lyric containers in every format
// (LRC of ten lines and of nine, LRCX scrambled with the given key, KDTX and
// the same body bare), the scoring lyric with its sung WAV, and the
// five-minute KDTX of the benchmarks, container and bare.
class FixtureSet {
public:
    static constexpr const char* kLrc10 = "lrc10.lrc";
    static constexpr const char* kLrc9 = "lrc9.lrc";
    static constexpr const char* kLrcx = "lrcx.lrc";
    static constexpr const char* kKdtx = "kdtx.lrc";
    static constexpr const char* kKdtxBare = "kdtx.kdtx";
    static constexpr const char* kScoringLyric = "scoring.lrc";
    static constexpr const char* kScoringTake = "scoring.wav";
    static constexpr const char* kFiveMinutes = "song5min.lrc";
    static constexpr const char* kFiveMinutesBare = "song5min.kdtx";

    // False with a message when a file cannot be written or the key is empty.
    static bool WriteAll(const std::string& folder, const std::string& lrcxKey, std::string& error);
    // Writes bytes to a file, replacing it.
    static bool WriteFile(const std::string& path, const std::vector<unsigned char>& bytes,
                          std::string& error);
};

} // namespace content
