/*
 * Checks the video parts one by one and then together: colour looks, the synthetic camera, the
 * camera wrapper, and the writing and reading of movies. The synthetic pattern ties them together,
 * since each picture carries its frame number as a barcode and a timestamp of n/30 seconds. A
 * picture can therefore be recognised after a pause or after encoding and decoding, which shows
 * lost, repeated or reordered frames.
 */
#include "platform/media/MovieFrameReader.h"
#include "platform/media/MovieWriter.h"
#include "platform/media/SyntheticCameraSource.h"
#include "platform/media/VideoCamera.h"
#include "platform/media/VideoLook.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

using platform::MovieFrameReader;
using platform::MovieWriter;
using platform::SyntheticCameraSource;
using platform::VideoCamera;
using platform::VideoFrame;
using platform::VideoLook;

namespace {

// Every picture of a movie, decoded back.
std::vector<VideoFrame> decodeAll(const std::string& path) {
    // A movie that does not open fails the expectation and yields an empty list, so callers
    // compare the count before they index into it.
    std::string error;
    auto reader = MovieFrameReader::open(path, error);
    EXPECT_NE(reader, nullptr) << error;
    std::vector<VideoFrame> frames;
    VideoFrame frame;
    while (reader && reader->readFrame(frame))
        frames.push_back(std::move(frame));
    return frames;
}

// Without a colour the pattern with marker and barcode is drawn; given one, the picture carries no
// readable barcode.
std::shared_ptr<const VideoFrame> patternFrame(int64_t n) {
    return std::make_shared<const VideoFrame>(SyntheticCameraSource::drawPattern(n, std::nullopt));
}

} // namespace

