#include "MessageScreensFixture.h"

#include "platform/ui/EmojiLabel.h"
#include "ui/Common/Controls/VLSegmentedControl.h"
#include "ui/Common/Views/VLMessageTipView.h"
#include "ui/messages/VLMessageViewController.h"

namespace {

class MessageViewControllerTest : public MessageScreensFixture {
protected:
    std::shared_ptr<VLMessageViewController> openMessages() {
        auto screen = std::dynamic_pointer_cast<VLMessageViewController>(
            VLNeighbours::shared().makeMessageViewController());
        EXPECT_TRUE(screen) << "the side menu's entry opens the real screen";
        if (screen) {
            nav->pushViewController(screen, false);
            settle();
        }
        return screen;
    }
    static std::string badge(const std::shared_ptr<VLMessageTipView>& tip) {
        return tip->isHidden() ? "" : tip->messageCountLabel()->text();
    }
    static std::vector<std::string> badges(const std::shared_ptr<VLMessageViewController>& screen) {
        return {badge(screen->chatTipView()), badge(screen->notiTipView()), badge(screen->familyTipView())};
    }
    std::vector<std::string> rowBadges(const std::shared_ptr<VLMessageViewController>& screen) {
        frame();
        std::vector<std::string> found;
        for (long i = 0; i < VLMessageViewController::kRowCount; ++i) {
            auto cell = std::dynamic_pointer_cast<VLMessageTableViewCell>(
                screen->tableView()->cellForRowAtIndexPath({0, i}));
            found.push_back(cell ? badge(cell->messageTipView()) : "<none>");
        }
        return found;
    }
    void choose(const std::shared_ptr<VLMessageViewController>& screen, long segment) {
        frame();
        auto& control = *screen->segmentedControl();
        const CGRect bounds = control.bounds();
        const CGRect third = CGRectMake(bounds.size.width * static_cast<double>(segment) / 3, 0,
                                        bounds.size.width / 3, bounds.size.height);
        const CGRect inWindow = control.convertRectToView(third, window.get());
        touch.tap(CGPointMake(CGRectGetMidX(inWindow), CGRectGetMidY(inWindow)));
        settle(0.4);
    }
};

TEST_F(MessageViewControllerTest, badgesFollowTheCountersAndArrivingMessages) {
    auto screen = openMessages();
    ASSERT_TRUE(screen);
    EXPECT_EQ(badges(screen), (std::vector<std::string>{"", "", ""}));
    EXPECT_EQ(rowBadges(screen), (std::vector<std::string>{"", "", "", "", ""}));
    frame();
    for (const auto& tip : {screen->chatTipView(), screen->notiTipView(), screen->familyTipView()}) {
        EXPECT_EQ(tip->frame().size, (CGSize{15, 15}));
        EXPECT_EQ(tip->layer()->cornerRadius(), 7.5);
    }
    const CGRect bar = screen->segmentedControl()->frame();
    EXPECT_EQ(CGRectGetMaxX(screen->familyTipView()->frame()), CGRectGetMaxX(bar));
    EXPECT_EQ(screen->chatTipView()->frame().origin.y, bar.origin.y - 7);

    // The stand-in's three messages arrive while the screen shows.
    VLMessageManagerFactory::getChatManager()->fetchRecvChatMessage();
    ASSERT_TRUE(until([&] { return badge(screen->chatTipView()) == "3"; })) << badge(screen->chatTipView());

    // A level-up count is among the notices but has no row; the screen
    // follows counters at its next appearance.
    auto counters = notices();
    counters->setLevelUpCnt(4);
    counters->setFoucusCnt(2);
    counters->setSysNoticeCnt(1);
    counters->setFamilyCnt(5);
    EXPECT_EQ(badge(screen->notiTipView()), "");
    screen->viewWillAppear(false);
    EXPECT_EQ(badges(screen), (std::vector<std::string>{"3", "7", "5"}));
    EXPECT_EQ(rowBadges(screen), (std::vector<std::string>{"2", "", "", "", "1"}));
}

TEST_F(MessageViewControllerTest, aNoticeRowOpensItsListAndComingBackShowsTheClearedCount) {
    notices()->setFoucusCnt(2);
    notices()->setCommentCnt(1);
    auto screen = openMessages();
    ASSERT_TRUE(screen);
    EXPECT_EQ(badges(screen)[1], "3");
    choose(screen, 1);
    ASSERT_EQ(screen->segmentedControl()->selectedSegmentIndex(), 1);

    const std::vector<int32_t> kinds = {1, 2, 3, 4, 100};
    for (long i = 0; i < VLMessageViewController::kRowCount; ++i) {
        frame();
        auto cell = std::dynamic_pointer_cast<VLMessageTableViewCell>(
            screen->tableView()->cellForRowAtIndexPath({0, i}));
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->accessoryType(), UITableViewCellAccessoryType::DisclosureIndicator);
        tap(*cell);
        EXPECT_EQ(topScreen(), "VLMessageListViewController " + std::to_string(kinds[size_t(i)]));
        if (i == 0) {
            auto list = std::dynamic_pointer_cast<VLMessageListViewController>(top());
            ASSERT_TRUE(until([&] { return !list->reloading(); }));
        }
        backTo(screen);
    }
    EXPECT_EQ(rowBadges(screen), (std::vector<std::string>{"", "", "", "", ""}))
        << "the follow and comment lists cleared their counters";
    EXPECT_EQ(badges(screen)[1], "");
}

