#include "UiTest.h"
#include "WholeDraw.h"

#include "platform/ui/Compositor.h"
#include "platform/ui/UILabel.h"

#include <cmath>
#include <functional>
#include <string>

namespace {

// While a sheet slides and a dimming layer fades over a still screen, the
// frames put back the screen's pixels kept from below them instead of
// drawing it again, and show exactly what drawing every layer shows.
class KeptBackdropTest : public UiTest {
protected:
    static constexpr int kFrames = 24;

    void SetUp() override {
        UiTest::SetUp();
        room = coloredView(window->bounds(), UIColor::colorWithRed(0.3, 0.5, 0.7, 1));
        counted = std::make_shared<CountingLayer>();
        counted->setFrame(CGRectMake(20, 300, 300, 300));
        counted->setBackgroundColor(UIColor::greenColor());
        room->layer()->addSublayer(counted);
        spot = coloredView(CGRectMake(40, 80, 120, 60), UIColor::colorWithRed(1, 0.6, 0.1, 1));
        room->addSubview(spot);
        label = std::make_shared<UILabel>(CGRectMake(20, 160, 300, 30));
        label->setText("今晚的歌 Tonight");
        room->addSubview(label);
        window->addSubview(room);
        advance(0.1);
    }

    // A card over the room: a black layer fading to 0.3 and a sheet sliding up.
    void showCard(UIColor sheetColor) {
        card = std::make_shared<UIView>(window->bounds());
        dim = coloredView(window->bounds(), UIColor::blackColor());
        dim->setAlpha(0);
        card->addSubview(dim);
        sheet = coloredView(CGRectMake(0, 667, 375, 190), sheetColor);
        sheet->addSubview(coloredView(CGRectMake(15.5, 15.25, 56, 56), UIColor::whiteColor()));
        card->addSubview(sheet);
        window->addSubview(card);
        UIView::animateWithDuration(0.35, [dim = dim, sheet = sheet] {
            dim->setAlpha(0.3);
            sheet->setFrame(CGRectMake(0, 477, 375, 190));
        });
    }

    // Frames on the clock, each against every layer drawn; during(step) runs before step's frame.
    void expectFramesAsAWholeDrawShows(const std::function<void(int)>& during, int frames = kFrames) {
        for (int step = 0; step < frames; ++step) {
            SCOPED_TRACE("frame " + std::to_string(step));
            during(step);
            // Just past the clock's next frame.
            const double tick = platform::Compositor::kFrameInterval;
            advance((std::floor(clock->now() / tick + 1e-9) + 1) * tick + 1e-9 - clock->now());
            const auto shown = screenWordsOf(*host->frame());
            const int draws = counted->draws;
            expectSamePixels(shown, drawnWhole());
            counted->draws = draws;
        }
    }