TEST(VideoLook, eachModelMapsColoursAsItsTableSays) {
    struct Case {
        int model;
        std::array<uint8_t, 3> rgbIn;
        std::array<uint8_t, 3> rgbOut;
    };
    const Case cases[] = {
        {0, {12, 130, 250}, {12, 130, 250}},
        // The blue curve: 1.0 to 0.75, 0.5 to 0.5, 0 to 0; red and green kept.
        {2, {10, 200, 255}, {10, 200, 191}},
        {2, {255, 0, 128}, {255, 0, 128}},
        {2, {90, 90, 0}, {90, 90, 0}},
        // Rec. 601 luma of pure red, green and blue.
        {4, {255, 0, 0}, {76, 76, 76}},
        {4, {0, 255, 0}, {150, 150, 150}},
        {4, {0, 0, 255}, {29, 29, 29}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        auto look = VideoLook::make(c.model);
        ASSERT_NE(look, nullptr);
        auto out = look->mapRgb(c.rgbIn[0], c.rgbIn[1], c.rgbIn[2]);
        // One step of tolerance covers rounding: 255 × 0.75 is 191.25, and pure green gives 0.587
        // × 255 = 149.7.
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(out[i], c.rgbOut[i], 1) << "channel " << i;
    }
    EXPECT_EQ(VideoLook::make(7), nullptr);
    EXPECT_EQ(VideoLook::make(-1), nullptr);
    // The two table looks really change the picture, each its own way.
    auto soft = VideoLook::make(1)->mapRgb(40, 128, 200);
    auto cool = VideoLook::make(3)->mapRgb(40, 128, 200);
    EXPECT_GT(soft[0], 40);
    EXPECT_GT(soft[1], 128);
    EXPECT_LT(cool[0], 40);
    EXPECT_GT(cool[2], 200);
}

TEST(VideoLook, theToneCurveNeverOvershootsBetweenItsPoints) {
    // A natural cubic spline through these would rise above 0.8 and fall again.
    auto table = VideoLook::toneCurve({{0, 0}, {0.1, 0.8}, {0.5, 0.8}, {1, 1}});
    // Sorted entries mean that the curve never falls, which an overshoot followed by a return to
    // 0.8 would break.
    EXPECT_TRUE(std::is_sorted(table.begin(), table.end()));
    EXPECT_EQ(table[0], 0);
    EXPECT_EQ(table[255], 255);
    // Entry 51 stands for 51/255 = 0.2, on the flat stretch from 0.1 to 0.5, so it is 0.8 × 255 =
    // 204. Entry 100, about 0.39, lies on the same stretch.
    EXPECT_EQ(table[51], 204);
    EXPECT_EQ(table[100], table[51]);
}

TEST(VideoLook, applyChangesEveryPixelAndKeepsAlpha) {
    // The colour is given as blue, green, red, alpha. Three unequal channels make sure that the
    // grey found below comes from the look.
    VideoFrame frame = SyntheticCameraSource::drawPattern(0, std::array<uint8_t, 4>{255, 10, 20, 255});
    VideoLook::make(4)->apply(frame);
    // The last row and column are among the samples, so a loop that stops one short is noticed.
    for (int y : {0, 320, 639})
        for (int x : {0, 240, 479}) {
            const uint8_t* p = frame.pixel(x, y);
            EXPECT_EQ(p[0], p[1]);
            EXPECT_EQ(p[1], p[2]);
            EXPECT_EQ(p[3], 255);
        }
}

TEST(SyntheticCamera, thePatternCarriesTheMarkerAndTheFrameNumber) {
    // 40000 needs sixteen bits, more than a signed 16-bit number holds, so the barcode's upper
    // bits are tried as well.
    for (int64_t n : {0, 1, 599, 40000}) {
        VideoFrame frame = SyntheticCameraSource::drawPattern(n, std::nullopt);
        EXPECT_EQ(frame.width, 480);
        EXPECT_EQ(frame.height, 640);
        EXPECT_EQ(SyntheticCameraSource::readBarcode(frame), n);
        EXPECT_DOUBLE_EQ(frame.timestamp, n / 30.0);
    }
    VideoFrame frame = SyntheticCameraSource::drawPattern(0, std::nullopt);
    EXPECT_EQ(frame.pixel(80, 100)[0], 0);     // marker, upper left
    EXPECT_EQ(frame.pixel(400, 100)[0], 255);  // the blue bar on the right
    // A flat grey picture has no barcode to read, which must give -1 and not some frame number.
    EXPECT_EQ(SyntheticCameraSource::readBarcode(
                  SyntheticCameraSource::drawPattern(3, std::array<uint8_t, 4>{128, 128, 128, 255})),
              -1);
}

TEST(VideoCameraTest, pausedTimeIsLeftOutOfTheTimestamps) {
    auto source = std::make_shared<SyntheticCameraSource>(SyntheticCameraSource::Options{true, {}});
    // The maker is shared by all cameras of the process. It is put back below, or later tests
    // would open this hand-stepped source.
    VideoCamera::setSourceMaker([source] { return source; });
    VideoCamera camera;
    std::vector<std::pair<int, double>> seen;
    camera.setTarget([&](VideoFrame&& f) { seen.emplace_back(SyntheticCameraSource::readBarcode(f), f.timestamp); });
    ASSERT_TRUE(camera.start());
    source->step(3);
    camera.pause();
    source->step(5);
    camera.resume();
    source->step(2);
    camera.stop();
    source->step(4); // a stopped camera gives nothing
    VideoCamera::setSourceMaker(nullptr);
    ASSERT_EQ(seen.size(), 5u);
    // The source goes on counting while the camera is paused, so numbers 3 to 7 are lost and the
    // fourth picture seen is number 8. Its timestamp is still 3/30, as if the pause had taken no
    // time.
    const int numbers[] = {0, 1, 2, 8, 9};
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].first, numbers[i]);
        EXPECT_NEAR(seen[i].second, i / 30.0, 1e-9);
    }
}

TEST(VideoCameraTest, aCameraThatDoesNotOpenFallsBackToTheSyntheticOneWithALoggedLine) {
    std::string note;
    auto source = VideoCamera::openDefaultSource("/dev/no-such-camera", note);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->name(), "synthetic camera");
    EXPECT_NE(note.find("/dev/no-such-camera"), std::string::npos) << note;
    EXPECT_NE(note.find("synthetic"), std::string::npos) << note;

    // The default camera: the device when it opens, else the synthetic one paced in real time.
    VideoCamera camera;
    int frames = 0;
    camera.setTarget([&](VideoFrame&&) { ++frames; });
    ASSERT_TRUE(camera.start());
    // At 30 pictures a second about six would fit in this time; a single one is enough, so a slow
    // machine does not fail the test.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    camera.stop();
    EXPECT_GT(frames, 0);
}

