#include "FamilyScreenScenes.h"

#include "SceneRenderer.h"
#include "SceneStandIn.h"
#include "ShellScenes.h"
#include "app/Root/VLBaseNavigationController.h"
#include "app/VLAppDelegate.h"
#include "base/account/LoginManager.h"
#include "base/model/VLFamilyInfo.h"
#include "devservice/content/PictureWriter.h"
#include "devservice/server/LocalStandIn.h"
#include "http/family/VLHTTPFamilyModel.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/WebImageCoder.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UITextView.h"
#include "ui/family/FamilyNeighbours.h"
#include "ui/family/VLFamilyEditingViewController.h"
#include "ui/family/VLFamilyHomeDynamicCommentViewController.h"
#include "ui/family/VLFamilyHomePostDynamicViewController.h"
#include "ui/family/VLFamilyHomeViewController.h"
#include "ui/messages/MessagesNeighbours.h"
#include "ui/square/SquareNeighbours.h"
#include "ui/works/WorksNeighbours.h"

#include <sqlite3.h>


namespace {

constexpr const char* kLeader = "20001";

// One stand-in for the scenes of a run, with more posts in the seeded family
// so that its home scrolls.
devservice::LocalStandIn& familyScreenStandIn() {
    return familySceneStandIn();
}

} // namespace

devservice::LocalStandIn& familySceneStandIn() {
    static auto* local = new devservice::LocalStandIn();
    static bool seeded = [] {
        if (!local->started())
            return false;
        local->service().state().withDatabase([](sqlite3* db) {
            // The outer SELECT gives constants and takes only its row count from the five-row
            // inner one, so this adds five equal posts to family 1, each dated 600 seconds before
            // the insertion.
            sqlite3_exec(
                db,
                "INSERT INTO family_posts (fid, uid, msg, created) SELECT 1, '20002', "
                "'今晚八点家族合唱，谁来？', "
                "strftime('%s', 'now') - 600 FROM (SELECT 1 UNION ALL SELECT 2 UNION ALL SELECT 3 UNION "
                "ALL SELECT 4 UNION ALL SELECT 5)",
                nullptr, nullptr, nullptr);
        });
        return true;
    }();
    (void)seeded;
    return *local;
}

