// The lyric store on any bytes: the first byte chooses a bare KDTX body (odd)
// or the container (even); then every query runs over the whole time range.
#include "base/Core/LyricParser/CLrcxLyricParser.h"
#include "base/Core/LyricParser/CLyricInfo.h"

#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition) {
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    CLrcxLyricParser::Instance().SetKey("k7Zq!2x");
    CLyricInfo lyric((data[0] & 1) != 0);
    lyric.LoadFromMemory(data + 1, static_cast<uint32_t>(size - 1));
    lyric.GetLyricType();
    const uint32_t count = lyric.GetSentenceCount();
    const SentenceInfo* last = count ? lyric.GetSentence(count - 1) : nullptr;
    const uint64_t end = last ? uint64_t(last->end) + 3000 : 10000;
    const uint64_t step = end / 200 + 1;
    for (uint64_t time = 0; time <= end && time <= UINT32_MAX; time += step) {
        const uint32_t t = static_cast<uint32_t>(time);
        LyricPositionInfo position;
        if (lyric.GetPositionInfo(t, &position)) {
            check(position.pCurrentSentenceInfo != nullptr);
            check(position.fCurrentPercent >= 0 && position.fCurrentPercent <= 1);
            lyric.GetCountDownStage(t, position);
        }
        LyricDrawWindow window;
        lyric.GetDrawWindow(t, 320, &window);
    }
    for (uint32_t i = 0; i < count && i < 50; ++i) {
        SentencePitchData data;
        check(lyric.GetSentenceInfo(i, &data));
    }
    lyric.GetMinPitch();
    lyric.GetMaxPitch();
    return 0;
}
