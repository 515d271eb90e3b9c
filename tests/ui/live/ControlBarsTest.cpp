/*
 * Puts a top and a bottom control bar into a 320 point wide window and checks their texts, images,
 * frames and taps without a room or a network. The bottom bar is fed both ways, with the JSON of
 * an enter reply and with a ready microphone entry, and must fall back to the same empty look when
 * there is nobody. Taps go through the touch driver to a recording delegate, which tells the bars
 * apart by address.
 */
#include "platform/ui/UiTest.h"

#include "base/category/UIImage+Extended.h"
#include "base/model/VLMicOrderInfo.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "ui/live/VLLiveRoomBottomControlBar.h"
#include "ui/live/VLLiveRoomTopControlBar.h"

namespace {

// The taps the bars reported, by name and bar.
class TapRecorder : public VLLiveRoomControlBarDelegate {
public:
    // The bar's address is stored along with the name, so a tap reported with the wrong bar fails
    // the comparison too. The pointers own nothing and are valid while the fixture holds the bars.
    void backBtnClick(VLLiveRoomBaseControlBar& bar) override { taps.emplace_back("back", &bar); }
    void moreBtnClick(VLLiveRoomBaseControlBar& bar) override { taps.emplace_back("more", &bar); }
    void userPhotoBtnClick(VLLiveRoomBaseControlBar& bar) override { taps.emplace_back("photo", &bar); }
    void focusBtnClick(VLLiveRoomBaseControlBar& bar) override { taps.emplace_back("focus", &bar); }
    std::vector<std::pair<std::string, VLLiveRoomBaseControlBar*>> taps;
};

class ControlBarsTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        top = std::make_shared<VLLiveRoomTopControlBar>(
            CGRectMake(0, 0, 320, VLLiveRoomTopControlBar::viewHeight()));
        bottom = std::make_shared<VLLiveRoomBottomControlBar>(
            CGRectMake(0, 240 - VLLiveRoomBottomControlBar::viewHeight(), 320,
                       VLLiveRoomBottomControlBar::viewHeight()));
        window->addSubview(top);
        window->addSubview(bottom);
    }

    // The look of a free microphone: both hint texts, the default picture and no entry held. The
    // tests call it for the initial state and again after clearing, so leftovers of an earlier
    // singer are caught.
    void expectEmptyMicrophone() {
        EXPECT_EQ(bottom->userNameLabel()->text(), "点击排麦按钮进行排麦");
        EXPECT_EQ(bottom->songNameLabel()->text(), "暂无演唱歌曲");
        EXPECT_EQ(bottom->userPhotoBtn()->imageForState(UIControlStateNormal),
                  imageFromCacheWithName("defaultImage"));
        EXPECT_FALSE(bottom->micOrderInfo());
    }

    std::shared_ptr<VLLiveRoomTopControlBar> top;
    std::shared_ptr<VLLiveRoomBottomControlBar> bottom;
};

TEST_F(ControlBarsTest, theTopBarShowsTheNameAsGivenAndTheNumberAfterItsLabel) {
    EXPECT_EQ(top->roomNameLabel()->text(), "房间名称");
    EXPECT_EQ(top->roomIDLabel()->text(), "房间号");
    top->updateUIWithName("a+b 100%", "100");
    EXPECT_EQ(top->roomNameLabel()->text(), "a+b 100%");
    EXPECT_EQ(top->roomIDLabel()->text(), "房间号: 100");
    EXPECT_EQ(top->backBtn()->frame(), CGRectMake(0, 20, 40, 40));
    // The frames add up to the width of 320: the right button starts at 280 and is 40 wide, and
    // the labels run from 45 to 275, which leaves 5 points to each button.
    EXPECT_EQ(top->moreBtn()->frame(), CGRectMake(280, 20, 40, 40));
    EXPECT_EQ(top->roomNameLabel()->frame(), CGRectMake(45, 25, 230, 15));
    EXPECT_EQ(top->roomIDLabel()->frame(), CGRectMake(45, 44, 230, 13));
}

