// A screen that goes while the user types takes its keyboard with it: the
// keyboard panel lies over the window, so one left behind covers the bottom
// bar and its back button on every screen after.
#include "AppStartFixture.h"

#include "app/Base/BaseViewController.h"
#include "app/Left/VLLeftViewController.h"
#include "app/Root/VLBaseNavigationController.h"
#include "app/Root/VLSideViewController.h"
#include "app/Setting/VLFeedBackViewController.h"
#include "base/model/UserInfo.h"
#include "platform/ui/KeyboardPresenter.h"
#include "platform/ui/TouchDriver.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UITextView.h"
#include "ui/account/VLChangePersonalInfoViewController.h"
#include "ui/account/VLLoginViewController.h"
#include "ui/account/VLPasswordViewController.h"
#include "ui/account/VLRegisterViewController.h"
#include "ui/family/VLFamilyEditingViewController.h"
#include "ui/family/VLFamilyGroupSendingViewController.h"
#include "ui/family/VLFamilyHomeLeaderHandOverViewController.h"
#include "ui/family/VLFamilyHomePostDynamicViewController.h"
#include "ui/family/VLFamilySearchViewController.h"
#include "ui/gifts/VLExchangeViewController.h"
#include "ui/live/VLChangeRoomInfoViewController.h"
#include "ui/messages/VLChatInputView.h"
#include "ui/messages/VLMessageListViewController.h"
#include "ui/messages/VLMessageViewController.h"
#include "ui/messages/VLSendMessageViewController.h"
#include "ui/square/VLSearchUserViewController.h"

namespace {

class KeyboardLeavesWithItsScreenTest : public AppStartFixture {
protected:
    void SetUp() override {
        AppStartFixture::SetUp();
        // The shake hint of the menu's first opening would take the first tap.
        ConfigDBManager::sharedManager()->setShakeViewTip(true);
        startLoggedIn();
        ASSERT_TRUE(waitFor([&] {
            auto cover = delegate->launchImageView();
            return !cover || !cover->superview();
        }));
        nav = VLAppDelegate::rootNavController();
        ASSERT_TRUE(nav);
    }

    // The first field or text view of the tree that a person can tap.
    static std::shared_ptr<UIView> firstTextInput(const std::shared_ptr<UIView>& view) {
        if (!view || view->isHidden() || !view->isUserInteractionEnabled())
            return nullptr;
        auto field = std::dynamic_pointer_cast<UITextField>(view);
        auto text = std::dynamic_pointer_cast<UITextView>(view);
        if (((field && field->isEnabled()) || (text && text->isEditable())) && shownInWindow(view))
            return view;
        for (const auto& child : view->subviews())
            if (auto found = firstTextInput(child))
                return found;
        return nullptr;
    }
    // The screen's back button: in its title bar, else on its bottom bar.
    static std::shared_ptr<UIView> backButton(const BaseViewController& screen) {
        if (auto item = screen.navItem()->leftBarButtonItem(); item && item->customView())
            return item->customView();
        if (auto bar = screen.bottomBarView())
            for (const auto& view : bar->subviews())
                if (std::dynamic_pointer_cast<UIButton>(view))
                    return view;
        return nullptr;
    }
    // What a tap at the middle of the view reaches.
    static bool takesATapAtItsMiddle(const UIView& view) {
        auto window = UIWindow::keyWindow();
        const CGPoint middle = platform::TouchDriver::centerOf(view);
        auto hit = window->hitTest(middle, nullptr);
        return hit && hit->isDescendantOfView(&view);
    }

    // The messages screen, the screen a person comes back to: pushed as its menu row does.
    std::shared_ptr<VLMessageViewController> pushMessagesScreen() {
        auto messages = std::make_shared<VLMessageViewController>();
        nav->pushViewController(messages, true);
        settle(0.6);
        return messages;
    }
    // No keyboard is left in the window, and the back button of the screen
    // now shown takes a tap through the window: it leaves that screen too.
    void expectTheKeyboardGoneAndTheBackButtonOf(const std::shared_ptr<BaseViewController>& shown) {
        settle(0.6);
        EXPECT_FALSE(UIResponder::currentFirstResponder());
        EXPECT_FALSE(platform::KeyboardPresenter::shared().isVisible());
        EXPECT_TRUE(nav->topViewController() == shown);
        // The messages screen's own lists lie over it with their bottom bars:
        // whichever back button shows there takes the tap.
        auto back = backButton(*shown);
        ASSERT_TRUE(back);
        touch.tap(*back);
        settle(0.6);
        EXPECT_TRUE(nav->topViewController() != shown) << "the back button took no tap";
    }
    // Taps the input (some screens give it the keyboard as they load) and types.
    void typeInto(const std::shared_ptr<UIView>& input, const std::string& text) {
        ASSERT_TRUE(input);
        touch.tap(*input);
        settle(0.1);
        ASSERT_TRUE(input->isFirstResponder());
        touch.type(text);
        settle(0.4);
        EXPECT_TRUE(platform::KeyboardPresenter::shared().isVisible());
    }

