#pragma once

#include "ChatScreenFixture.h"

#include "app/Main/VLMainViewController.h"
#include "app/Root/VLSideViewController.h"
#include "app/Web/VLWebView.h"
#include "app/Web/VLWebViewController.h"
#include "app/neighbours/VLPlaceholderPersonHomePage.h"
#include "app/neighbours/VLPlaceholderScreen.h"
#include "base/Tools/VLUmengManager.h"
#include "base/model/MessageInfo.h"
#include "platform/net/UIWebView.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationItem.h"
#include "support/RecordingPlayCenter.h"
#include "ui/Common/Views/VLMessageTipView.h"
#include "ui/messages/VLMessageListViewController.h"
#include "ui/messages/VLMessageTableViewCell.h"
#include "ui/messages/VLOtherMessageManager.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// A screen of another folder as a recording maker makes it: the class it
// stands for and the arguments it was made with.
class RecordedScreen : public VLPlaceholderScreen {
public:
    RecordedScreen(std::string className, std::string arguments)
        : VLPlaceholderScreen(std::move(className), false), m_arguments(std::move(arguments)) {}
    const std::string& arguments() const { return m_arguments; }

private:
    std::string m_arguments;
};

// The message screens over the shared managers and the logged-in user's
// tables, against the stand-in, with the tab screen behind the play centre
// and recording makers for the family screens.
class MessageScreensFixture : public ChatScreenFixture {
protected:
    static constexpr int32_t kNoticeKinds[] = {1, 2, 3, 4, 5, 7, 100};

    void SetUp() override {
        ChatScreenFixture::SetUp();
        resetCounters();
        for (int32_t kind : kNoticeKinds)
            notices()->clearOtheMessage(kind);
        playCenter = std::make_shared<RecordingPlayCenter>();
        auto& neighbours = VLNeighbours::shared();
        neighbours.setPlayCenterMaker([this] { return playCenter; });
        neighbours.setFamilyHomeViewControllerMaker([](int64_t fid) {
            return std::make_shared<RecordedScreen>("VLFamilyHomeViewController", std::to_string(fid));
        });
        neighbours.setFamilyHomeDynamicCommentViewControllerMaker([](const std::string& did) {
            return std::make_shared<RecordedScreen>("VLFamilyHomeDynamicCommentViewController", did);
        });
        neighbours.setFamilyGroupMessageViewControllerMaker([](std::shared_ptr<MessageInfo> notice) {
            return std::make_shared<RecordedScreen>("VLFamilyGroupMessageViewController",
                                                    notice->nickname.value_or(""));
        });
        neighbours.setFamilyHomeDividendDetailViewControllerMaker([](std::shared_ptr<MessageInfo> notice) {
            return std::make_shared<RecordedScreen>("VLFamilyHomeDividendDetailViewController",
                                                    std::to_string(notice->fid));
        });
        main = std::make_shared<VLMainViewController>();
        side = std::make_shared<VLSideViewController>();
        side->setRootViewController(main);
        delegate->setSideViewController(side);
        NSNotificationCenter::defaultCenter().addObserver(this,
                                                          VLShellNotifications::kMessageUnreadCountChanged,
                                                          [this](const NSNotification&) { ++countPosts; });
        VLUmengManager::setPlayUmengType(VLUmengManager::kPlaySourceOther);
    }

    void TearDown() override {
        NSNotificationCenter::defaultCenter().removeObserver(this);
        resetCounters();
        for (int32_t kind : kNoticeKinds)
            notices()->clearOtheMessage(kind);
        delegate->setSideViewController(nullptr);
        side.reset();
        main.reset();
        playCenter.reset();
        ChatScreenFixture::TearDown();
    }

    std::shared_ptr<VLOtherMessageManager> notices() {
        return VLMessageManagerFactory::getOtherMessageManager();
    }
    void resetCounters() {
        auto counters = notices();
        counters->setFoucusCnt(0);
        counters->setCommentCnt(0);
        counters->setGiftCnt(0);
        counters->setShareCnt(0);
        counters->setLevelUpCnt(0);
        counters->setSysNoticeCnt(0);
        counters->setFamilyCnt(0);
    }

