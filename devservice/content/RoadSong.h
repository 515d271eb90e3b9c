#pragma once

#include "devservice/content/KdtxWriter.h"

#include <cstdint>
#include <string>
#include <vector>

namespace content {

// The song the main road sings: one minute long, with a KDTX lyric whose
// sentences carry reference levels and a sung take in which every scored
// sentence gets a known value. As in ScoringFixture, each scored sentence is
// sung at one amplitude right after a lead-in sentence of a second at that
// same amplitude, which flushes whatever the scorer still holds from the
// sentence before; the sound holds on for a while past each scored
// sentence's end, so that all its levels fill.
class RoadSong {
public:
    struct Expectation {
        uint32_t sentenceIndex = 0;
        int score = 0;
    };

    static constexpr int64_t kRid = 1007;
    static constexpr const char* kName = "一路向前";
    static constexpr const char* kArtist = "星河";
    static constexpr int kSeconds = 60;
    static constexpr int kSampleRate = 44100;
    static constexpr uint32_t kLeadInMs = 1000;
    static constexpr uint32_t kTailMs = 300;

    // The lyric: reference scale 9.0, seven scored sentences of three seconds,
    // each after its lead-in.
    static const KdtxWriter::Body& Body();
    // The sung take, interleaved stereo at 44.1 kHz, the song's whole length.
    static const std::vector<int16_t>& Take();
    // Every scored sentence with the score it gets.
    static const std::vector<Expectation>& Expectations();

    // The take as a 16-bit stereo WAV.
    static bool WriteTake(const std::string& path, std::string& error);
};

} // namespace content
