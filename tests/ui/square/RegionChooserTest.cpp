/*
 * Drives the region chooser with simulated location outcomes and checks what its position row
 * reads and what its delegate is told. A test queues a position and, where a fix is expected, a
 * geocoder answer, then pushes the chooser and waits until the shared location manager stops
 * updating. Taps on the position row or a region button end up in a ChoiceLog. Outcomes have to be
 * queued before the chooser opens. Because the simulator and the manager are shared by the whole
 * process, they are reset before and after a test.
 */
#include "SquareScreenFixture.h"

#include "platform/system/LocationSimulator.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "ui/square/VLLocationManager.h"
#include "ui/square/VLLocationViewController.h"
#include "ui/square/VLRegionCell.h"
#include "ui/square/VLRegionPositionCell.h"

namespace {

using platform::GeocoderAnswer;
using platform::LocationOutcome;
using platform::LocationSimulator;

// Keeps each choice with whether the chooser had already left the top.
class ChoiceLog : public VLSelectRegionDelegate {
public:
    explicit ChoiceLog(std::shared_ptr<VLBaseNavigationController> nav) : m_nav(std::move(nav)) {}
    void didSelectRegion(int64_t regionId, const std::string& regionString) override {
        auto top = m_nav->topViewController();
        // The cast gives null once something other than a chooser is on top, so popBegun records
        // the order of the two events: true means the pop came before this call.
        choices.push_back(
            {regionId, regionString, !std::dynamic_pointer_cast<VLLocationViewController>(top)});
    }
    struct Choice {
        int64_t id;
        std::string name;
        bool popBegun;
    };
    std::vector<Choice> choices;

private:
    std::shared_ptr<VLBaseNavigationController> m_nav;
};

class RegionChooserTest : public SquareScreenFixture {
protected:
    // The base set-up runs first because the log takes the navigation controller it creates.
    void SetUp() override {
        SquareScreenFixture::SetUp();
        simulator().reset();
        VLLocationManager::defaultLocationManager()->resetForTesting();
        choices = std::make_shared<ChoiceLog>(nav);
    }
    // Time passes before the resets so that a pop or location request still under way does not run
    // into a manager that has just been cleared.
    void TearDown() override {
        settle(0.5);
        VLLocationManager::defaultLocationManager()->resetForTesting();
        simulator().reset();
        SquareScreenFixture::TearDown();
    }
    static LocationSimulator& simulator() { return LocationSimulator::shared(); }

