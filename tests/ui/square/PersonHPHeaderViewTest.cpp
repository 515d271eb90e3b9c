/*
 * Checks a person's header view inside a real screen: user records go in through updateUserInfo,
 * and the tests read back its labels, badge, pager and delegate calls, and the screens its taps
 * open. SetUp attaches one fresh header with a recording delegate, so a test starts before any
 * user has been given. Label texts are compared right after the update, while taps, glides and
 * picture loads are given time through settle or until, because their effects arrive over later
 * frames.
 */
#include "SquareScreenFixture.h"

#include "app/neighbours/IVLFamilyBadgeView.h"
#include "app/neighbours/VLPlaceholderScreen.h"
#include "base/model/UserInfo.h"
#include "platform/foundation/NSDateFormatter.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIPageControl.h"
#include "platform/ui/UIScrollView.h"
#include "ui/Common/Views/VLWebImageView.h"
#include "ui/square/AlbumViewController.h"
#include "ui/square/PersonHPHeaderView.h"

#include <httplib.h>

namespace {

class AvatarLog : public PersonHPHeaderViewDelegate {
public:
    // Pictures are kept in order of arrival, so a later count tells whether a second delivery took
    // place.
    void personHPHeaderView(PersonHPHeaderView&, const std::shared_ptr<UIImage>& image) override {
        images.push_back(image);
    }
    std::vector<std::shared_ptr<UIImage>> images;
};

// Gives seconds since 1970, or 0 when the text cannot be parsed. Noon in the middle of June is far
// from either end of the year, so no time zone can move the date into a neighbouring year: 1992
// has to read as 92后.
int64_t birthdayIn(int year) {
    auto date = NSDateFormatter("yyyy-MM-dd HH:mm").dateFromString(std::to_string(year) + "-06-15 12:00");
    return date ? static_cast<int64_t>(date->timeIntervalSince1970()) : 0;
}

std::shared_ptr<UserInfo> record(int64_t uid, const std::string& nickName) {
    auto user = std::make_shared<UserInfo>();
    user->uid = uid;
    user->nickName = nickName;
    return user;
}

// The record with every header line filled. Constellation 12 is expected to read 双鱼座, while the
// test of the lines uses 0 and 13 as values just outside the range that has names.
std::shared_ptr<UserInfo> familyRecord() {
    auto user = record(10002, "Bo 博");
    user->familyid = 31;
    user->familyName = "星光";
    user->familyBadge = "星";
    user->address = "上海";
    user->constellation = 12;
    user->birthday = birthdayIn(1992);
    user->visitorCount = 1234;
    user->signature = "唱到天亮";
    user->hotLevel = 12;
    user->richLevel = 7;
    return user;
}

class PersonHPHeaderViewTest : public SquareScreenFixture {
protected:
    // The base fixture is set up first because the header is added to its root screen.
    void SetUp() override {
        SquareScreenFixture::SetUp();
        header = std::make_shared<PersonHPHeaderView>();
        header->setFrame(CGRectMake(0, 0, 320, PersonHPHeaderView::kHeight));
        header->setBackgroundColor(UIColor::darkGrayColor());
        root->view()->addSubview(header);
        avatars = std::make_shared<AvatarLog>();
        // The log is also held by the fixture, so it lives through the test however the header
        // keeps its delegate.
        header->setDelegate(avatars);
        settle();
    }
    void TearDown() override {
        // The test's own reference is dropped before the base fixture takes its screens down.
        header.reset();
        SquareScreenFixture::TearDown();
    }

    // A missing badge line yields a text that matches no expected title, so the comparison fails
    // readably instead of reading through null.
    static std::string titleOf(const std::shared_ptr<IVLFamilyBadgeView>& badge) {
        return badge ? badge->titleLabel()->text() : "<none>";
    }
    // The page the scroll view stands on.
    long shownPage() const {
        // Adding 0.5 before the cast cuts the fraction rounds to the nearest page: on a 320 point
        // wide view an offset of 630 gives 1.97 + 0.5, cut to page 2.
        return static_cast<long>(
            header->scrollView()->contentOffset().x / header->scrollView()->frame().size.width + 0.5);
    }

