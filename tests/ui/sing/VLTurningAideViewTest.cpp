/*
 * Tests the sound panel with its volume sliders, voice offset and echo buttons, in the variant
 * that needs a headset and the one that doesn't. A touch on the panel must reach two places, the
 * shared CRecordTask, which also stores the volumes in the config database, and the delegate.
 * Route changes come from the simulated audio session and arrive as messages on the main loop, so
 * the tests wait for delivery before they look at the panel. As task, session and audio helper are
 * singletons, SetUp gives them known values for each test.
 */
#include "platform/ui/UiTest.h"

#include "base/VLColorConfig.h"
#include "base/db/ConfigDBManager.h"
#include "base/db/DBManagerFactory.h"
#include "media/Core/Audio/AudioHelper.h"
#include "media/Core/Observer/IObserverApp.h"
#include "media/Core/Observer/IObserverAppTarget.h"
#include "media/Core/RecordTask/CRecordTask.h"
#include "media/Core/other/MessageManager/CMessageManager.h"
#include "platform/audio/AudioSession.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIToolbar.h"
#include "ui/Common/Controls/VLSlider.h"
#include "ui/sing/VLTurningAideView.h"

#include <string>
#include <vector>

namespace {

// The sing screen as the panel sees it: it notes every call.
class RecordingOwner : public VLTurningAideViewDelegate {
public:
    void didViewRemoved() override { calls.push_back("removed"); }
    void setEchoType(int type) override { calls.push_back("echo " + std::to_string(type)); }
    void setAccompanyVolume(double v) override { accompany.push_back(v); }
    void setSingVolume(double v) override { sing.push_back(v); }
    void setMoveSing(double s) override { offsets.push_back(s); }
    std::vector<std::string> calls;
    std::vector<double> accompany, sing, offsets;
};

// Counts the headset messages the engine delivers on the main thread.
class HeadsetMessages : public IObserverAppTarget {
public:
    void IObserverApp_HeadsetStatusChanged(bool) override { ++delivered; }
    int delivered = 0;
};

// An owner that answers nothing but the close.
class ClosingOnlyOwner : public VLTurningAideViewDelegate {
public:
    void didViewRemoved() override { ++removed; }
    int removed = 0;
};

class VLTurningAideViewTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // The session starts on the speaker, so a panel that needs a headset opens locked unless
        // the test changes the route first.
        platform::AudioSession::sharedInstance().resetForTesting();
        platform::AudioSession::sharedInstance().setRoute("Speaker", true);
        AudioHelper::getInstance().resetForTesting();
        CRecordTask& task = CRecordTask::GetInstance();
        // With an accompaniment path the take isn't free singing, so the panel has its
        // accompaniment row and the offset slider.
        task.SetSongPaths("ac_1.mp3", "");
        task.SetAccompanyVolume(0.5f);
        task.SetSingVolume(0.5f);
        task.SetEchoType(1);
        task.SetVoiceOffset(0);
        CMessageManager::GetInstance().AttachMessage(kMessageTypeApp, IObserverApp::GetDefault(),
                                                     headsetMessages);
    }
    void TearDown() override {
        // Detached while the observer still exists, because the message manager is a singleton
        // that lives on after the test.
        CMessageManager::GetInstance().DetachMessage(kMessageTypeApp, IObserverApp::GetDefault(),
                                                     headsetMessages.get());
        panel.reset();
        platform::AudioSession::sharedInstance().resetForTesting();
        AudioHelper::getInstance().resetForTesting();
        UiTest::TearDown();
    }

    // True builds the variant of the sing screen, false the one of the finish screen. The fixture
    // keeps only the panel opened last; an earlier one stays in the window until the test removes
    // it.
    std::shared_ptr<VLTurningAideView> open(bool needHeadSet,
                                            std::shared_ptr<VLTurningAideViewDelegate> delegate) {
        panel = VLTurningAideView::initWithNeedHeadSet(needHeadSet);
        panel->setDelegate(delegate);
        window->addSubview(panel);
        return panel;
    }
    // Drags the slider's thumb to x (in the slider) and lets go there, or far below it.
    void release(VLSlider& slider, double x, bool outside = false) {
        const CGRect f = slider.frame();
        const double y = CGRectGetMidY(f);
        // The thumb's centre travels from 10 points inside the left edge to 10 inside the right
        // one. At value 0.5 in a slider 220 wide it sits at 10 + 0.5 * 200 = 110, and the touch
        // must go down there to catch it.
        touch.down({f.origin.x + 10 + slider.value() * (f.size.width - 20), y});
        touch.move({f.origin.x + x, y});
        // The outside release ends 200 points higher on the screen at the same x, so the value
        // should be the one reached by the drag.
        const CGPoint end = outside ? CGPointMake(f.origin.x + x, y - 200) : CGPointMake(f.origin.x + x, y);
        touch.move(end);
        touch.up(end);
    }
    // A new route, once the engine has told every panel about it.
    void routeTo(const std::string& route) {
        // Setting the route that is already active would bring no message, and the wait below
        // would run out.
        if (platform::AudioSession::sharedInstance().currentRouteName() == route)
            return;
        // Counted before the route changes, so a message that arrives at once isn't missed.
        const int before = headsetMessages->delivered;
        platform::AudioSession::sharedInstance().setRoute(route, true);
        ASSERT_TRUE(
            platform::RunLoop::main().runUntil([&] { return headsetMessages->delivered > before; }, 10));
    }
    // The voice row, the echo buttons and the hint, locked or not, all three in step.
    bool voiceLocked(VLTurningAideView& view) {
        // The slider's state is taken as the answer, and the hint, the title colour and the echo
        // buttons are checked against it. Buttons are skipped where the variant has none.
        const bool locked = !view.slider2()->isEnabled();
        EXPECT_EQ(view.turnTipLabel()->isHidden(), !locked);
        EXPECT_EQ(view.sliderTitle2()->textColor(),
                  locked ? VLColorConfig::colorWithFont() : UIColor::whiteColor());
        for (int n = 1; n <= 5; ++n) {
            if (auto button = view.echoButton(n)) {
                EXPECT_EQ(button->isEnabled(), !locked) << n;
            }
        }
        return locked;
    }

    std::shared_ptr<VLTurningAideView> panel;
    std::shared_ptr<HeadsetMessages> headsetMessages = std::make_shared<HeadsetMessages>();
    platform::TouchDriver touch{host};
};

