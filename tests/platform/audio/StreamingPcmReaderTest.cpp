#include "platform/audio/AudioTestSupport.h"

#include "platform/audio/StreamingPcmReader.h"

#include <chrono>
#include <future>

using namespace audio_test;
using platform::StreamingPcmReader;

namespace {

class StreamingPcmReaderTest : public AudioTest {};

// A wait for more than the ring can hold ends once the decoder rests: it
// writes a block only while a whole block is free, so a ring whose capacity
// is no multiple of the block stops short of full.
TEST_F(StreamingPcmReaderTest, waitUntilBufferedEndsWithWhatTheRingCanHold) {
    const Frames file = rampFrames(30000);
    writeWav(path("long.wav"), file);
    struct Case {
        size_t ringFrames;
        size_t blockFrames;
        size_t asked;
        size_t atLeast; // frames buffered once the wait has ended
    } cases[] = {
        {4000, 1024, 4000, 2977},   // three blocks fit, the fourth does not
        {4000, 1024, 100000, 2977}, // asked for more than the whole ring
        {4096, 1024, 4096, 4096},   // whole blocks fill it to the brim
        {4096, 3000, 4096, 1097},   // one block, then less than a block free
        {2048, 2048, 5000, 1},      // a block as large as the ring
        {8192, 1024, 500, 500},     // a wait for less than the ring holds
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ringFrames << " frames in blocks of " << c.blockFrames
                                        << ", asked for " << c.asked);
        std::string error;
        auto reader = StreamingPcmReader::open(path("long.wav"), error, {c.ringFrames, c.blockFrames});
        ASSERT_TRUE(reader) << error;
        reader->start(0);
        auto waited = std::async(std::launch::async, [&] { reader->waitUntilBuffered(c.asked); });
        // A wait that never ends is let go by stopping the reader, so the
        // failure shows without holding up the other cases.
        if (waited.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
            ADD_FAILURE() << "the wait did not end";
            reader->stop();
            waited.get();
            continue;
        }
        EXPECT_TRUE(reader->canRead(c.atLeast));
        Frames got(c.atLeast * 2);
        ASSERT_EQ(reader->read(got.data(), c.atLeast), c.atLeast);
        EXPECT_TRUE(std::equal(got.begin(), got.end(), file.begin()));
        EXPECT_EQ(reader->underruns(), 0u);
    }
}

// Without a thread of its own the reader decodes only inside a wait, on the
// waiting thread: each wait leaves what it asked for, and the frames come in
// order to the end of the file.
TEST_F(StreamingPcmReaderTest, withoutADecoderThreadAWaitDecodesWhatItWaitsFor) {
    const Frames file = rampFrames(10000);
    writeWav(path("ramp.wav"), file);
    std::string error;
    auto reader = StreamingPcmReader::open(path("ramp.wav"), error, {4096, 1000, false});
    ASSERT_TRUE(reader) << error;
    reader->start(0);
    EXPECT_FALSE(reader->canRead(1)); // nothing decodes ahead by itself
    Frames got;
    Frames piece(1500 * 2);
    while (!reader->isFinished()) {
        reader->waitUntilBuffered(1500);
        const size_t n = reader->read(piece.data(), 1500);
        ASSERT_TRUE(n == 1500 || got.size() / 2 + n == 10000) << n << " frames after " << got.size() / 2;
        got.insert(got.end(), piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(n * 2));
    }
    EXPECT_EQ(got, file);
    EXPECT_EQ(reader->underruns(), 0u);
}

} // namespace
