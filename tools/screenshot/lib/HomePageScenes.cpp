#include "HomePageScenes.h"

#include "SceneRenderer.h"
#include "SceneStandIn.h"
#include "ShellScenes.h"

#include "app/Main/VLMainViewController.h"
#include "app/Root/VLBaseNavigationController.h"
#include "app/VLAppDelegate.h"
#include "app/VLShellNotifications.h"
#include "base/account/LoginManager.h"
#include "base/db/DBManagerFactory.h"
#include "base/db/MessageDBManager.h"
#include "base/model/ChatMessageInfo.h"
#include "base/model/UserInfo.h"
#include "devservice/server/LocalStandIn.h"
#include "devservice/server/ReplyScript.h"
#include "platform/foundation/NSDate.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UIPageControl.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UIWindow.h"
#include "ui/account/AccountNeighbours.h"
#include "ui/family/FamilyNeighbours.h"
#include "ui/gifts/GiftsNeighbours.h"
#include "ui/messages/MessagesNeighbours.h"
#include "ui/messages/VLChatInputView.h"
#include "ui/messages/VLSendMessageViewController.h"
#include "ui/square/HomePageDataManager.h"
#include "ui/square/PersonHPHeaderView.h"
#include "ui/square/PersonHomePageViewController.h"
#include "ui/square/SquareNeighbours.h"
#include "ui/works/WorksNeighbours.h"

namespace {

// The logged-in singer and the other user of these scenes. They are strings, as the login and the
// page take them; buildChat() repeats Bo's id as the number 10002 for UserInfo, and the two have
// to match.
constexpr const char* kLyraHomePageUid = "10001";
constexpr const char* kBo = "10002";

// One stand-in for the scenes of a run: its seeded users, their pictures on its picture host.
devservice::LocalStandIn& homePageStandIn() {
    // Allocated once and never deleted, so no destructor runs at exit while other statics may
    // still refer to the service.
    static auto* local = new devservice::LocalStandIn();
    return *local;
}

bool prepareHomePageService() {
    return pointAppAtStandIn(homePageStandIn());
}

// The notification goes out last, so its observers find the uid, the session and the name already
// in place.
void logInLyraForHomePage() {
    auto& info = LoginManager::defaultManager().loginDataInfo();
    info.uid = kLyraHomePageUid;
    info.sid = homePageStandIn().service().state().openSession(kLyraHomePageUid);
    info.nickName = "Lyra";
    NSNotificationCenter::defaultCenter().postNotificationName(VLShellNotifications::kLoginStateChanged);
}

void installHomePageScreens() {
    SquareNeighbours::install();
    FamilyNeighbours::install();
    WorksNeighbours::install();
    GiftsNeighbours::install();
    MessagesNeighbours::install();
    AccountNeighbours::install();
}

// The logged-in singer's own page or Bo's, on a segment, once its loads and
// the avatar's blur are in.
std::shared_ptr<PersonHomePageViewController> openHomePage(UIWindow& window, bool own, long segment) {
    if (!prepareHomePageService())
        return nullptr;
    // The shell is built before the login, so it already stands when the login notification is
    // posted.
    buildSceneShell(window, installHomePageScreens);
    logInLyraForHomePage();
    auto page = std::make_shared<PersonHomePageViewController>();
    // The user and the segment are chosen before the push, so the page comes up on the right
    // segment without a visible switch.
    page->loadDataWithUID(own ? kLyraHomePageUid : kBo, own ? "Lyra" : "Bo");
    page->setSegmentedControlClickIndex(segment);
    VLAppDelegate::rootNavController()->pushViewController(page, false);
    platform::RunLoop::main().runUntil(
        [&] {
            // A loading status is checked only up to the works segment. For gifts and achievements
            // the list counts as done at once, and the wait is for the blurred avatar alone.
            const bool listDone = segment > PersonHomePageViewController::kWorks ||
                                  page->loadingStatus(segment) != PersonHomePageViewController::kLoading;
            return listDone && page->blurredBackgroundView() != nullptr;
        },
        20);
    SceneRenderer::runFor(1.2);
    return page;
}

void buildScrolled(UIWindow& window) {
    auto page = openHomePage(window, false, PersonHomePageViewController::kFans);
    if (!page)
        return;
    // The offset is set without animation; the time that follows is for the bar to react to it.
    page->tableView()->setContentOffset(CGPointMake(0, 200), false);
    SceneRenderer::runFor(0.6);
}

void buildShareSheet(UIWindow& window) {
    if (auto page = openHomePage(window, false, PersonHomePageViewController::kWorks)) {
        page->shareUserClick();
        SceneRenderer::runFor(0.8);
    }
}

// Bo's page on his works as the stand-in answers it, the header turned to
// one of its three pages: the levels, the particulars, the signature.
void buildSeeded(UIWindow& window, long headerPage) {
    auto page = openHomePage(window, false, PersonHomePageViewController::kWorks);
    if (!page)
        return;
    // A moment of real time for the works' pictures to come in.
    platform::RunLoop::main().runUntil([] { return false; }, 2.0);
    auto header = page->hpHeaderView();
    // Setting the page from code sends no event, so pageTurn() is called by hand to bring the
    // header to that page.
    header->pageControl()->setCurrentPage(headerPage);
    header->pageTurn();
    SceneRenderer::runFor(0.8);
}

// Puts one line of the chat with Bo straight into the message database. The uid is Bo's whichever
// side wrote the line, as it tells whose conversation it belongs to. The fromPeer flag is stored
// unchanged as isOutgoing, so the field is true for Bo's lines and false for the singer's.
void storeMessage(const std::string& id, const std::string& text, double time, bool fromPeer,
                  int32_t status) {
    ChatMessageInfo message;
    message.messageID = id;
    message.uid = kBo;
    message.content = text;
    message.dateTime = time;
    message.isOutgoing = fromPeer;
    message.msgStatus = status;
    DBManagerFactory::getMessageDBManager()->addMessage(message);
}

// A chat with Bo: his lines, a sent and a failed message of the singer's,
// one still sending, and the keyboard up.
void buildChat(UIWindow& window) {
    if (!prepareHomePageService())
        return;
    buildSceneShell(window, installHomePageScreens);
    logInLyraForHomePage();
    auto messages = DBManagerFactory::getMessageDBManager();
    // Emptied first, so messages of an earlier run, including the one sent at the end of this
    // scene, do not show up again.
    messages->clearChatMessageTable();
    // The lines are dated back from one common moment: 600, 540 and 480 seconds make them ten,
    // nine and eight minutes old, in the order they are to be read.
    const double now = NSDate::now();
    storeMessage("scene-1", "昨晚的《甜蜜蜜》唱得真好", now - 600, true, VLChatMessageStatusReceived);
    storeMessage("scene-2", "谢谢！下次一起合唱吧", now - 540, false, VLChatMessageStatusSent);
    storeMessage("scene-3", "这条没有发出去", now - 480, false, VLChatMessageStatusFailed);
    auto peer = std::make_shared<UserInfo>();
    peer->uid = 10002;
    peer->nickName = "Bo";
    peer->pic = homePageStandIn().service().baseUrl("image") + "/pic/u10002s.jpg";
    auto chat = std::make_shared<VLSendMessageViewController>();
    chat->setUserInfo(peer);
    VLAppDelegate::rootNavController()->pushViewController(chat, false);
    SceneRenderer::runFor(0.3);
    // The answer to the next message is held back, so it shows its spinner.
    homePageStandIn().service().scriptNext("api", "/nvl/mobile/message", devservice::ScriptedReply::late(30));
    chat->editBar()->becomeFirstResponder();
    chat->editBar()->setInputText("正在发送的消息");
    // Stands for a press of the return key, which sends the text.
    chat->editBar()->textFieldShouldReturn();
    SceneRenderer::runFor(0.8);
}

} // namespace

