/*
 * Builds fixed lyric bodies for the LRC, LRCX and KDTX writers out of constants and loop indices,
 * so the same call gives the same content each time. Chinese text passes through EncodeGB18030,
 * while InvalidText goes in raw to keep its broken bytes. The LRC and LRCX text functions
 * serialize what the matching line builders return; the KDTX functions return bodies that the
 * caller still has to write.
 */
#include "devservice/content/FixtureLyrics.h"

#include "devservice/content/GB18030Text.h"

namespace content {

namespace {

// LrcLines wraps around with % 11, which must stay equal to the number of entries here.
const char* const kFixtureLines[] = {"你好",
                                     "我们一起唱",
                                     "Hello world",
                                     "",
                                     "月亮代表我的心",
                                     "轻轻的一个吻",
                                     "la la la",
                                     "深深的一段情",
                                     "你问我爱你有多深",
                                     "我爱你有几分",
                                     "最后一句"};

} // namespace

const std::string& FixtureLyrics::InvalidText() {
    // The hex escape ends at "t" because that is no hex digit; a letter from a to f there would be
    // read as part of it.
    static const std::string text = "bad\xFF\xFFtext";
    return text;
}

std::vector<LrcWriter::Line> FixtureLyrics::LrcLines(int count) {
    std::vector<LrcWriter::Line> lines;
    for (int i = 0; i < count; ++i) {
        LrcWriter::Line line;
        line.timesMs = {1000u + 2000u * static_cast<uint32_t>(i)};
        // Line 3 is empty: it ends line 2 and gives no sentence; line 6 is not GB18030.
        line.text = i == 6 ? InvalidText() : EncodeGB18030(kFixtureLines[i % 11]);
        lines.push_back(line);
    }
    return lines;
}

std::string FixtureLyrics::LrcText(int count) {
    return LrcWriter::Write(LrcLines(count), {"[ti:" + EncodeGB18030("测试") + "]", "[ar:Lyrano]"});
}

std::vector<LrcxWriter::Line> FixtureLyrics::LrcxLines() {
    std::vector<LrcxWriter::Line> lines(3);
    lines[0].startMs = 1000;
    lines[0].words = {LrcxWriter::WordAt(0, 400, EncodeGB18030("你")),
                      LrcxWriter::WordAt(400, 400, EncodeGB18030("好")),
                      LrcxWriter::WordAt(800, 1500, EncodeGB18030("啊"))};
    lines[1].startMs = 2000;
    lines[1].words = {LrcxWriter::WordAt(100, 500, "la "), LrcxWriter::WordAt(600, 500, InvalidText())};
    lines[2].startMs = 5000;
    lines[2].words = {LrcxWriter::WordAt(20, 10, EncodeGB18030("最后"))};
    return lines;
}

std::string FixtureLyrics::LrcxClearText() {
    return LrcxWriter::ClearText(LrcxLines());
}

KdtxWriter::Body FixtureLyrics::SmallKdtx() {
    KdtxWriter::Body body;
    body.referenceScale = 9.0;
    body.leadingLevel = 0.5;
    const char* const texts[] = {"你好", "一起唱", "la la", "最后"};
    for (uint32_t i = 0; i < 4; ++i) {
        KdtxWriter::Sentence sentence;
        // Sentences start at 1000, 4000, 7000 and 10000, each with a pause of 500 before the next.
        sentence.start = 1000 + 3000 * i;
        sentence.end = sentence.start + 2500;
        sentence.artistSpecData = {0.25 * i, 0.5, 0.75};
        sentence.text = EncodeGB18030(texts[i]);
        // EvenWords reads the start, end and text, so these must be set before the call. The
        // pitches come to 40, 48, 56 and 64.
        sentence.words = KdtxWriter::EvenWords(sentence, 2, 40 + 8 * i);
        for (uint32_t k = 0; k < 25; ++k)
            sentence.referenceLevels.push_back(0.8 + 0.001 * k + 0.01 * i);
        body.sentences.push_back(sentence);
    }
    return body;
}

KdtxWriter::Body FixtureLyrics::FiveMinuteKdtx() {
    KdtxWriter::Body body;
    body.referenceScale = 9.0;
    const std::string text = EncodeGB18030("我们一起唱歌吧啦");
    for (uint32_t i = 0; i < 60; ++i) {
        KdtxWriter::Sentence sentence;
        // Each sentence starts where the last one ends, and 60 times 5000 makes 300000 ms. The
        // first starts at 0, so the table gets no leading levels and holds just 60 * 50 = 3000
        // values.
        sentence.start = 5000 * i;
        sentence.end = sentence.start + 5000;
        for (int k = 0; k < 20; ++k)
            sentence.artistSpecData.push_back(0.01 * k + i);
        sentence.text = text;
        sentence.words = KdtxWriter::EvenWords(sentence, 8, 40 + i % 30);
        for (uint32_t k = 0; k < 50; ++k)
            sentence.referenceLevels.push_back(0.7 + 0.002 * ((i + k) % 50));
        body.sentences.push_back(sentence);
    }
    return body;
}

} // namespace content