namespace {

bool prepareFamilyScreenService() {
    return pointAppAtStandIn(familyScreenStandIn());
}

void installFamilyScreens() {
    FamilyNeighbours::install();
    WorksNeighbours::install();
    SquareNeighbours::install();
    MessagesNeighbours::install();
}

bool openShellAsLeader(UIWindow& window) {
    return openFamilyShellAs(window, kLeader, "Orin");
}

// Pushed without animation, so the waits that follow are spent on the screen's loading and not on
// a transition.
void pushFamilyScreen(const std::shared_ptr<UIViewController>& screen) {
    VLAppDelegate::rootNavController()->pushViewController(screen, false);
}

// Opens family 1 and brings it to the wanted segment in two waits: one for the family's record and
// the segment the home opens on, one for the segment switched to. Returns null only when the shell
// did not open.
std::shared_ptr<VLFamilyHomeViewController> openHome(UIWindow& window, long segment) {
    if (!openShellAsLeader(window))
        return nullptr;
    auto home = std::make_shared<VLFamilyHomeViewController>(1);
    pushFamilyScreen(home);
    // Reads the selected segment anew on each call, so the same check serves both waits. Before
    // the segment bar exists the index is -1 and the default case answers true, which is why the
    // first wait also asks for familyInfo. Contributions takes the default case too, so only the
    // fixed run below gives it time.
    auto loaded = [&] {
        switch (home->seg() ? home->seg()->selectedSegmentIndex() : -1) {
        case VLFamilyHomeViewController::Members:
            return home->members().status != VLFamilyHomeViewController::Loading;
        case VLFamilyHomeViewController::Works:
            return home->works().status != VLFamilyHomeViewController::Loading;
        case VLFamilyHomeViewController::Posts:
            return home->posts().status != VLFamilyHomeViewController::Loading;
        case VLFamilyHomeViewController::Achievements:
            return !home->familyArchievementDic().is_null();
        default:
            return true;
        }
    };
    platform::RunLoop::main().runUntil([&] { return home->familyInfo() && loaded(); }, 20);
    // Posts is left as the home opened it. For Works, say, the index changes here and the next
    // wait then watches works().status instead of the first segment's.
    if (segment != VLFamilyHomeViewController::Posts)
        home->seg()->setSelectedSegmentIndex(segment);
    platform::RunLoop::main().runUntil([&] { return loaded(); }, 20);
    SceneRenderer::runFor(1.2);
    return home;
}

void buildPinned(UIWindow& window) {
    if (auto home = openHome(window, VLFamilyHomeViewController::Posts)) {
        // The offset is set only after openHome has waited for the posts, since the table needs
        // its rows to have something to scroll.
        home->tableView()->setContentOffset(CGPointMake(0, 240), false);
        SceneRenderer::runFor(1);
    }
}

void buildCommentsEditing(UIWindow& window) {
    if (!openShellAsLeader(window))
        return;
    auto screen = std::make_shared<VLFamilyHomeDynamicCommentViewController>("1");
    pushFamilyScreen(screen);
    // Both the button and at least one comment are awaited, so that editing mode has rows to act
    // on. The wait can also end without them, hence the second look at the button before the
    // click.
    platform::RunLoop::main().runUntil(
        [&] { return screen->editButton() && !screen->commentDataArray().empty(); }, 20);
    SceneRenderer::runFor(0.5);
    if (auto edit = screen->editButton())
        screen->rightBtnClick(*edit);
    SceneRenderer::runFor(0.8);
}

void buildComposer(UIWindow& window, bool preview) {
    if (!openShellAsLeader(window))
        return;
    auto screen = std::make_shared<VLFamilyHomePostDynamicViewController>(1);
    pushFamilyScreen(screen);
    SceneRenderer::runFor(0.3);
    screen->textView()->setText("周末一起去唱歌吧！带上你们最拿手的歌[微笑]");
    // UIKit sends no change callback for text set in code, so the handler is called by hand to let
    // the screen react as it would to typing.
    screen->textViewDidChange(*screen->textView());
    for (uint32_t seed = 1; seed <= 3; ++seed) {
        // Pictures go in one at a time: each pass notes the list's size and waits for it to grow.
        // With one picture already listed, the second pass waits for a size of 2 before the third
        // is handed over.
        const size_t before = screen->pickerView()->imageList().size();
        screen->pickerView()->onImageProsessingDone(
            platform::WebImageCoder::decode(content::PictureWriter::jpeg(320, 240, seed)));
        platform::RunLoop::main().runUntil([&] { return screen->pickerView()->imageList().size() > before; },
                                           10);
        SceneRenderer::runFor(1.05);
    }
    if (preview)
        screen->imageSelectClick(screen->pickerView()->imageList().front());
    SceneRenderer::runFor(0.6);
}

void buildForm(UIWindow& window, bool editing) {
    if (!openShellAsLeader(window))
        return;
    std::shared_ptr<VLFamilyEditingViewController> form;
    if (editing) {
        std::shared_ptr<VLFamilyInfo> family;
        // The record arrives while the run loop below turns. The failure callback does nothing, so
        // a failed fetch leaves family null and the builder stops with no form pushed.
        VLHTTPFamilyModel::defaultModel().fetchFamilyInfocWithfid(
            1, [&](const std::shared_ptr<VLFamilyInfo>& record) { family = record; }, [](const auto&...) {});
        platform::RunLoop::main().runUntil([&] { return family != nullptr; }, 20);
        if (!family)
            return;
        form = std::make_shared<VLFamilyEditingViewController>(family);
    } else {
        form = std::make_shared<VLFamilyEditingViewController>();
    }
    pushFamilyScreen(form);
    SceneRenderer::runFor(0.3);
    if (editing) {
        // The name is checked twice, first with seven characters and then with nine, so the longer
        // one is what the form judged last.
        form->familyNameField()->setText("星河合唱团之声");
        form->checkTextField(*form->familyNameField());
        form->familyNameField()->setText("星河合唱团和声之夜");
        form->checkTextField(*form->familyNameField());
    } else {
        form->familyNameField()->setText("夜莺");
        form->checkTextField(*form->familyNameField());
        form->badgeField()->setText("夜莺团");
        form->textFieldTextDidChange(*form->badgeField());
        // An empty leader name and a phone number of only seven digits are put through the form's
        // check to bring up its messages.
        form->leaderNameField()->setText("");
        form->checkTextField(*form->leaderNameField());
        form->phoneField()->setText("1380000");
        form->checkTextField(*form->phoneField());
    }
    SceneRenderer::runFor(1.2);
}

} // namespace

bool openFamilyShellAs(UIWindow& window, const std::string& uid, const std::string& nickName) {
    if (!prepareFamilyScreenService())
        return false;
    buildSceneShell(window, installFamilyScreens);
    auto& info = LoginManager::defaultManager().loginDataInfo();
    info.uid = uid;
    info.sid = familyScreenStandIn().service().state().openSession(uid);
    info.nickName = nickName;
    return true;
}

std::vector<ScreenshotScenes::Scene> familyScreenScenes() {
    std::vector<ScreenshotScenes::Scene> scenes;
    const struct {
        const char* name;
        long segment;
    } segments[] = {{"family-home-members", VLFamilyHomeViewController::Members},
                    {"family-home-works", VLFamilyHomeViewController::Works},
                    {"family-home-posts", VLFamilyHomeViewController::Posts},
                    {"family-home-achievements", VLFamilyHomeViewController::Achievements},
                    {"family-home-contributions", VLFamilyHomeViewController::Contributions}};
    // The segment is copied into the lambda because the scene is built after this function has
    // returned, when the segments array is gone.
    for (const auto& s : segments)
        scenes.push_back({s.name, "the family home as its leader sees it, on one segment",
                          [segment = s.segment](UIWindow& window) { openHome(window, segment); }});
    scenes.push_back({"family-home-pinned", "the family home's posts scrolled up with the segment bar pinned",
                      buildPinned});
    scenes.push_back({"family-comments-editing",
                      "a post's comments in the editing mode, as the leader sees them",
                      buildCommentsEditing});
    scenes.push_back({"family-composer", "the post composer with a text and three pictures",
                      [](UIWindow& window) { buildComposer(window, false); }});
    scenes.push_back({"family-composer-preview", "the post composer showing a picked picture full size",
                      [](UIWindow& window) { buildComposer(window, true); }});
    scenes.push_back({"family-form-create", "the family form in create mode with its check messages",
                      [](UIWindow& window) { buildForm(window, false); }});
    scenes.push_back({"family-form-edit", "the family form in edit mode with a name too long",
                      [](UIWindow& window) { buildForm(window, true); }});
    return scenes;
}