TEST_F(ControlBarsTest, theBottomBarReadsTheMicrophoneFromTheEnterReply) {
    expectEmptyMicrophone();
    struct Case {
        const char* what;
        nlohmann::json micinfo;
        std::string name, song, uid, songid;
        int64_t idx;
    };
    // Texts are form-decoded: in a%2Bb+100%25 the plus becomes a space and %2B a plus, giving "a+b
    // 100%". Numbers and strings are both accepted, so uid 20001 reads as "20001", idx "3" as 3
    // and a song name of 12 as "12". Bytes that are not UTF-8, such as FF or a lone E6, give an
    // empty text, and a missing or mistyped user leaves the name and uid empty.
    const Case cases[] = {
        {"a singer",
         {{"user",
           {{"uid", 20001},
            {"nickname", "a%2Bb+100%25"},
            {"photo", "http%3A%2F%2Fp%2F1.jpg"},
            {"chatid", 5}}},
          {"songid", 7},
          {"songname", "%3Cb%3E"},
          {"idx", "3"}},
         "a+b 100%",
         "<b>",
         "20001",
         "7",
         3},
        {"no user: the song alone", {{"songid", "9"}, {"songname", "%E6%AD%8C"}}, "", "歌", "", "9", 0},
        {"a user of the wrong type", {{"user", "x"}, {"songname", 12}}, "", "12", "", "", 0},
        {"undecodable texts", {{"user", {{"nickname", "%FF"}}}, {"songname", "%E6"}}, "", "", "", "", 0},
    };
    // The same bar takes the cases one after another, so each must also wipe what the previous one
    // set: the second has no user, and the first singer's name may not remain.
    for (const auto& c : cases) {
        bottom->updateUIWithMicInfoDict(c.micinfo);
        SCOPED_TRACE(c.what);
        EXPECT_EQ(bottom->userNameLabel()->text(), c.name);
        EXPECT_EQ(bottom->songNameLabel()->text(), c.song);
        ASSERT_TRUE(bottom->micOrderInfo());
        EXPECT_EQ(bottom->micOrderInfo()->uid.value_or(""), c.uid);
        EXPECT_EQ(bottom->micOrderInfo()->songid.value_or(""), c.songid);
        EXPECT_EQ(bottom->micOrderInfo()->idx, c.idx);
        EXPECT_EQ(bottom->userPhotoBtn()->imageForState(UIControlStateNormal),
                  imageFromCacheWithName("defaultImage"));
    }
    // An empty object, null and an array all mean nobody. The bar still holds the entry of the
    // case before, so this also proves that it is dropped.
    for (const auto& nobody : {nlohmann::json::object(), nlohmann::json(), nlohmann::json::array({1})}) {
        bottom->updateUIWithMicInfoDict(nobody);
        expectEmptyMicrophone();
    }
}

TEST_F(ControlBarsTest, theHeldEntryAgainChangesNothingAndANewOneShows) {
    auto entry = std::make_shared<VLMicOrderInfo>();
    entry->nickName = "Orin";
    entry->songName = "Song";
    bottom->setMicOrderInfo(entry);
    EXPECT_EQ(bottom->userNameLabel()->text(), "Orin");
    // The entry is changed behind the bar's back. Handing over the same object again is ignored,
    // so the label keeps "Orin": changes made in place do not reach the screen.
    entry->nickName = "Changed";
    bottom->setMicOrderInfo(entry);
    EXPECT_EQ(bottom->userNameLabel()->text(), "Orin");
    // The copy has the same contents as the held entry and is shown nevertheless, so it is the
    // object that is compared and not its fields.
    auto next = std::make_shared<VLMicOrderInfo>(*entry);
    bottom->setMicOrderInfo(next);
    EXPECT_EQ(bottom->userNameLabel()->text(), "Changed");
    bottom->setMicOrderInfo(nullptr);
    expectEmptyMicrophone();
}

TEST_F(ControlBarsTest, theRightButtonSwitchesBetweenTheTitleAndTheFollowImages) {
    UIButton& focus = *bottom->focusBtn();
    const auto normal = imageFromCacheWithName("bf_live_focus_normal");
    const auto selected = imageFromCacheWithName("bf_live_focus_selected");
    EXPECT_FALSE(bottom->focusBtnState());
    EXPECT_EQ(focus.imageForState(UIControlStateNormal), normal);
    EXPECT_EQ(focus.imageForState(UIControlStateSelected), selected);
    EXPECT_EQ(focus.frame(), CGRectMake(250, 6, 60, 48));

    bottom->updateFocusBtnTitle("放麦", UIControlStateNormal);
    EXPECT_EQ(focus.titleForState(UIControlStateNormal), "放麦");
    EXPECT_FALSE(focus.imageForState(UIControlStateNormal));
    EXPECT_FALSE(focus.imageForState(UIControlStateSelected));
    // The selected state has no title or image of its own now, so the button falls back to the
    // normal title. An image left for the selected state would appear at this point.
    bottom->updateFocusBtnWithState(true);
    EXPECT_TRUE(bottom->focusBtnState());
    EXPECT_EQ(focus.currentTitle(), "放麦") << "the title alone in both states";
    EXPECT_FALSE(focus.currentImage());

    // Brings both images back and empties the title. Title and images replace each other, so
    // neither call may leave anything of the other behind.
    bottom->updateFocusBtnFocusImage();
    EXPECT_EQ(focus.imageForState(UIControlStateNormal), normal);
    EXPECT_EQ(focus.imageForState(UIControlStateSelected), selected);
    EXPECT_EQ(focus.titleForState(UIControlStateNormal), "");
    bottom->setFocusBtnHidden(true);
    EXPECT_TRUE(focus.isHidden());
}

TEST_F(ControlBarsTest, tapsReachTheDelegateWithTheBarTheyCameFrom) {
    auto recorder = std::make_shared<TapRecorder>();
    platform::TouchDriver touch;
    touch.tap(*top->backBtn()); // no delegate yet: nothing happens
    top->setDelegate(recorder);
    bottom->setDelegate(recorder);
    touch.tap(*top->backBtn());
    touch.tap(*top->moreBtn());
    touch.tap(*bottom->userPhotoBtn());
    touch.tap(*bottom->focusBtn());
    using Tap = std::pair<std::string, VLLiveRoomBaseControlBar*>;
    // The whole list is compared, so the order counts as well, and an extra entry from the tap
    // made before the delegate was set would fail it.
    EXPECT_EQ(
        recorder->taps,
        (std::vector<Tap>{
            {"back", top.get()}, {"more", top.get()}, {"photo", bottom.get()}, {"focus", bottom.get()}}));
    recorder.reset();
    touch.tap(*top->moreBtn()); // a delegate that has gone is not called
}

} // namespace