TEST(MovieWriterTest, framesComeBackInOrderAsH264AtTheirPlaces) {
    testing_support::TempHome home;
    const std::string path = home.path() + "/take.mp4";
    MovieWriter writer;
    std::string error;
    // Odd sizes are made even for the encoder.
    ASSERT_TRUE(writer.open(path, 481, 641, error)) << error;
    // Waiting after each picture keeps the queue from filling up. The one drop counted below can
    // then only come from the repeated picture.
    for (int n = 0; n < 45; ++n) {
        ASSERT_TRUE(writer.appendFrame(patternFrame(n)));
        writer.waitUntilIdle();
    }
    // A frame that would take the place of the last one is left out.
    EXPECT_TRUE(writer.appendFrame(patternFrame(44)));
    ASSERT_TRUE(writer.finish()) << writer.error();
    EXPECT_EQ(writer.framesWritten(), 45);
    // The repeated picture has the timestamp 44/30 of the last one. Leaving it out is no failure,
    // so appendFrame returned true and only this counter shows it.
    EXPECT_EQ(writer.framesDropped(), 1);
    EXPECT_FALSE(writer.appendFrame(patternFrame(45)));

    auto reader = MovieFrameReader::open(path, error);
    ASSERT_NE(reader, nullptr) << error;
    EXPECT_EQ(reader->codecName(), "h264");
    EXPECT_EQ(reader->width(), 480);
    EXPECT_EQ(reader->height(), 640);
    EXPECT_FALSE(reader->hasAudio());
    // 45 pictures at 30 a second last 1.5 seconds; the tolerance is slightly more than the length
    // of one picture.
    EXPECT_NEAR(reader->duration(), 1.5, 0.04);
    std::vector<VideoFrame> frames = decodeAll(path);
    ASSERT_EQ(frames.size(), 45u);
    for (int n = 0; n < 45; ++n) {
        EXPECT_EQ(SyntheticCameraSource::readBarcode(frames[n]), n);
        EXPECT_NEAR(frames[n].timestamp, n / 30.0, 1e-6);
    }
}

TEST(MovieWriterTest, aFullQueueDropsAndCountsFramesInsteadOfWaiting) {
    testing_support::TempHome home;
    MovieWriter writer;
    std::string error;
    ASSERT_TRUE(writer.open(home.path() + "/burst.mp4", 480, 640, error)) << error;
    // Small frames made beforehand come faster than any encoder takes them.
    std::vector<std::shared_ptr<const VideoFrame>> burst;
    // The pictures are made before any is appended, so the loop below spends its time only on
    // handing them over.
    for (int n = 0; n < 200; ++n) {
        auto frame = std::make_shared<VideoFrame>(64, 64);
        frame->timestamp = n / 30.0;
        burst.push_back(frame);
    }
    int accepted = 0;
    for (const auto& frame : burst)
        accepted += writer.appendFrame(frame) ? 1 : 0;
    ASSERT_TRUE(writer.finish());
    EXPECT_LT(accepted, 200);
    // Every picture is accounted for: those accepted are written, the others are counted as
    // dropped, and together they make 200.
    EXPECT_EQ(writer.framesWritten(), accepted);
    EXPECT_EQ(writer.framesDropped(), 200 - accepted);
    EXPECT_EQ(decodeAll(home.path() + "/burst.mp4").size(), static_cast<size_t>(accepted));
}

TEST(MovieWriterTest, badPlacesAndBadFilesGiveErrors) {
    testing_support::TempHome home;
    MovieWriter writer;
    std::string error;
    EXPECT_FALSE(writer.open(home.path() + "/missing/dir/take.mp4", 480, 640, error));
    EXPECT_NE(error.find("cannot create"), std::string::npos) << error;
    // A writer whose open failed must refuse pictures and finishing instead of acting as if a
    // movie were under way.
    EXPECT_FALSE(writer.appendFrame(patternFrame(0)));
    EXPECT_FALSE(writer.finish());

    const std::string junk = home.path() + "/junk.mp4";
    FILE* f = std::fopen(junk.c_str(), "wb");
    // Text that resembles the beginning of an MP4 without being one: opening must give null, just
    // as for a file that does not exist.
    std::fputs("ftypisom but nothing else", f);
    std::fclose(f);
    EXPECT_EQ(MovieFrameReader::open(junk, error), nullptr);
    EXPECT_EQ(MovieFrameReader::open(home.path() + "/none.mp4", error), nullptr);
    EXPECT_FALSE(error.empty());
}