TEST_F(VLTurningAideViewTest, releasedValuesAreCutAsTheTakeKeepsThem) {
    struct Volume {
        double slider;
        float stored;
        int64_t percent;
    };
    // Volumes are cut down to whole hundredths, never rounded up: 0.567 gives 0.56 and 0.009 gives
    // 0. The delicate one is 0.57, since 0.57 * 100 in double arithmetic comes out just under 57
    // and plain cutting would give 56.
    for (const Volume& v : {Volume{0.567, 0.56f, 56}, Volume{0.57, 0.57f, 57}, Volume{1.0, 1.0f, 100},
                            Volume{0.009, 0.0f, 0}}) {
        SCOPED_TRACE(v.slider);
        const float cut = VLTurningAideView::volumeForSliderValue(v.slider);
        EXPECT_EQ(cut, v.stored);
        CRecordTask::GetInstance().SetSingVolume(cut);
        // The setter alone must have written the percentage. The default of -1 lies outside the
        // stored range, so a missing entry can't pass for a volume of 0.
        EXPECT_EQ(DBManagerFactory::getConfigDBManager()->audioEffectSingVolumeWithDefaultValue(-1),
                  v.percent);
    }
    struct Offset {
        double slider;
        double seconds;
    };
    // The slider's 0 to 1 maps to -1 to 1 second, cut towards zero to whole milliseconds. 0.2501
    // gives 2 * 0.2501 - 1 = -0.4998 and so -0.499, while 0.4996 gives -0.0008 and so 0.
    for (const Offset& o : {Offset{0.5, 0.0}, Offset{0.0, -1.0}, Offset{1.0, 1.0}, Offset{0.4996, 0.0},
                            Offset{0.75, 0.5}, Offset{0.2501, -0.499}}) {
        SCOPED_TRACE(o.slider);
        EXPECT_DOUBLE_EQ(VLTurningAideView::offsetForSliderValue(o.slider), o.seconds);
    }
}