std::vector<ScreenshotScenes::Scene> homePageScenes() {
    // The position in this array is also the segment number given to the page, so the order has to
    // match the page's segments.
    static const char* const segments[] = {"fans", "follows", "works", "gifts", "achievements"};
    std::vector<ScreenshotScenes::Scene> scenes;
    // Two owners by five segments give ten scenes; own = false with segment 2, for example, is
    // named home-other-works.
    for (bool own : {true, false})
        for (long segment = 0; segment < 5; ++segment) {
            std::string name = std::string(own ? "home-own-" : "home-other-") + segments[segment];
            std::string what = std::string(own ? "the own home page" : "another user's home page") + " on " +
                               segments[segment] + ", the blurred avatar behind the header";
            scenes.push_back(
                {name, what, [own, segment](UIWindow& window) { openHomePage(window, own, segment); }});
        }
    // As with the segments, the position is the page number: 2 gives home-seeded-signature and
    // turns the header to its third page.
    static const char* const headerPages[] = {"levels", "particulars", "signature"};
    for (long headerPage = 0; headerPage < 3; ++headerPage)
        scenes.push_back(
            {std::string("home-seeded-") + headerPages[headerPage],
             std::string("Bo's page as the stand-in answers it: his works with their dates, counts and "
                         "intros, the header on his ") +
                 headerPages[headerPage],
             [headerPage](UIWindow& window) { buildSeeded(window, headerPage); }});
    scenes.push_back({"home-scrolled",
                      "another user's fans scrolled up: the bar pinned and darkened, the status bar hidden",
                      buildScrolled});
    scenes.push_back({"home-share-sheet", "the share sheet over another user's home page", buildShareSheet});
    scenes.push_back(
        {"chat-keyboard",
         "a private chat: the peer's lines, a sent, a failed and a sending message, the keyboard up",
         buildChat});
    return scenes;
}