    std::shared_ptr<VLBaseNavigationController> nav;
    platform::TouchDriver touch;
};

// The road the fault was seen on: Messages, 私聊, a conversation, a message
// sent with the return key, and ‹ in the chat's title bar.
TEST_F(KeyboardLeavesWithItsScreenTest, aChatLeftByItsBackButtonTakesItsKeyboardAlong) {
    auto side = delegate->sideViewController();
    auto menu = std::dynamic_pointer_cast<VLLeftViewController>(side->leftViewController());
    ASSERT_TRUE(menu);
    side->showLeftViewController(false);
    // Opening the menu collects the messages Bo and Cai wrote.
    ASSERT_TRUE(
        waitFor([&] { return VLMessageManagerFactory::getSessionManager()->sessionArray()->size() == 2; }));
    auto messagesRow = menu->tableView()->cellForRowAtIndexPath({0, 2});
    ASSERT_TRUE(messagesRow);
    touch.tap(*messagesRow);
    ASSERT_TRUE(waitFor([&] {
        return std::dynamic_pointer_cast<VLMessageViewController>(nav->topViewController()) != nullptr;
    }));
    auto messages = std::dynamic_pointer_cast<VLMessageViewController>(nav->topViewController());
    settle(0.6);
    auto sessions = messages->chatMessageViewController()->tableView();
    auto firstRow = sessions->cellForRowAtIndexPath({0, 0});
    ASSERT_TRUE(firstRow);
    touch.tap(*firstRow);
    ASSERT_TRUE(waitFor([&] {
        return std::dynamic_pointer_cast<VLSendMessageViewController>(nav->topViewController()) != nullptr;
    }));
    auto chat = std::dynamic_pointer_cast<VLSendMessageViewController>(nav->topViewController());
    settle(0.6);

    typeInto(firstTextInput(chat->editBar()), "hello");
    touch.pressKey(platform::Key::Return);
    ASSERT_TRUE(waitFor([&] { return chat->bubbleData().size() == 3; }));
    settle(0.5);
    auto back = backButton(*chat);
    ASSERT_TRUE(back);
    ASSERT_TRUE(takesATapAtItsMiddle(*back));
    touch.tap(*back);
    expectTheKeyboardGoneAndTheBackButtonOf(messages);
}

// Every screen that takes text, left in each way a screen goes while the
// keyboard is up: its back button in the title bar, a pop by its own
// action (a bottom bar's back button lies under the keyboard), or the
// dismissal of the presented screens it stands in.
TEST_F(KeyboardLeavesWithItsScreenTest, everyScreenThatTakesTextLeavesNoKeyboardBehind) {
    enum class Leave { BackButton, Pop, Dismiss };
    struct Case {
        const char* name;
        std::function<std::shared_ptr<BaseViewController>()> make;
        Leave leave;
    };
    const Case cases[] = {
        {"private chat",
         [] {
             auto chat = std::make_shared<VLSendMessageViewController>();
             auto peer = std::make_shared<UserInfo>();
             peer->uid = 10003;
             peer->nickName = "Cai";
             chat->setUserInfo(peer);
             return chat;
         },
         Leave::BackButton},
        {"password", [] { return std::make_shared<VLPasswordViewController>(); }, Leave::BackButton},
        {"family founding", [] { return std::make_shared<VLFamilyEditingViewController>(); },
         Leave::BackButton},
        {"login", [] { return std::make_shared<VLLoginViewController>(); }, Leave::Pop},
        {"registration", [] { return std::make_shared<VLRegisterViewController>(); }, Leave::Pop},
        {"personal information", [] { return std::make_shared<VLChangePersonalInfoViewController>(); },
         Leave::Pop},
        {"feedback", [] { return std::make_shared<VLFeedBackViewController>(); }, Leave::Pop},
        {"friend finder", [] { return std::make_shared<VLSearchUserViewController>(); }, Leave::Pop},
        {"family search", [] { return std::make_shared<VLFamilySearchViewController>(); }, Leave::Pop},
        {"family post", [] { return std::make_shared<VLFamilyHomePostDynamicViewController>(1); },
         Leave::Pop},
        {"family group message", [] { return std::make_shared<VLFamilyGroupSendingViewController>(1); },
         Leave::Pop},
        {"family hand-over", [] { return std::make_shared<VLFamilyHomeLeaderHandOverViewController>("1"); },
         Leave::Pop},
        {"exchange", [] { return std::make_shared<VLExchangeViewController>(); }, Leave::Pop},
        {"room information", [] { return VLChangeRoomInfoViewController::initWithRid("101", true); },
         Leave::Pop},
        {"feedback, presented", [] { return std::make_shared<VLFeedBackViewController>(); }, Leave::Dismiss},
        {"private chat, presented",
         [] {
             auto chat = std::make_shared<VLSendMessageViewController>();
             auto peer = std::make_shared<UserInfo>();
             peer->uid = 10002;
             peer->nickName = "Bo";
             chat->setUserInfo(peer);
             return chat;
         },
         Leave::Dismiss},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto messages = pushMessagesScreen();
        auto screen = c.make();
        if (c.leave == Leave::Dismiss) {
            // As the app presents the screens of its singing and uploading.
            auto presented = std::make_shared<VLBaseNavigationController>(screen);
            presented->setNavigationBarHidden(true);
            nav->presentViewController(presented, true);
        } else
            nav->pushViewController(screen, true);
        settle(0.8);
        typeInto(firstTextInput(screen->view()), "hi 你好");
        switch (c.leave) {
        case Leave::BackButton: {
            auto back = backButton(*screen);
            ASSERT_TRUE(back);
            ASSERT_TRUE(takesATapAtItsMiddle(*back));
            touch.tap(*back);
            break;
        }
        case Leave::Pop:
            nav->popViewControllerAnimated(true);
            break;
        case Leave::Dismiss:
            nav->dismissViewControllerAnimated(true);
            break;
        }
        expectTheKeyboardGoneAndTheBackButtonOf(messages);
        nav->popToRootViewControllerAnimated(false);
        settle(0.2);
    }
}

} // namespace