TEST_F(MessageViewControllerTest, theEmbeddedListsAreMadeOnceAndKept) {
    auto screen = openMessages();
    ASSERT_TRUE(screen);
    auto chats = screen->chatMessageViewController();
    ASSERT_TRUE(chats);
    EXPECT_EQ(chats->messageType(), 0);
    EXPECT_EQ(chats->view()->superview(), screen->view());
    EXPECT_FALSE(screen->familyMessageViewController());

    choose(screen, 1);
    EXPECT_FALSE(chats->view()->superview()) << "the notice table shows";
    choose(screen, 0);
    EXPECT_EQ(screen->chatMessageViewController(), chats);
    EXPECT_EQ(screen->childViewControllers().size(), 1u);
    choose(screen, 2);
    ASSERT_TRUE(screen->familyMessageViewController());
    EXPECT_EQ(screen->familyMessageViewController()->messageType(), 7);
    EXPECT_EQ(screen->childViewControllers().size(), 2u);
    choose(screen, 0);
    EXPECT_EQ(screen->chatMessageViewController(), chats);
    EXPECT_EQ(screen->childViewControllers().size(), 2u);
    EXPECT_EQ(screen->view()->subviews().back(), screen->navBar()) << "the switch stays on top";
}

TEST_F(MessageViewControllerTest, anEmbeddedListWithNothingInItSaysSo) {
    auto screen = openMessages();
    ASSERT_TRUE(screen);
    // Nothing stored and nothing new: the family list fetches nothing.
    choose(screen, 2);
    auto family = screen->familyMessageViewController();
    ASSERT_TRUE(family);
    ASSERT_EQ(family->tableView()->numberOfRowsInSection(0), 0);
    ASSERT_TRUE(family->errorView());
    EXPECT_FALSE(family->errorView()->isHidden()) << "the empty family list shows its empty view";
}

// The cells alone, as the lists lay them out.
class MessageCellTest : public UiTest {};

TEST_F(MessageCellTest, layoutsOfTheBuiltCellAndOfEachKind) {
    VLMessageTableViewCell built(UITableViewCellStyle::Default, "cell");
    EXPECT_EQ(built.iconImageView()->frame(), (CGRect{20, 10, 34, 34}));
    EXPECT_EQ(built.iconImageView()->layer()->cornerRadius(), 0) << "square";
    EXPECT_EQ(built.messageTipView()->frame(), (CGRect{46.5, 2.5, 15, 15}));
    EXPECT_EQ(VLMessageTableViewCell::cellHeight(), 73);

    built.setTipCount(0);
    EXPECT_TRUE(built.messageTipView()->isHidden());
    built.setTipCount(1);
    EXPECT_FALSE(built.messageTipView()->isHidden());

    VLMessageTableViewCell family(UITableViewCellStyle::Default, "cell");
    family.messageTitleLabel()->setText(
        "很抱歉通知你，你创建的家族没有通过申请，原因是:名字太长,有任何问题你可以联系客服");
    family.setType(7);
    EXPECT_EQ(family.iconImageView()->frame(), (CGRect{10, 12, 50, 50}));
    EXPECT_EQ(family.iconImageView()->layer()->cornerRadius(), 25);
    EXPECT_EQ(family.messageTipView()->frame(), (CGRect{52.5, 4.5, 15, 15}));
    EXPECT_TRUE(family.messageContentLabel()->isHidden());
    EXPECT_TRUE(family.messageDateLabel()->isHidden());
    EXPECT_EQ(family.messageTitleLabel()->numberOfLines(), 0);
    EXPECT_EQ(family.messageTitleLabel()->frame().size.height, 63);
    const CGSize fits =
        family.messageTitleLabel()->sizeThatFits({family.messageTitleLabel()->frame().size.width, 1000});
    EXPECT_GT(fits.height, 2 * family.messageTitleLabel()->font().lineHeight()) << "wraps over several lines";

    VLMessageTableViewCell comment(UITableViewCellStyle::Default, "cell");
    comment.setType(2);
    EXPECT_FALSE(comment.messageContentLabel()->isHidden());
    EXPECT_FALSE(comment.messageDateLabel()->isHidden());
    EXPECT_EQ(comment.messageTitleLabel()->frame().size.height, 30);

    comment.setReadStyle(true);
    EXPECT_EQ(comment.messageTitleLabel()->textColor(), UIColor::grayColor());
    EXPECT_EQ(comment.messageDateLabel()->textColor(), UIColor::lightGrayColor());
    comment.setReadStyle(false);
    EXPECT_EQ(comment.messageTitleLabel()->textColor(), UIColor::blackColor());
}

} // namespace