TEST_F(VLTurningAideViewTest, aReleaseStoresTheCutValueInTheTakeAndTellsTheOwner) {
    auto owner = std::make_shared<RecordingOwner>();
    auto view = open(false, owner);
    ASSERT_TRUE(view->lineSlider());
    release(*view->slider1(), 60);
    // The expected value is derived from where the slider ended up, so the test doesn't depend on
    // the slider's width. The check after it makes sure that the value has left the 0.5 from
    // SetUp.
    const float accompany = VLTurningAideView::volumeForSliderValue(view->slider1()->value());
    EXPECT_NE(accompany, 0.5f);
    EXPECT_EQ(CRecordTask::GetInstance().GetAccompanyVolume(), accompany);
    // One entry only: the owner hears of the release and not of the moves before it.
    EXPECT_EQ(owner->accompany, std::vector<double>{accompany});
    EXPECT_EQ(DBManagerFactory::getConfigDBManager()->audioEffectAccompanyVolumeWithDefaultValue(-1),
              static_cast<int64_t>(accompany * 100));
    // Letting go far outside the slider takes the value as well.
    release(*view->slider2(), 150, true);
    const float sing = VLTurningAideView::volumeForSliderValue(view->slider2()->value());
    EXPECT_EQ(CRecordTask::GetInstance().GetSingVolume(), sing);
    EXPECT_EQ(owner->sing, std::vector<double>{sing});
    // 5 lies left of the thumb's lowest position at 10, so the slider stops at 0, which stands for
    // a full second backwards.
    release(*view->lineSlider(), 5);
    EXPECT_DOUBLE_EQ(view->lineSlider()->value(), 0);
    EXPECT_FLOAT_EQ(CRecordTask::GetInstance().GetVoiceOffset(), -1.0f);
    EXPECT_EQ(owner->offsets, std::vector<double>{-1.0});
    EXPECT_TRUE(owner->calls.empty());
}

TEST_F(VLTurningAideViewTest, theStoredEchoIsShownAndATapStoresTheButtonsType) {
    // Types 0 and 5 both show the fifth button, while 3 shows its own.
    for (int stored : {0, 5, 3}) {
        SCOPED_TRACE(stored);
        CRecordTask::GetInstance().SetEchoType(stored);
        // Without a headset this variant disables its echo buttons and the taps would do nothing.
        // From the second round on the route is already set and the call returns at once.
        routeTo("Headphones");
        auto owner = std::make_shared<RecordingOwner>();
        auto view = open(true, owner);
        const int shown = stored == 3 ? 3 : 5;
        for (int n = 1; n <= 5; ++n)
            EXPECT_EQ(view->echoButton(n)->isSelected(), n == shown) << n;
        touch.tap(*view->echoButton(1));
        EXPECT_EQ(CRecordTask::GetInstance().GetEchoType(), 1);
        EXPECT_EQ(owner->calls, std::vector<std::string>{"echo 1"});
        touch.tap(*view->echoButton(5));
        // The fifth button stores type 0 and not its own number.
        EXPECT_EQ(CRecordTask::GetInstance().GetEchoType(), 0);
        for (int n = 1; n <= 5; ++n)
            EXPECT_EQ(view->echoButton(n)->isSelected(), n == 5) << n;
        // Taken out of the window so that the next round's panel isn't laid over this one.
        view->removeFromSuperview();
    }
}