    // Opens the chooser where the device stands in the named province.
    std::shared_ptr<VLLocationViewController> openIn(const std::optional<std::string>& state,
                                                     bool enableCountry = false) {
        // The same coordinates serve for whichever province is asked for; the name the chooser
        // reads comes from the State entry of the queued placemark.
        CLLocation here{{23.1, 113.2}};
        simulator().enqueue(LocationOutcome::fix(here.coordinate.latitude, here.coordinate.longitude));
        // Without a state the fix still succeeds but the geocoder finds nothing, which is a
        // different path from a failed position.
        if (state)
            simulator().enqueueGeocoderAnswer({{CLPlacemark{here, {{"State", *state}}}}, std::nullopt});
        else
            simulator().enqueueGeocoderAnswer(
                {{}, NSError::make("kCLErrorDomain", kCLErrorGeocodeFoundNoResult)});
        return open(enableCountry);
    }
    std::shared_ptr<VLLocationViewController> open(bool enableCountry) {
        auto chooser = std::make_shared<VLLocationViewController>(enableCountry);
        chooser->setSelectRegionDelegate(choices);
        push(chooser);
        // The end of updating marks only the end of positioning, so a little more time is given
        // for the geocoder answer and the row's text.
        until([] { return !VLLocationManager::defaultLocationManager()->locationMgr()->isUpdating(); });
        settle(0.2);
        return chooser;
    }
    std::shared_ptr<VLRegionPositionCell>
    positionCell(const std::shared_ptr<VLLocationViewController>& chooser) {
        frame();
        return std::dynamic_pointer_cast<VLRegionPositionCell>(
            chooser->tableView()->cellForRowAtIndexPath(NSIndexPath{0, 0}));
    }
    // A failed assertion leaves only this helper, and the calling test goes on to its own checks.
    void tapPositionRow(const std::shared_ptr<VLLocationViewController>& chooser) {
        auto cell = positionCell(chooser);
        ASSERT_TRUE(cell);
        tap(*cell);
        settle(0.4);
    }
    std::shared_ptr<UIButton> regionButton(const std::shared_ptr<VLLocationViewController>& chooser,
                                           long section, long row, int which) {
        // The table returns a cell only for a row on screen, so the row is scrolled into view and
        // laid out first.
        chooser->tableView()->scrollToRowAtIndexPath(NSIndexPath{section, row},
                                                     UITableViewScrollPosition::Middle, false);
        frame();
        auto cell = std::dynamic_pointer_cast<VLRegionCell>(
            chooser->tableView()->cellForRowAtIndexPath(NSIndexPath{section, row}));
        if (!cell)
            return nullptr;
        return which == 0 ? cell->leftButton() : which == 1 ? cell->midButton() : cell->rightButton();
    }
    // Looks through the whole log for an exact entry, so a test that expects the same message
    // twice must clear the log in between.
    bool hudShowed(const std::string& call) {
        return std::find(hud->calls.begin(), hud->calls.end(), call) != hud->calls.end();
    }

    // One log serves all choosers a test opens, so choices add up until they are cleared.
    std::shared_ptr<ChoiceLog> choices;
};

TEST_F(RegionChooserTest, thePositionRowNamesTheProvinceAndReturnsItsRegion) {
    struct Case {
        const char* state;
        const char* shown;
        int64_t id;
    };
    // A final 省 or 市 is dropped, so 广东省 is shown as 广东, while the autonomous regions keep their
    // whole name. Both spellings of Xinjiang must lead to id 31.
    const Case cases[] = {
        {"广东省", "广东", 19},
        {"北京市", "北京", 1},
        {"新疆维吾尔族自治区", "新疆维吾尔族自治区", 31},
        {"新疆维吾尔自治区", "新疆维吾尔自治区", 31},
        {"内蒙古自治区", "内蒙古自治区", 28},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        choices->choices.clear();
        auto chooser = openIn(std::string(c.state));
        auto cell = positionCell(chooser);
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->textLabel()->text(), c.shown);
        // Both labels are as wide as their texts, the grey one ten points after the name.
        EXPECT_DOUBLE_EQ(cell->textLabel()->frame().origin.x, 18);
        // A name 36 points wide would end at 18 + 36 = 54 and put the grey label at 64.
        EXPECT_NEAR(cell->gpsLabel()->frame().origin.x, CGRectGetMaxX(cell->textLabel()->frame()) + 10, 0.01);
        EXPECT_GT(cell->textLabel()->frame().size.width, 0);
        EXPECT_LT(cell->textLabel()->frame().size.width, 200);
        tapPositionRow(chooser);
        ASSERT_EQ(choices->choices.size(), 1u);
        EXPECT_EQ(choices->choices[0].id, c.id);
        EXPECT_EQ(choices->choices[0].name, c.shown);
        EXPECT_TRUE(choices->choices[0].popBegun) << "the delegate hears after the pop began";
        EXPECT_NE(top(), chooser);
    }
}

