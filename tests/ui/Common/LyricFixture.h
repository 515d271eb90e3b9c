#pragma once

#include "base/Core/LyricParser/CLyricInfo.h"
#include "devservice/content/KdtxWriter.h"
#include "media/Core/MediaInterface/CMediaInterface.h"

#include <memory>
#include <string>
#include <vector>

// A recorder or player as the lyric views see it: the test sets the play time
// and the level, and can see whether the view asked for them.
class ScriptedMedia : public CMediaInterface {
public:
    uint32_t GetCurrentTime() override {
        ++timeAsked;
        return time;
    }
    uint32_t GetSingVolume() override {
        ++levelAsked;
        return level;
    }

    uint32_t time = 0;
    uint32_t level = 0;
    int timeAsked = 0;
    int levelAsked = 0;
};

namespace lyric_fixture {

// A KDTX sentence from start to end (ms) whose text is split into words of one
// character each, all at the given pitch, spread evenly over its time.
inline content::KdtxWriter::Sentence sentence(uint32_t start, uint32_t end, const std::string& text,
                                              uint32_t pitch = 50) {
    content::KdtxWriter::Sentence s;
    s.start = start;
    s.end = end;
    s.text = text;
    s.artistSpecData = {1, 2, 3, 4};
    s.referenceLevels.assign((end - start) / 100, 0.5);
    const uint32_t count = std::max<uint32_t>(1, static_cast<uint32_t>(text.size()));
    s.words = content::KdtxWriter::EvenWords(s, count, pitch);
    return s;
}

// Word times of KDTX lyrics are in units of 100 ms.
inline content::KdtxWriter::Word word(uint32_t textLength, uint32_t startMs, uint32_t endMs, uint32_t pitch) {
    return {textLength, startMs / 100, endMs / 100, pitch};
}

inline std::shared_ptr<CLyricInfo> kdtx(const std::vector<content::KdtxWriter::Sentence>& sentences,
                                        double referenceScale = 9) {
    content::KdtxWriter::Body body;
    body.sentences = sentences;
    body.referenceScale = referenceScale;
    auto bytes = content::KdtxWriter::Write(body);
    auto lyric = std::make_shared<CLyricInfo>(true);
    lyric->LoadFromMemory(bytes.data(), static_cast<uint32_t>(bytes.size()));
    return lyric;
}

} // namespace lyric_fixture
