/*
 * Lets a test work the chat screen through touches and keys, with a service running in the same
 * process behind it. The managers used here are shared singletons that outlive a test, so SetUp
 * resets them before it builds the screens and TearDown undoes the setup. A test usually goes from
 * openChat to write or tap, then looks at the stored messages, the recorded requests, the bubbles'
 * states or the HUD log. settle and until run the main run loop, so one of them belongs between an
 * action and its check.
 */
#pragma once

#include "platform/ui/UiTest.h"

#include "app/Root/VLBaseNavigationController.h"
#include "app/VLAppDelegate.h"
#include "app/VLShellNotifications.h"
#include "app/neighbours/VLNeighbours.h"
#include "base/ServiceProfile.h"
#include "base/account/LoginManager.h"
#include "base/alert/VLAlertView.h"
#include "base/db/DBManagerFactory.h"
#include "base/db/MessageDBManager.h"
#include "base/model/ChatMessageInfo.h"
#include "base/model/UserInfo.h"
#include "devservice/server/LocalStandIn.h"
#include "devservice/server/ReplyScript.h"
#include "devservice/server/community/CommunityStore.h"
#include "http/VLHTTPManager.h"
#include "http/urlutil/VLBaseUrlUtil.h"
#include "opensource/NSBubble/NSBubbleData.h"
#include "opensource/NSBubble/UIBubbleTableView.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/AlertStack.h"
#include "platform/ui/TouchDriver.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UITextField.h"
#include "ui/messages/MessagesNeighbours.h"
#include "ui/messages/VLChatInputView.h"
#include "ui/messages/VLChatManager.h"
#include "ui/messages/VLMessageManagerFactory.h"
#include "ui/messages/VLSendMessageViewController.h"
#include "ui/messages/VLSessionManager.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

// Every HUD text in order: "loading:text", "text:text" and "dismiss".
class ChatHudLog : public VLAlertView::Presenter {
public:
    void showLoadingHUD(const std::optional<std::string>& text) override {
        calls.push_back("loading:" + text.value_or(""));
    }
    // The view is left out of the entry, so the log can't tell a HUD in one view from a HUD
    // without a view.
    void showLoadingHUDInView(const std::optional<std::string>& text,
                              const std::shared_ptr<UIView>&) override {
        calls.push_back("loading:" + text.value_or(""));
    }
    // Modal HUDs have a prefix of their own: the text "Wait" gives "modal:Wait", and
    // has("loading:Wait") stays false.
    void showLoadingModelHUD(const std::optional<std::string>& text) override {
        calls.push_back("modal:" + text.value_or(""));
    }
    void showLoadingModelHUD(const std::optional<std::string>& text, CGRect) override {
        calls.push_back("modal:" + text.value_or(""));
    }
    void showTextHUD(const std::string& text) override { calls.push_back("text:" + text); }
    void dismissHUD(bool) override { calls.push_back("dismiss"); }
    // A fixed answer keeps the tests independent of the network state of the machine they run on.
    int currentReachabilityStatus() override { return 2; }

    // Matches a whole entry at any position. To check the order or the number of HUDs, compare
    // calls itself.
    bool has(const std::string& call) const {
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }
    std::vector<std::string> calls;
};

// The private chat as a person meets it: the stand-in in process, the
// shared messaging managers over the logged-in user's tables, and the root
// navigation stack of the application's delegate in the window.
class ChatScreenFixture : public UiTest {
protected:
    // User ids as text, the form that the login data and the message table take. openChat wants
    // the same id as a number, 10002 for Bo.
    static constexpr const char* kLyra = "10001";
    static constexpr const char* kBo = "10002";
    static constexpr const char* kCai = "10003";