    std::shared_ptr<PersonHPHeaderView> header;
    std::shared_ptr<AvatarLog> avatars;
};

// The cases share one header, so the second and third also show that nothing of the filled record
// before them lingers, such as its signature or its family title.
TEST_F(PersonHPHeaderViewTest, eachLineShowsTheRecordItWasGiven) {
    auto lone = record(10003, "Cai");
    lone->address = "杭州";
    lone->constellation = 0;
    lone->birthday = birthdayIn(1998);
    auto unknown = record(10004, "Dee");
    unknown->constellation = 13;
    unknown->signature = std::nullopt;
    unknown->address = std::nullopt;
    struct Case {
        std::shared_ptr<UserInfo> user;
        const char* id;
        const char* base;
        const char* visitors;
        const char* signature;
        const char* family;
        double spacing;
    };
    // A missing part leaves no gap: lone has no constellation name, so address and birth years are
    // joined by a single space, and unknown has none of the three, so its line is empty. The
    // spacing doubles as the sign of a badge, with 5 when there is a family and 0 when there is
    // none.
    const Case cases[] = {
        {familyRecord(), "ID:10002", "上海 双鱼座 92后", "1234人来访", "唱到天亮", "加入 星光 家族", 5},
        {lone, "ID:10003", "杭州 98后", "0人来访", "暂时没有个性签名", "暂无家族", 0},
        {unknown, "ID:10004", "", "0人来访", "暂时没有个性签名", "暂无家族", 0},
    };
    for (const auto& c : cases) {
        header->updateUserInfo(c.user);
        const std::string who = c.user->nickName.value_or("");
        EXPECT_EQ(header->uidLabel()->text(), c.id) << who;
        EXPECT_EQ(header->baseInfoLabel()->text(), c.base) << who;
        EXPECT_EQ(header->comePerLab()->text(), c.visitors) << who;
        EXPECT_EQ(header->introLabel()->text(), c.signature) << who;
        EXPECT_EQ(titleOf(header->familyBadgeView()), c.family) << who;
        EXPECT_EQ(titleOf(header->nickNameLabel()), who);
        EXPECT_EQ(header->nickNameLabel()->spaceBetweenImgAndTitle(), c.spacing) << who;
        EXPECT_EQ(header->familyBadgeView()->spaceBetweenImgAndTitle(), c.spacing) << who;
        EXPECT_EQ(header->nickNameLabel()->badgeView() != nullptr, c.spacing > 0) << who;
        // An unset optional must not be printed as the text of a null pointer.
        EXPECT_EQ(header->baseInfoLabel()->text().find("(null)"), std::string::npos);
    }
}

// Shows a user with a family first and one without next, since only that order could leave an old
// badge or its tap behind.
TEST_F(PersonHPHeaderViewTest, aUserWithoutAFamilyLeavesNoBadgeOfTheOneBefore) {
    int64_t opened = 0;
    // This maker supplies a placeholder for the family's home and notes the id it is asked for,
    // which must be the familyid 31 of the record.
    VLNeighbours::shared().setFamilyHomeViewControllerMaker([&opened](int64_t familyId) {
        opened = familyId;
        return std::make_shared<VLPlaceholderScreen>("VLFamilyHomeViewController", false);
    });
    header->updateUserInfo(familyRecord());
    settle();
    auto badge = header->nickNameLabel()->badgeView();
    ASSERT_TRUE(badge);
    EXPECT_TRUE(header->nickNameLabel()->isBadgeTappable());
    tap(*badge);
    EXPECT_EQ(opened, 31) << "a tap on the badge opens that family's home";
    EXPECT_EQ(nav->viewControllers().size(), 2u);
    nav->popViewControllerAnimated(false);
    settle();

    // Reset so that a stale 31 from the first tap cannot be taken for a new opening.
    opened = 0;
    header->updateUserInfo(record(10003, "Cai"));
    settle();
    for (const auto& line : {header->nickNameLabel(), header->familyBadgeView()}) {
        EXPECT_FALSE(line->badgeView());
        EXPECT_FALSE(line->isBadgeTappable());
    }
    // There is no badge view left to aim at, so the tap goes to a fixed point on the header.
    touch.tap(CGPointMake(260, 110));
    // A screen opened by mistake gets time to appear; checked at once, the two lines below could
    // pass too early.
    settle(0.4);
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(nav->viewControllers().size(), 1u);
}

TEST_F(PersonHPHeaderViewTest, theDotsFollowTheGlideAndTurnThePages) {
    EXPECT_FALSE(header->scrollView()->bounces());
    EXPECT_EQ(header->pageControl()->frame().origin.x, -160);
    // A drag of 240 points to the left turns one page, and the long wait lets the glide end before
    // the next begins, so two drags lead from page 0 to page 2.
    for (int drag = 0; drag < 2; ++drag) {
        touch.pan(CGPointMake(280, 60), CGPointMake(40, 60), 0.2);
        settle(1.5);
    }
    EXPECT_EQ(shownPage(), 2);
    EXPECT_EQ(header->pageControl()->currentPage(), 2) << "the dots follow once the glide ends";

    for (int drag = 0; drag < 2; ++drag) {
        touch.pan(CGPointMake(40, 60), CGPointMake(280, 60), 0.2);
        settle(1.5);
    }
    EXPECT_EQ(header->pageControl()->currentPage(), 0);

    // The dots are centred 160 points left of the header's middle, so on a
    // screen as wide as the header only their right half shows: a tap there
    // moves one page on.
    const CGRect dots =
        header->pageControl()->convertRectToView(header->pageControl()->bounds(), window.get());
    // The visible half starts at the centre of the dots, so 40 points to the right of it is both
    // on the screen and on the side that moves forward, from page 0 to 1.
    touch.tap(CGPointMake(CGRectGetMidX(dots) + 40, CGRectGetMidY(dots)));
    settle(1.0);
    EXPECT_EQ(header->pageControl()->currentPage(), 1);
    EXPECT_EQ(shownPage(), 1) << "a tap on the dots scrolls to their page";
}

// Three kinds of picture address are tried on one header: one that loads, one the service cannot
// supply and an empty one. The delegate hears of the first alone.
TEST_F(PersonHPHeaderViewTest, theLoadedAvatarReachesTheDelegateAndAMissingOneSendsNothing) {
    const std::string image = service().baseUrl("image");
    auto user = familyRecord();
    user->pic = image + "/pic/u10002s.jpg";
    header->updateUserInfo(user);
    ASSERT_TRUE(until([&] { return !avatars->images.empty(); }));
    EXPECT_EQ(avatars->images.size(), 1u);
    EXPECT_GT(avatars->images.front()->size().width, 0);

    auto missing = record(10003, "Cai");
    missing->pic = image + "/pic/missing.bin";
    header->updateUserInfo(missing);
    // Waiting for the request to show up at the service gives the load time to start, so the
    // unchanged count below is not merely read too early.
    until([&] {
        for (const auto& request : service().requests().all())
            if (request.path == "/pic/missing.bin")
                return true;
        return false;
    });
    settle(0.5);
    // The same record is changed and handed in again, now with an empty address.
    missing->pic = "";
    header->updateUserInfo(missing);
    settle(0.5);
    EXPECT_EQ(avatars->images.size(), 1u);
}

TEST_F(PersonHPHeaderViewTest, theAvatarBeforeAnyUserOpensAnAlbumOfNobody) {
    tap(*header->headerImageView());
    auto album = std::dynamic_pointer_cast<AlbumViewController>(top());
    ASSERT_TRUE(album);
    EXPECT_EQ(album->title(), "相册");
    ASSERT_TRUE(until([&] { return !requestsTo("/userpic").empty(); }));
    // The query is parsed rather than searched as text, so the check depends on the value of uid
    // and not on its place among the parameters.
    httplib::Params params;
    httplib::detail::parse_query_text(requestsTo("/userpic").front().query(), params);
    EXPECT_EQ(params.find("uid")->second, "0");

    nav->popViewControllerAnimated(false);
    settle();
    // Once a user is set, the same tap titles the album with the nickname instead of the general
    // word.
    header->updateUserInfo(familyRecord());
    tap(*header->headerImageView());
    album = std::dynamic_pointer_cast<AlbumViewController>(top());
    ASSERT_TRUE(album);
    EXPECT_EQ(album->title(), "Bo 博");
}

} // namespace
