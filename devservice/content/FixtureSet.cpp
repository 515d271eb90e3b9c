/*
 * Produces the whole fixture folder in one call: the lyric bodies are built in memory, most are
 * wrapped in a container, and the files are then written one after another. The files of a
 * container and bare pair share the same body bytes, so a reader can be checked for equal results
 * on both. The folder must already exist, since opening a file does not create it.
 */
#include "devservice/content/FixtureSet.h"

#include "devservice/content/FixtureLyrics.h"
#include "devservice/content/LyricContainerWriter.h"
#include "devservice/content/ScoringFixture.h"
#include "devservice/content/SungWavWriter.h"

#include <cstdio>
#include <memory>

namespace content {

namespace {

// Copies by size, so zero bytes in the text survive.
std::vector<uint8_t> bytesOf(const std::string& text) {
    return {text.begin(), text.end()};
}

} // namespace

bool FixtureSet::WriteFile(const std::string& path, const std::vector<unsigned char>& bytes,
                           std::string& error) {
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
    // The flush brings out errors of buffered data, such as a full disk, while they can still be
    // reported; the result of fclose in the deleter is lost. Empty input succeeds and leaves an
    // empty file.
    if (!file || std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size() ||
        std::fflush(file.get()) != 0) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

bool FixtureSet::WriteAll(const std::string& folder, const std::string& lrcxKey, std::string& error) {
    // Checked before anything is written, so an empty key leaves the folder untouched.
    if (lrcxKey.empty()) {
        error = "an LRCX key is needed";
        return false;
    }
    using Writer = LyricContainerWriter;
    const std::vector<uint8_t> kdtx = KdtxWriter::Write(FixtureLyrics::SmallKdtx());
    const std::vector<uint8_t> longKdtx = KdtxWriter::Write(FixtureLyrics::FiveMinuteKdtx());
    const std::string lrcx = LrcxWriter::Scramble(FixtureLyrics::LrcxClearText(), lrcxKey);
    const ScoringFixture scoring;
    const std::string base = folder + "/";
    // The && chain stops at the first failure, with error describing that file. Files written
    // before it stay in the folder.
    return WriteFile(base + kLrc10, Writer::Write(Writer::kLrc, bytesOf(FixtureLyrics::LrcText(10))),
                     error) &&
           WriteFile(base + kLrc9, Writer::Write(Writer::kLrc, bytesOf(FixtureLyrics::LrcText(9))), error) &&
           WriteFile(base + kLrcx, Writer::Write(Writer::kLrcx, bytesOf(lrcx)), error) &&
           WriteFile(base + kKdtx, Writer::Write(Writer::kKdtx, kdtx), error) &&
           WriteFile(base + kKdtxBare, kdtx, error) &&
           WriteFile(base + kScoringLyric, Writer::Write(Writer::kKdtx, KdtxWriter::Write(scoring.Body())),
                     error) &&
           SungWavWriter::Write(base + kScoringTake, scoring.Take(), ScoringFixture::kSampleRate, 2, error) &&
           WriteFile(base + kFiveMinutes, Writer::Write(Writer::kKdtx, longKdtx), error) &&
           WriteFile(base + kFiveMinutesBare, longKdtx, error);
}

} // namespace content