    // The order matters: the service must run before its profile can be read, the singletons are
    // reset before they get their test settings, and the login comes last, when the delegate and
    // the window are in place.
    void SetUp() override {
        UiTest::SetUp();
        // A failure here skips the test body, but GoogleTest still calls TearDown, which then
        // meets nav, root and delegate as null pointers.
        ASSERT_TRUE(m_standIn.started()) << m_standIn.error();
        ServiceProfile::setCurrent(ServiceProfile::fromFile(service().effectiveProfilePath()));
        VLBaseUrlUtil::setInTestMode(false);
        VLHTTPManager::defaultManager().resetForTesting();
        VLHTTPManager::defaultManager().setDeviceIdentityProvider([] {
            return VLDeviceIdentity{"x86_64", "D1CE-ID", "lyrano_ip_3.3.4"};
        });
        std::map<std::string, std::string> resolve;
        for (const auto& [host, address] : service().effectiveProfile().json()["resolve"].items())
            resolve[host] = address;
        platform::HttpClient::shared().setResolveMap(resolve);
        platform::HttpClient::shared().setCaBundle(service().caPemPath());
        LoginManager::defaultManager().resetForTesting();
        VLAlertView::resetForTesting();
        hud = std::make_shared<ChatHudLog>();
        VLAlertView::setPresenter(hud);
        VLNeighbours::shared().resetForTesting();
        MessagesNeighbours::install();
        root = std::make_shared<BaseViewController>();
        nav = std::make_shared<VLBaseNavigationController>(root);
        nav->setNavigationBarHidden(true);
        delegate = std::make_shared<VLAppDelegate>();
        UIApplication::sharedApplication().setDelegate(delegate);
        delegate->setWindow(window);
        delegate->setRootNavController(nav);
        window->setRootViewController(nav);
        logIn(kLyra, "Lyra");
        settle();
    }

    // The sessions are emptied and saved first, while the user is still logged in, because the
    // tables belong to that user.
    void TearDown() override {
        VLMessageManagerFactory::getSessionManager()->deleteAllSession();
        VLMessageManagerFactory::getSessionManager()->saveMysongToDB();
        // Comes before the presenter is removed, so the dismissal still has a presenter to go to.
        VLAlertView::dismiss();
        VLAlertView::setPresenter(nullptr);
        platform::AlertStack::shared().reset();
        window->setRootViewController(nullptr);
        UIApplication::sharedApplication().setDelegate({});
        nav.reset();
        root.reset();
        delegate.reset();
        VLNeighbours::shared().resetForTesting();
        LoginManager::defaultManager().resetForTesting();
        // Posted after the login data is reset, so that listeners find no user when they read it.
        NSNotificationCenter::defaultCenter().postNotificationName(VLShellNotifications::kLoginStateChanged);
        VLAlertView::resetForTesting();
        VLHTTPManager::defaultManager().resetForTesting();
        // The current profile describes this fixture's own service, which ends with the fixture,
        // so it must not stay in force for the next test.
        ServiceProfile::reload();
        UiTest::TearDown();
    }

    devservice::DevService& service() { return m_standIn.service(); }
    devservice::CommunityStore store() { return devservice::CommunityStore(service().state()); }
    std::shared_ptr<MessageDBManager> messages() { return DBManagerFactory::getMessageDBManager(); }
    std::shared_ptr<VLSessionManager> sessions() { return VLMessageManagerFactory::getSessionManager(); }

    // Logs in as the app does, over emptied message tables.
    void logIn(const std::string& uid, const std::string& nickName) {
        auto& info = LoginManager::defaultManager().loginDataInfo();
        info.uid = uid;
        info.sid = service().state().openSession(uid);
        info.nickName = nickName;
        // Posted once the three fields are set, so no listener reads half a login, and before the
        // clearing, which is meant for the new user's tables.
        NSNotificationCenter::defaultCenter().postNotificationName(VLShellNotifications::kLoginStateChanged);
        messages()->clearChatMessageTable();
        sessions()->deleteAllSession();
        sessions()->saveMysongToDB();
    }