    // A stored notice of a kind, newest at date.
    static MessageInfo notice(int32_t kind, double date, const std::function<void(MessageInfo&)>& fill = {}) {
        MessageInfo info;
        info.messageType = kind;
        info.date = date;
        info.uid = "10002";
        info.nickname = "Bo";
        info.avatarUrl = "";
        if (fill)
            fill(info);
        return info;
    }
    void keep(const MessageInfo& info) { ASSERT_TRUE(messages()->addOtherMessage(info)); }

    std::shared_ptr<VLMessageListViewController> openList(int32_t kind) {
        auto list = std::make_shared<VLMessageListViewController>();
        list->setMessageType(kind);
        nav->pushViewController(list, false);
        settle();
        return list;
    }
    void backTo(const std::shared_ptr<UIViewController>& screen) {
        nav->popToViewController(screen, false);
        settle();
    }

    // The row as the list fills it (rows below the fold too).
    static std::shared_ptr<VLMessageTableViewCell>
    row(const std::shared_ptr<VLMessageListViewController>& list, long index) {
        return std::dynamic_pointer_cast<VLMessageTableViewCell>(
            list->cellForRowAtIndexPath(*list->tableView(), NSIndexPath{0, index}));
    }
    static std::string title(const std::shared_ptr<VLMessageTableViewCell>& cell) {
        return cell ? cell->messageTitleLabel()->text() : "<none>";
    }
    static bool isGrey(const std::shared_ptr<VLMessageTableViewCell>& cell) {
        return cell && cell->messageTitleLabel()->textColor() == UIColor::grayColor();
    }
    void tapRow(const std::shared_ptr<VLMessageListViewController>& list, long index) {
        frame();
        auto cell = list->tableView()->cellForRowAtIndexPath(NSIndexPath{0, index});
        ASSERT_TRUE(cell) << "row " << index << " is on screen";
        tap(*cell);
    }

    // What the top of the stack is: the class and the arguments it was given.
    std::string topScreen() {
        auto screen = top();
        if (auto recorded = std::dynamic_pointer_cast<RecordedScreen>(screen))
            return recorded->className() + " " + recorded->arguments();
        if (auto home = std::dynamic_pointer_cast<VLPlaceholderPersonHomePage>(screen))
            return "PersonHomePageViewController " + home->uid() + " segment " +
                   std::to_string(home->segment());
        if (auto chat = std::dynamic_pointer_cast<VLSendMessageViewController>(screen))
            return "VLSendMessageViewController " + std::to_string(chat->userInfo()->uid) + " " +
                   chat->userInfo()->nickName.value_or("");
        if (auto web = std::dynamic_pointer_cast<VLWebViewController>(screen))
            return "VLWebViewController " + web->webView()->pWebView()->request().URL;
        if (std::dynamic_pointer_cast<RecordingPlayCenter>(screen))
            return "NowPlayingSongViewController";
        if (auto list = std::dynamic_pointer_cast<VLMessageListViewController>(screen))
            return "VLMessageListViewController " + std::to_string(list->messageType());
        return "other";
    }

    std::vector<std::string> storedSessionIds() {
        std::vector<std::string> ids;
        for (const auto& s :
             messages()->getChatSession().value_or(std::vector<std::shared_ptr<SessionInfo>>{}))
            ids.push_back(s->sessionID.value_or("?"));
        return ids;
    }

    std::shared_ptr<UIAlertView> shownAlert() {
        return std::dynamic_pointer_cast<UIAlertView>(platform::AlertStack::shared().topPanel());
    }
    void answerAlert(long button) {
        settle();
        auto alert = shownAlert();
        ASSERT_TRUE(alert);
        frame();
        touch.tap(*alert->buttonAtIndex(button));
        settle(0.5);
    }

    std::shared_ptr<RecordingPlayCenter> playCenter;
    std::shared_ptr<VLMainViewController> main;
    std::shared_ptr<VLSideViewController> side;
    int countPosts = 0;
};
