/*
 * Checks how the preview shows camera pictures handed over by another thread, and which time
 * ranges a composition track accepts. The preview part draws in a test window and reads colours
 * back at chosen points; the track part needs no window and works through a table of ranges.
 */
#include "platform/media/AVMutableCompositionTrack.h"
#include "platform/media/SyntheticCameraSource.h"
#include "platform/media/VideoPreviewView.h"
#include "platform/ui/UiTest.h"

#include <thread>

using platform::SyntheticCameraSource;
using platform::VideoFrame;
using platform::VideoPreviewView;

namespace {

// Takes blue, green, red in the order of the picture's bytes, so flat(0, 0, 255) is red.
std::shared_ptr<const VideoFrame> flat(uint8_t b, uint8_t g, uint8_t r) {
    return std::make_shared<const VideoFrame>(
        SyntheticCameraSource::drawPattern(0, std::array<uint8_t, 4>{b, g, r, 255}));
}

class VideoPreviewViewTest : public UiTest {};

} // namespace

TEST_F(VideoPreviewViewTest, theLatestFrameWinsAndFillsTheViewCropped) {
    // A square view over a 3:4 picture: the picture's top and bottom eighths are cut off.
    auto view = std::make_shared<VideoPreviewView>(CGRectMake(0, 0, 120, 120));
    window->addSubview(view);
    std::thread camera([&] {
        view->enqueueFrame(flat(0, 0, 255));
        view->enqueueFrame(std::make_shared<const VideoFrame>(SyntheticCameraSource::drawPattern(0, std::nullopt)));
    });
    // Both pictures are handed over before the main loop runs, so the red one has been replaced by
    // the time the view shows anything and only one picture counts as shown.
    camera.join();
    platform::RunLoop::main().runPending();
    EXPECT_EQ(view->framesShown(), 1u);
    // 480 pixels across become 120 points: the marker (x 40…120, y 60…140 of
    // 640, less the 80 cut at the top) lies at x 10…30, y 0…15.
    expectColor(at(20, 5), kBlack, 40);
    // Four picture pixels make one point, and 80 rows are cut at the top: point (5, 60) is pixel
    // (20, 320), point (110, 60) is pixel (440, 320).
    expectColor(at(5, 60), kWhite, 40);
    expectColor(at(110, 60), kBlack, 40);
}

TEST(CompositionTrack, anInsertionOutsideTheSourceTrackFailsAndChangesNothing) {
    platform::AVAssetTrack movie{"take.mp4", 0, platform::AVMediaType::Video, 2.0, {480, 640}};
    platform::AVMutableCompositionTrack track(platform::AVMediaType::Video);
    std::string error;
    struct Case {
        platform::CMTimeRange range;
        double at;
        bool fits;
    };
    // A range is a start and a duration within a source of 2.0 seconds. {0.5, 1.0} ends at 1.5 and
    // fits; {1.5, 0.6} ends at 2.1 and does not. A negative start and an empty range are refused
    // too.
    const Case cases[] = {{{0, 2.0}, 0, true}, {{0.5, 1.0}, 0, true}, {{0, 2.1}, 0, false},
                          {{-0.1, 1.0}, 0, false}, {{1.5, 0.6}, 0, false}, {{0, 0}, 0, false}};
    for (const Case& c : cases) {
        // A new track for each case, so a segment found afterwards can only come from this
        // insertion.
        platform::AVMutableCompositionTrack fresh(platform::AVMediaType::Video);
        EXPECT_EQ(fresh.insertTimeRange(c.range, movie, c.at, error), c.fits)
            << c.range.start << " + " << c.range.duration;
        EXPECT_EQ(fresh.segment().has_value(), c.fits);
    }
    platform::AVAssetTrack sound{"take.m4a", 0, platform::AVMediaType::Audio, 3.0, {}};
    // The range fits the sound's 3 seconds; it is the media type that does not match the video
    // track.
    EXPECT_FALSE(track.insertTimeRange({0, 1}, sound, 0, error));
    EXPECT_FALSE(error.empty());
}
