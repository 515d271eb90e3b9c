/*
 * Makes the song's lyric, sung take and expected scores together from one table, so that the three
 * can't drift apart. Each table row adds two sentences to the lyric, a lead-in and the scored
 * line, and one stretch of square wave to the take. All accessors share the one Song made on first
 * use.
 */
#include "devservice/content/RoadSong.h"

#include "devservice/content/ScoringFixture.h"
#include "devservice/content/SungWavWriter.h"

#include <algorithm>

namespace content {

namespace {

struct Line {
    uint32_t startMs;
    int16_t amplitude;
    int score;
    const char* text;
};

// The three loudness bands of the scorer: comfortable (mean level 8.0)
// scores 100, slightly quiet (5.91) 70, very loud (9.0) 30.
constexpr Line kRoadSongLines[] = {
    {4000, 10000, 100, "清晨出发"},  {12000, 900, 70, "路边的花"}, {20000, 31623, 30, "大声唱吧"},
    {28000, 10000, 100, "风在耳边"}, {36000, 900, 70, "轻轻地唱"}, {44000, 31623, 30, "一路向前"},
    {52000, 10000, 100, "到了终点"},
};
// Rows must stay far enough apart for lead-in, line and tail: the first sounds from 3000 to 7300
// ms, and the next lead-in starts at 11000.
constexpr uint32_t kLineMs = 3000;

struct Song {
    KdtxWriter::Body body;
    std::vector<int16_t> take;
    std::vector<RoadSong::Expectation> expectations;
};

const Song& song() {
    // Built once, even when threads race for it, and kept to the program's end, so the references
    // handed out stay valid.
    static const Song made = [] {
        Song s;
        s.body.referenceScale = 9.0;
        const size_t frames = size_t(RoadSong::kSeconds) * RoadSong::kSampleRate;
        // Two samples a frame, all silent at first; whatever no row covers stays silence.
        s.take.assign(frames * 2, 0);
        for (const Line& line : kRoadSongLines) {
            const uint32_t leadIn = line.startMs - RoadSong::kLeadInMs;
            s.body.sentences.push_back(
                ScoringFixture::SentenceAt(leadIn, line.startMs, line.amplitude, "啦啦"));
            s.body.sentences.push_back(
                ScoringFixture::SentenceAt(line.startMs, line.startMs + kLineMs, line.amplitude, line.text));
            // Read after both sentences are in, so it points at the scored line and not its
            // lead-in: 1 for the first row, 3 for the second, 13 for the last.
            s.expectations.push_back({static_cast<uint32_t>(s.body.sentences.size() - 1), line.score});
            // The first row fills frames 132300 to 321930, which is 3000 to 7300 ms. The end is
            // capped at the take's length so that the copy can't run past it.
            const size_t first = size_t(leadIn) * RoadSong::kSampleRate / 1000;
            const size_t last = std::min(frames, size_t(line.startMs + kLineMs + RoadSong::kTailMs) *
                                                     RoadSong::kSampleRate / 1000);
            std::vector<int16_t> wave;
            SungWavWriter::AppendSquareWave(wave, static_cast<int>(last - first), line.amplitude);
            // Frames are doubled into sample positions because left and right alternate.
            std::copy(wave.begin(), wave.end(), s.take.begin() + static_cast<long>(2 * first));
        }
        return s;
    }();
    return made;
}

} // namespace

const KdtxWriter::Body& RoadSong::Body() {
    return song().body;
}

const std::vector<int16_t>& RoadSong::Take() {
    return song().take;
}

const std::vector<RoadSong::Expectation>& RoadSong::Expectations() {
    return song().expectations;
}

bool RoadSong::WriteTake(const std::string& path, std::string& error) {
    return SungWavWriter::Write(path, Take(), kSampleRate, 2, error);
}

} // namespace content
