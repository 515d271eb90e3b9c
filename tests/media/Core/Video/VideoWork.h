/*
 * Makes a playable work out of nothing but generated pictures and samples. The movie and the sound
 * are each written and closed before the merge reads them, and the merge's answer is awaited on
 * the main run loop. A failed step is recorded as a test expectation.
 */
#pragma once

#include "media/Core/Video/VLVideoMerge.h"
#include "platform/foundation/RunLoop.h"
#include "platform/media/M4aFileWriter.h"
#include "platform/media/MovieWriter.h"
#include "platform/media/SyntheticCameraSource.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

// A saved video work in dir: `frames` of the camera pattern (30 a second)
// merged with as long a sound, as the saver leaves it. Gives its path.
inline std::string makeVideoWork(const std::string& dir, int frames) {
    std::string movie = dir + "/take.mp4", sound = dir + "/take.m4a", work = dir + "/work.mp4";
    platform::MovieWriter writer;
    std::string error;
    EXPECT_TRUE(writer.open(movie, 480, 640, error)) << error;
    for (int n = 0; n < frames; ++n) {
        writer.appendFrame(std::make_shared<const platform::VideoFrame>(
            platform::SyntheticCameraSource::drawPattern(n, std::nullopt)));
        writer.waitUntilIdle();
    }
    writer.finish();
    auto m4a = platform::M4aFileWriter::create(sound, 44100, 2, 48000, error);
    // In 64 bits and multiplied first: 30 frames give 30 * 44100 / 30 = 44100 sound frames, one
    // second.
    const int64_t soundFrames = int64_t(frames) * 44100 / 30;
    // Two interleaved channels need two samples for each sound frame.
    std::vector<int16_t> pcm(size_t(soundFrames) * 2, 3000);
    m4a->write(pcm.data(), soundFrames);
    m4a->close();
    // -1 stands for no answer yet; the callback turns it into 0 or 1, which ends the wait.
    std::atomic<int> saved{-1};
    VLVideoMerge::mergeAVFile(sound, movie, work, 0, [&](bool ok) { saved = ok; });
    EXPECT_TRUE(platform::RunLoop::main().runUntil([&] { return saved >= 0; }, 120));
    platform::RunLoop::main().runPending();
    EXPECT_EQ(saved, 1);
    return work;
}