    std::shared_ptr<UIView> room;
    std::shared_ptr<CountingLayer> counted;
    std::shared_ptr<UIView> spot;
    std::shared_ptr<UILabel> label;
    std::shared_ptr<UIView> card;
    std::shared_ptr<UIView> dim;
    std::shared_ptr<UIView> sheet;
    std::shared_ptr<UIWindow> above;
};

TEST_F(KeptBackdropTest, aStillScreenBelowASlidingSheetIsDrawnOnceAndPutBack) {
    showCard(UIColor::colorWithWhite(0.1, 0.6));
    const int before = counted->draws;
    expectFramesAsAWholeDrawShows([](int) {});
    // The frame that shows the card, the next one and the one keeping the pixels.
    EXPECT_LE(counted->draws - before, 3);
}

TEST_F(KeptBackdropTest, changesBelowTheSlidingSheetAreDrawn) {
    struct Case {
        const char* name;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"a colour", [this] { room->setBackgroundColor(UIColor::colorWithRed(0.5, 0.2, 0.6, 1)); }},
        {"a text", [this] { label->setText("下一首 Next"); }},
        {"a view moved", [this] { spot->setFrame(CGRectMake(200, 90, 120, 60)); }},
        {"a view hidden", [this] { spot->setHidden(true); }},
        {"a view removed", [this] { spot->removeFromSuperview(); }},
        {"a layer redrawn", [this] { counted->setNeedsDisplay(); }},
        {"a view added", [this] { room->addSubview(coloredView(CGRectMake(60, 200, 90, 90), UIColor::redColor())); }},
        {"a window above all", [this] {
             above = std::make_shared<UIWindow>(CGRectMake(0, 0, 375, 100));
             above->setWindowLevel(5);
             above->setBackgroundColor(UIColor::yellowColor());
             above->setHidden(false);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (card)
            card->removeFromSuperview();
        advance(0.5);
        showCard(UIColor::colorWithWhite(0.1, 0.6));
        const int before = counted->draws;
        // The pixels are kept on the third frame and put back from the fourth.
        expectFramesAsAWholeDrawShows(
            [&](int step) {
                if (step == 6)
                    c.change();
            },
            14);
        EXPECT_GE(counted->draws - before, 3);
    }
}

// Pixels kept while an opaque sheet covers part of the screen hold that
// part too: it shows when the sheet slides off.
TEST_F(KeptBackdropTest, anOpaqueSheetSlidingOffUncoversTheStillScreenWhole) {
    room->addSubview(coloredView(CGRectMake(20, 520, 100, 40), UIColor::redColor()));
    showCard(UIColor::darkGrayColor());
    advance(0.5);
    // A change below while the sheet is up: the pixels are kept anew under it.
    room->setBackgroundColor(UIColor::colorWithRed(0.2, 0.6, 0.4, 1));
    advance(0.1);
    UIView::animateWithDuration(0.3, [this] {
        dim->setAlpha(0.5);
        sheet->setFrame(CGRectMake(0, 600, 375, 190));
    });
    expectFramesAsAWholeDrawShows([](int) {}, 20);
}

// The frame that keeps the pixels leaves out what the still screen itself
// covers: those pixels never show. What the sliding sheet covers is drawn
// and kept, for when the sheet moves off it (the frames compared below).
TEST_F(KeptBackdropTest, theFrameKeepingThePixelsLeavesOutOnlyWhatTheStillScreenCovers) {
    auto cover = coloredView(CGRectMake(10, 290, 355, 320), UIColor::colorWithRed(0.2, 0.3, 0.3, 1));
    room->addSubview(cover);
    advance(0.1);
    const int before = counted->draws;
    showCard(UIColor::darkGrayColor());
    expectFramesAsAWholeDrawShows([](int) {});
    EXPECT_EQ(counted->draws, before);

    // The covered layer moves to where only the sheet covers it, and the
    // sheet slides partly off it: the pixels kept below a layer drawn before
    // the sheet, or below the sheet itself, hold it.
    cover->setFrame(CGRectMake(10, 100, 355, 100));
    counted->setFrame(CGRectMake(20, 500, 300, 150));
    const struct {
        const char* name;
        bool dimFades;
    } cases[] = {{"below the dimming layer", true}, {"below the sheet", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sheet->setFrame(CGRectMake(0, 477, 375, 190));
        advance(0.1);
        UIView::animateWithDuration(0.3, [this, &c] {
            if (c.dimFades)
                dim->setAlpha(0.5);
            sheet->setFrame(CGRectMake(0, 600, 375, 190));
        });
        expectFramesAsAWholeDrawShows([](int) {}, 20);
    }
}

// The memory for the kept pixels made before the slide, and asked for again
// while pixels are kept in it, changes nothing a frame shows.
TEST_F(KeptBackdropTest, memoryReservedBeforeAndDuringTheSlideChangesNoFrame) {
    platform::Compositor::shared().reserveBackdrop();
    showCard(UIColor::colorWithWhite(0.1, 0.6));
    expectFramesAsAWholeDrawShows([](int step) {
        if (step % 5 == 4)
            platform::Compositor::shared().reserveBackdrop();
    });
}

// A small view moving over the still screen damages only where it was and
// is: each frame's region, not the screen.
TEST_F(KeptBackdropTest, aSmallViewMovingOverTheStillScreenPutsBackItsRegion) {
    auto moving = coloredView(CGRectMake(10, 20, 40.5, 40.5), UIColor::colorWithRed(1, 1, 0, 0.7));
    window->addSubview(moving);
    advance(0.1);
    UIView::animateWithDuration(0.3, [moving] { moving->setFrame(CGRectMake(250.25, 560.75, 40.5, 40.5)); });
    expectFramesAsAWholeDrawShows([](int) {});
}

// A large see-through view sliding over the still screen damages most of
// it, a little further each frame: after one frame kept from the whole
// screen, every region is put back.
TEST_F(KeptBackdropTest, aLargeViewSlidingOverTheStillScreenIsPutBackAfterOneWholeKeep) {
    auto veil = coloredView(CGRectMake(0, 40, 375, 480), UIColor::colorWithRed(0.9, 0.2, 0.3, 0.4));
    window->addSubview(veil);
    advance(0.1);
    UIView::animateWithDuration(0.4, [veil] { veil->setFrame(CGRectMake(0, 160.5, 375, 480)); });
    const int before = counted->draws;
    expectFramesAsAWholeDrawShows([](int) {});
    EXPECT_LE(counted->draws - before, 4);
}

// A band redrawn every other frame and a light fading above it take turns at
// being the first layer that changes: the pixels below the band serve both.
TEST_F(KeptBackdropTest, twoLayersTakingTurnsAtChangingShareThePixelsBelowThem) {
    auto band = coloredView(CGRectMake(0, 420, 375, 120), UIColor::colorWithRed(0.1, 0.1, 0.1, 0.5));
    room->addSubview(band);
    auto light = coloredView(CGRectMake(150, 100, 30, 30), UIColor::whiteColor());
    window->addSubview(light);
    advance(0.1);
    UIView::animateWithDuration(1.0, [light] { light->setAlpha(0.1); });
    const int before = counted->draws;
    expectFramesAsAWholeDrawShows([&](int step) {
        if (step % 2 == 0)
            band->setBackgroundColor(UIColor::colorWithRed(0.1, step / 30.0, 0.1, 0.5));
    });
    EXPECT_LE(counted->draws - before, 3);
}

} // namespace