    // A stored message with a peer; mine when fromPeer is false.
    void storeMessage(const std::string& id, const std::string& peer, const std::string& text, double time,
                      bool fromPeer, int32_t status) {
        // uid holds the peer in both directions, since stored() reads by peer. isOutgoing is true
        // for a message that came from the peer.
        ChatMessageInfo message;
        message.messageID = id;
        message.uid = peer;
        message.content = text;
        message.dateTime = time;
        message.isOutgoing = fromPeer;
        message.msgStatus = status;
        // A failed ASSERT leaves only this helper; the calling test is marked as failed but runs
        // on.
        ASSERT_TRUE(messages()->addMessage(message));
    }
    // Reads page after page until one is empty: with rows on pages 0 and 1, page 2 ends the loop.
    // A missing result counts as an empty page, so a failed read ends it too.
    std::vector<std::shared_ptr<ChatMessageInfo>> stored(const std::string& peer) {
        std::vector<std::shared_ptr<ChatMessageInfo>> all;
        for (int32_t page = 0;; ++page) {
            auto rows =
                messages()->getMessage(peer, page).value_or(std::vector<std::shared_ptr<ChatMessageInfo>>{});
            if (rows.empty())
                return all;
            all.insert(all.end(), rows.begin(), rows.end());
        }
    }

    // The user is set before the push, so the screen knows its peer when it appears.
    std::shared_ptr<VLSendMessageViewController> openChat(int64_t peer, const std::string& nick) {
        auto user = std::make_shared<UserInfo>();
        user->uid = peer;
        user->nickName = nick;
        user->pic = "";
        auto chat = std::make_shared<VLSendMessageViewController>();
        chat->setUserInfo(user);
        nav->pushViewController(chat, false);
        settle();
        return chat;
    }
    std::shared_ptr<UIViewController> top() { return nav->topViewController(); }

    // A fixed short wait, enough for work already queued. For a reply from the service use until,
    // which ends as soon as its condition holds and gives false at its limit.
    void settle(double seconds = 0.1) {
        platform::RunLoop::main().runPending();
        touch.wait(seconds);
    }
    bool until(const std::function<bool()>& done) { return platform::RunLoop::main().runUntil(done, 20); }
    void tap(const UIView& view) {
        // Brings the layout up to date first, so the touch lands where the view is now.
        frame();
        touch.tap(view);
        settle(0.4);
    }
    // Types a text into the chat's bar and presses return.
    void write(const std::shared_ptr<VLSendMessageViewController>& chat, const std::string& text) {
        frame();
        touch.tap(*chat->editBar()->textField());
        settle(0.4);
        touch.type(text);
        touch.pressKey(platform::Key::Return);
        settle();
    }

    // The suffix "/NoticeNew" finds "/nvl/mobile/NoticeNew". The result holds copies, so a list
    // taken before an action doesn't grow with it.
    std::vector<devservice::RecordedRequest> requestsTo(const std::string& suffix) {
        std::vector<devservice::RecordedRequest> found;
        for (auto& request : service().requests().all())
            if (request.path.ends_with(suffix))
                found.push_back(request);
        return found;
    }
    void scriptApi(const std::string& path, int httpStatus, const std::string& body) {
        service().scriptNext("api", "/nvl/mobile" + path, devservice::ScriptedReply(httpStatus, body));
    }
    static std::vector<int32_t> states(const std::shared_ptr<VLSendMessageViewController>& chat) {
        std::vector<int32_t> found;
        for (const auto& bubble : chat->bubbleData())
            found.push_back(bubble->sendStatu());
        return found;
    }

    // Declared first and therefore destroyed last, so the service outlives the controllers and the
    // delegate below.
    devservice::LocalStandIn m_standIn;
    std::shared_ptr<ChatHudLog> hud;
    std::shared_ptr<BaseViewController> root;
    std::shared_ptr<VLBaseNavigationController> nav;
    std::shared_ptr<VLAppDelegate> delegate;
    platform::TouchDriver touch;
};