// Covers two ways to have no place: a position the geocoder cannot name, and location services
// that are off, where the row keeps waiting.
TEST_F(RegionChooserTest, withoutAPlaceThePositionRowRefusesToBeChosen) {
    auto failed = openIn(std::nullopt);
    ASSERT_TRUE(positionCell(failed));
    EXPECT_EQ(positionCell(failed)->textLabel()->text(), "定位失败");
    tapPositionRow(failed);
    EXPECT_TRUE(hudShowed("text:位置错误！"));
    EXPECT_EQ(top(), failed);
    nav->popViewControllerAnimated(false);

    // Cleared so that the refusal of the first chooser cannot satisfy the same check for the
    // second.
    hud->calls.clear();
    simulator().setServicesEnabled(false);
    auto waiting = open(false);
    EXPECT_EQ(positionCell(waiting)->textLabel()->text(), "正在定位");
    tapPositionRow(waiting);
    EXPECT_TRUE(hudShowed("text:位置错误！"));
    EXPECT_EQ(top(), waiting);
    EXPECT_TRUE(choices->choices.empty());
}

// No geocoder answer is queued here because positioning itself fails; the row reads the same as
// after a failed lookup.
TEST_F(RegionChooserTest, aPositionFailureReadsFailed) {
    simulator().enqueue(LocationOutcome::failure(kCLErrorNetwork));
    auto chooser = open(false);
    EXPECT_EQ(chooser->positionText(), "定位失败");
    EXPECT_EQ(positionCell(chooser)->textLabel()->text(), "定位失败");
}

// Opened while location is off, the chooser queues its city; opened again
// once location is on, it still finds the province.
TEST_F(RegionChooserTest, openedAgainAfterLocationWasSwitchedOnFindsTheProvince) {
    simulator().setServicesEnabled(false);
    auto first = open(false);
    EXPECT_EQ(first->positionText(), "正在定位");
    nav->popViewControllerAnimated(false);
    settle();
    simulator().setServicesEnabled(true);
    auto again = openIn(std::string("浙江省"));
    EXPECT_EQ(again->positionText(), "浙江");
    // The request left by the first chooser must be gone as well, not only the one of the second.
    EXPECT_TRUE(VLLocationManager::defaultLocationManager()->requestList().empty());
}

// The button shows 全国 in both modes; only the flag given to the chooser decides whether a tap on
// it counts.
TEST_F(RegionChooserTest, theWholeCountryIsOnlyChosenWhereAllowed) {
    auto regional = openIn(std::string("广东省"));
    auto country = regionButton(regional, 1, 0, 0);
    ASSERT_TRUE(country);
    EXPECT_EQ(country->titleForState(UIControlStateNormal), "全国");
    tap(*country);
    EXPECT_TRUE(choices->choices.empty());
    EXPECT_EQ(top(), regional);
    nav->popViewControllerAnimated(false);

    auto national = openIn(std::string("广东省"), true);
    tap(*regionButton(national, 1, 0, 0));
    ASSERT_EQ(choices->choices.size(), 1u);
    // Id 0 is a real choice here, the whole country, and must not be taken for an absent one.
    EXPECT_EQ(choices->choices[0].id, 0);
    EXPECT_EQ(choices->choices[0].name, "全国");
    EXPECT_TRUE(choices->choices[0].popBegun);
}

// A row has three buttons, so a last row with one region must hide the other two instead of
// leaving blank buttons that can be tapped.
TEST_F(RegionChooserTest, theSoutheastsFourthRowShowsAnhuiAlone) {
    auto chooser = openIn(std::string("广东省"));
    EXPECT_EQ(chooser->tableView()->numberOfRowsInSection(4), 4);
    auto left = regionButton(chooser, 4, 3, 0);
    ASSERT_TRUE(left);
    EXPECT_EQ(left->titleForState(UIControlStateNormal), "安徽");
    EXPECT_TRUE(regionButton(chooser, 4, 3, 1)->isHidden());
    EXPECT_TRUE(regionButton(chooser, 4, 3, 2)->isHidden());
    tap(*left);
    ASSERT_EQ(choices->choices.size(), 1u);
    EXPECT_EQ(choices->choices[0].id, 12);
    EXPECT_EQ(choices->choices[0].name, "安徽");
}

} // namespace