TEST_F(VLTurningAideViewTest, theSingVariantLocksTheVoiceWithoutAHeadsetAndTheFinishVariantNever) {
    auto sing = open(true, std::make_shared<RecordingOwner>());
    EXPECT_TRUE(voiceLocked(*sing));
    routeTo("Headphones");
    EXPECT_FALSE(voiceLocked(*sing));
    routeTo("Speaker");
    EXPECT_TRUE(voiceLocked(*sing));
    // Locking and unlocking only changes what can be touched; the stored voice volume is still the
    // one from SetUp.
    EXPECT_DOUBLE_EQ(CRecordTask::GetInstance().GetSingVolume(), 0.5);

    // Built without the helper, so the fixture goes on holding the first panel and both variants
    // are in the window during the route changes.
    auto finish = VLTurningAideView::initWithNeedHeadSet(false);
    window->addSubview(finish);
    EXPECT_FALSE(voiceLocked(*finish));
    routeTo("Headphones");
    routeTo("Speaker");
    EXPECT_FALSE(voiceLocked(*finish));
    EXPECT_FALSE(finish->echoButton(1));
}

TEST_F(VLTurningAideViewTest, freeSingingDropsTheAccompanimentRowAndShrinksTheSheet) {
    // Initialising the task without a song turns on free singing, which replaces the accompaniment
    // that SetUp had given it.
    CRecordTask::GetInstance().Init(nullptr);
    ASSERT_TRUE(CRecordTask::GetInstance().m_freeSing);
    const double h = UIScreen::mainScreen().bounds().size.height;
    struct Variant {
        bool needHeadSet;
        double sheet;
    };
    for (const Variant& v : {Variant{true, 180}, Variant{false, 130}}) {
        SCOPED_TRACE(v.sheet);
        auto view = open(v.needHeadSet, nullptr);
        // The sheet is fixed to the bottom of the screen, so a smaller height moves its top down:
        // 180 points with the echo buttons, 130 without.
        EXPECT_EQ(view->backgroundView()->frame().origin.y, h - v.sheet);
        EXPECT_EQ(view->backgroundView()->frame().size.height, v.sheet);
        EXPECT_EQ(view->titleLabel()->frame().origin.y, h - v.sheet);
        EXPECT_TRUE(view->slider1()->isHidden());
        EXPECT_TRUE(view->sliderTitle1()->isHidden());
        EXPECT_FALSE(view->lineSlider());
        // The voice slider has to move up into the shorter sheet: at least 30 points below its
        // top, and not past the bottom of the screen.
        EXPECT_GE(view->slider2()->frame().origin.y, h - v.sheet + 30);
        EXPECT_LE(CGRectGetMaxY(view->slider2()->frame()), h);
        view->removeFromSuperview();
    }
    // The fixture still holds the last variant, the 130 point sheet, whose slider starts 60 below
    // the top, that is 70 above the screen's bottom.
    EXPECT_EQ(panel->slider2()->frame().origin.y, h - 130 + 60);
}

TEST_F(VLTurningAideViewTest, aTapOnTheDimLayerClosesThePanelAndAnOwnerAnsweringLittleIsSkipped) {
    routeTo("Headphones");
    auto owner = std::make_shared<ClosingOnlyOwner>();
    auto view = open(true, owner);
    // This owner overrides only the close, so the echo and volume calls end in the delegate's
    // default versions. The take must get the new type all the same.
    touch.tap(*view->echoButton(2));
    release(*view->slider1(), 30);
    EXPECT_EQ(CRecordTask::GetInstance().GetEchoType(), 2);
    touch.tap({100, 100});
    // Closing has two stages. The dim layer's alpha is set to 0 and the owner is told at once,
    // while the view is still not hidden; only after the animation is it hidden and placed just
    // below the screen.
    EXPECT_DOUBLE_EQ(view->background()->alpha(), 0);
    EXPECT_EQ(owner->removed, 1);
    EXPECT_FALSE(view->isHidden());
    advance(0.6);
    EXPECT_TRUE(view->isHidden());
    EXPECT_EQ(view->frame().origin.y, UIScreen::mainScreen().bounds().size.height);
}

} // namespace
