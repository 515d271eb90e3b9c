// A family member's comment reaches the app as the service tells it: the
// member comments over the service's own API, the comment notice arrives in
// the family notice list, and a tap on it opens the post's comments as the
// app composes them, not a stand-in screen.
#include "AppStartFixture.h"

#include "app/Launch/VLLaunchImageView.h"
#include "app/Root/VLBaseNavigationController.h"
#include "base/model/MessageInfo.h"
#include "base/model/VLFamilyDynamicCommentInfo.h"
#include "base/model/VLFamilyHomeDynamicInfo.h"
#include "platform/ui/TouchDriver.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UITableViewCell.h"
#include "ui/family/VLFamilyHomeDynamicCommentViewController.h"
#include "ui/messages/VLMessageListViewController.h"

#include <httplib.h>

namespace {

class FamilyCommentNoticeTest : public AppStartFixture {
protected:
    // What another user does in the service's own API, as that user.
    void commentAs(const std::string& uid, int64_t post, const std::string& text) {
        const std::string base = standIn.baseUrl("api_test");
        const std::string host = base.substr(base.find("://") + 3);
        httplib::Client client("127.0.0.1", std::atoi(host.substr(host.rfind(':') + 1).c_str()));
        const std::string sid = standIn.service().state().openSession(uid);
        auto reply = client.Get("/nvl/mobile/FmPostComment?act=add&aid=" + std::to_string(post) +
                                    "&uid=" + uid + "&sid=" + sid + "&content=" + text,
                                {{"Host", host}});
        ASSERT_TRUE(reply);
        ASSERT_NE(reply->body.find("\"status\":200"), std::string::npos) << reply->body;
    }
};

TEST_F(FamilyCommentNoticeTest, aCommentNoticeOpensTheRealCommentsOfItsPost) {
    ConfigDBManager::sharedManager()->setIsNotFirstTimeRun();
    // The shake hint of the menu's first opening would take the tap, and so
    // would the introduction of a version's first start: this is the second.
    ConfigDBManager::sharedManager()->setShakeViewTip(true);
    start();
    start();
    // The launch cover takes every tap until it has gone.
    ASSERT_TRUE(waitFor([&] {
        auto cover = delegate->launchImageView();
        return !cover || !cover->superview();
    }));
    platform::TouchDriver touch;
    auto& login = LoginManager::defaultManager().loginDataInfo();
    login.uid = "10001";
    login.sid = standIn.service().state().openSession("10001");
    // Post 1 of family 1 is 10001's; 20002 is its deputy.
    commentAs("20002", 1, "nice");

    auto nav = VLAppDelegate::rootNavController();
    ASSERT_TRUE(nav);
    auto list = std::make_shared<VLMessageListViewController>();
    list->setMessageType(7);
    nav->pushViewController(list, false);
    settle(0.2);
    list->fetchOtherMsg();
    ASSERT_TRUE(waitFor([&] { return !list->notices().empty(); }));
    ASSERT_EQ(list->notices()[0]->ftype, 8);
    settle(0.5);
    auto row = list->tableView()->cellForRowAtIndexPath({0, 0});
    ASSERT_TRUE(row);
    ASSERT_TRUE(shownInWindow(row));
    ASSERT_FALSE(platform::AlertStack::shared().topPanel()) << "nothing over the list";
    platform::Compositor::shared().renderFrameNow();
    touch.tap(*row);

    std::shared_ptr<VLFamilyHomeDynamicCommentViewController> comments;
    ASSERT_TRUE(waitFor([&] {
        comments =
            std::dynamic_pointer_cast<VLFamilyHomeDynamicCommentViewController>(nav->topViewController());
        return comments && comments->dynamicInfo() && !comments->commentDataArray().empty();
    })) << "the comments screen of the app";
    EXPECT_EQ(comments->dynamicInfo()->did, 1);
    EXPECT_EQ(comments->commentDataArray().back()->content.value_or(""), "nice");
    EXPECT_TRUE(comments->isMember()) << "the viewer's own relation to the post's family";
}

} // namespace
