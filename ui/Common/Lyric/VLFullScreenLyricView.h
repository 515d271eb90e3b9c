#pragma once

#include "ui/Common/Lyric/VLLyricView.h"

#include "base/Core/LyricParser/LyricRecords.h"

#include <array>
#include <cstdint>
#include <memory>

class NSTimer;
class VLLyricLabel;

// Seven stacked lyric lines with the sung sentence in the middle, rolling up
// one line per sentence. Word-timed lyrics fill the middle line as it is sung
// (the word mode); line-timed lyrics slide it (the sentence mode).
class VLFullScreenLyricView : public VLLyricView {
public:
    explicit VLFullScreenLyricView(CGRect frame = CGRectZero);
    ~VLFullScreenLyricView() override;

    void SetLyricInfo(std::weak_ptr<CLyricInfo> lyric) override;
    void SetMedia(std::weak_ptr<CMediaInterface> media) override;
    void StartRefresh() override;
    void StopRefresh() override;
    void onRefreshLyric();

    // Lines 1 to 7, top to bottom, in their present order.
    const std::shared_ptr<VLLyricLabel>& line(int number) const { return m_lines[number - 1]; }
    bool isWordByWordLyric() const { return m_isWordByWorkLyric; }
    bool isRefreshing() const { return m_timer != nullptr; }
    int32_t sentenceID() const { return m_sentenceID; }

    static constexpr double kLineHeight = 30;

private:
    struct RollFlags {
        bool scrolling = false; // a roll animation is under way
        bool scrolled = false;  // the stack has rolled for the sentence in m_sentenceID
    };
    // Shared by every full-screen view: one pair per mode.
    static RollFlags& flags(bool wordMode);

    void drawWordByWordLyric(CLyricInfo& lyric, uint32_t t);
    void drawSentenceLyric(CLyricInfo& lyric, uint32_t t);
    bool readPosition(CLyricInfo& lyric, uint32_t t, LyricPositionInfo* position);
    void roll(double duration, int newMiddleType);
    void fillLine(int number, CLyricInfo& lyric, int64_t sentenceIndex);

    std::shared_ptr<NSTimer> m_timer;
    int32_t m_sentenceID = -1;
    std::weak_ptr<CLyricInfo> m_pLyricInfo;
    std::weak_ptr<CMediaInterface> m_pMediaInterface;
    std::array<std::shared_ptr<VLLyricLabel>, 7> m_lines;
    bool m_isWordByWorkLyric = true;
};
