#include "platform/audio/AudioTestSupport.h"

#include "devservice/content/WorkMediaWriter.h"
#include "platform/media/MovieFrameReader.h"

#include <gtest/gtest.h>

namespace {

class H264StreamEncoderTest : public audio_test::AudioTest {};

// The encoder's statistics (frame types, quantisers, bit rates) are no concern
// of whoever runs the program: a movie written in a process that touched no
// other FFmpeg part first leaves standard error alone, and plays back whole.
TEST_F(H264StreamEncoderTest, writingAMovieLeavesStandardErrorAlone) {
    const std::string movie = path("movie.mp4");
    std::string error;
    testing::internal::CaptureStderr();
    const bool written = content::WorkMediaWriter::writeMovie(movie, 1, error);
    const std::string said = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(written) << error;
    EXPECT_EQ(said, "");

    auto reader = platform::MovieFrameReader::open(movie, error);
    ASSERT_TRUE(reader) << error;
    EXPECT_EQ(reader->codecName(), "h264");
    EXPECT_EQ(reader->width(), content::WorkMediaWriter::kMovieWidth);
    platform::VideoFrame frame;
    int frames = 0;
    while (reader->readFrame(frame))
        ++frames;
    EXPECT_EQ(frames, 30);
}

} // namespace
