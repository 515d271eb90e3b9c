#include "FamilyAdminScenes.h"

#include "FamilyScreenScenes.h"
#include "SceneRenderer.h"
#include "app/Root/VLBaseNavigationController.h"
#include "app/VLAppDelegate.h"
#include "base/model/MessageInfo.h"
#include "base/model/UserInfo.h"
#include "base/model/VLFamilyInfo.h"
#include "devservice/server/LocalStandIn.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/AlertStack.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/UIActionSheet.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UITextView.h"
#include "ui/family/VLDividendView.h"
#include "ui/family/VLFamilyGroupMessageViewController.h"
#include "ui/family/VLFamilyGroupSendingViewController.h"
#include "ui/family/VLFamilyHomeDividendRecordViewController.h"
#include "ui/family/VLFamilyHomeLeaderHandOverViewController.h"
#include "ui/family/VLFamilyHomeManageApplyViewController.h"
#include "ui/family/VLFamilyHomeMemberTableViewCell.h"
#include "ui/family/VLFamilyHomeViewController.h"

#include <sqlite3.h>

namespace {

// Rows the administration scenes add once per run, away from the home scenes'
// family: an elder in family 2, applicants and dividends of family 1.
void seedOnce() {
    static bool seeded = false;
    if (seeded || !familySceneStandIn().started())
        return;
    seeded = true;
    familySceneStandIn().service().state().withDatabase([](sqlite3* db) {
        // Users come first, since the later rows refer to them and sqlite3_exec stops at the first
        // statement that fails. Users, members and applications tolerate rows that exist, but the
        // dividends are plain inserts: running this twice would double the records. Their times
        // lie a day, an hour and a minute back, and the amounts cover both kinds, qc alone and
        // shell alone.
        sqlite3_exec(
            db,
            "INSERT OR IGNORE INTO users (uid, nickname) VALUES ('20091', '阿泉'), ('20092', '小满'), "
            "('20093', '一个名字特别特别长的歌手');"
            "INSERT OR IGNORE INTO family_members VALUES (2, '20091', 'elder');"
            "INSERT OR IGNORE INTO family_applications VALUES (1, '20092'), (1, '20093');"
            "INSERT INTO family_dividends (fid, giver, receiver, qc, shell, created) VALUES "
            "(1, '20001', '10001', 120, 30, strftime('%s', 'now') - 86400), "
            "(1, '20001', '20093', 5000, 0, strftime('%s', 'now') - 3600), "
            "(1, '20001', '20002', 0, 88, strftime('%s', 'now') - 60);",
            nullptr, nullptr, nullptr);
    });
}

bool openAs(UIWindow& window, const std::string& uid, const std::string& nickName) {
    if (!openFamilyShellAs(window, uid, nickName))
        return false;
    seedOnce();
    return true;
}

void pushFamilyAdminScreen(const std::shared_ptr<UIViewController>& screen) {
    // Relies on the root navigation controller, so a successful openAs must come first.
    VLAppDelegate::rootNavController()->pushViewController(screen, false);
}

std::shared_ptr<VLFamilyHomeViewController> openHome(int64_t fid) {
    auto home = std::make_shared<VLFamilyHomeViewController>(fid);
    pushFamilyAdminScreen(home);
    // Returns as soon as the family's data is in, or after 20 seconds without it; the home is
    // handed back in both cases. The further 1.2 seconds are for what follows the data.
    platform::RunLoop::main().runUntil([&] { return home->familyInfo() != nullptr; }, 20);
    SceneRenderer::runFor(1.2);
    return home;
}

void buildBar(UIWindow& window, const char* uid, const char* nickName, int64_t fid) {
    if (openAs(window, uid, nickName))
        openHome(fid);
}

void buildMenu(UIWindow& window) {
    if (!openAs(window, "20001", "Orin"))
        return;
    auto home = openHome(1);
    // Without a right button there is nothing to open, and the scene shows the bare home.
    if (home->rightButton())
        home->rightButtonClick();
    SceneRenderer::runFor(0.6);
}

// The leader's home on its members, waiting for the list.
std::shared_ptr<VLFamilyHomeViewController> openMembers(UIWindow& window) {
    if (!openAs(window, "20001", "Orin"))
        return nullptr;
    auto home = openHome(1);
    home->seg()->setSelectedSegmentIndex(VLFamilyHomeViewController::Members);
    // The wait ends on any status other than Loading, a failed load included, so callers cannot
    // count on the list having members.
    platform::RunLoop::main().runUntil(
        [&] { return home->members().status != VLFamilyHomeViewController::Loading; }, 20);
    SceneRenderer::runFor(0.8);
    return home;
}

// Opens the management sheet on the member 10001, as its "管理" does.
void openSheet(VLFamilyHomeViewController& home) {
    // Item i of the members is row i of section 1 in the table. If 10001 is not in the list, no
    // sheet opens.
    const auto& items = home.members().items;
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i]->uid != 10001)
            continue;
        // Cells exist only for rows that have been laid out, so the layout is forced before asking
        // for one. A row off the screen gives no cell, and the click is then left out.
        home.tableView()->layoutIfNeeded();
        auto cell = std::dynamic_pointer_cast<VLFamilyHomeMemberTableViewCell>(
            home.tableView()->cellForRowAtIndexPath(NSIndexPath{1, static_cast<long>(i)}));
        if (cell)
            home.familyHomeMemberCellClickManageUser(*cell, items[i], items[i]->familyrole);
    }
}

void buildSheet(UIWindow& window) {
    if (auto home = openMembers(window)) {
        // openMembers has already waited for the list, which openSheet searches just once.
        openSheet(*home);
        SceneRenderer::runFor(0.8);
    }
}

void buildDividendCard(UIWindow& window) {
    auto home = openMembers(window);
    if (!home)
        return;
    // The sheet chooses the member; its "分红" is what the scene does next.
    openSheet(*home);
    SceneRenderer::runFor(0.5);
    // Closes the sheet through its cancel button and without animation, so that it does not cover
    // the card. The cast also guards against another kind of panel, or none, being on top.
    if (auto sheet = std::dynamic_pointer_cast<UIActionSheet>(platform::AlertStack::shared().topPanel()))
        sheet->dismissWithClickedButtonIndex(sheet->cancelButtonIndex(), false);
    SceneRenderer::runFor(0.5);
    home->fetchDividendRemainInfoShowDividendView(true);
    platform::RunLoop::main().runUntil([&] { return home->dividendView() != nullptr; }, 20);
    SceneRenderer::runFor(0.5);
    if (auto card = home->dividendView()) {
        card->qcNumField()->setText("100");
        // Focus on the amount field brings up the keyboard panel, and the card moves up to stay
        // clear of it. The last second is for that movement.
        card->qcNumField()->becomeFirstResponder();
    }
    SceneRenderer::runFor(1);
}

void buildRecords(UIWindow& window) {
    if (!openAs(window, "20001", "Orin"))
        return;
    auto list = std::make_shared<VLFamilyHomeDividendRecordViewController>(1);
    pushFamilyAdminScreen(list);
    // Waits for a first record, which the seeded dividends of family 1 provide; an empty list
    // would use up the full 20 seconds.
    platform::RunLoop::main().runUntil([&] { return !list->dataArray().empty(); }, 20);
    SceneRenderer::runFor(0.8);
}

void buildApplications(UIWindow& window) {
    if (!openAs(window, "20001", "Orin"))
        return;
    auto page = std::make_shared<VLFamilyHomeManageApplyViewController>();
    // The family has to be set before the push, as loading the page needs it. The seeded
    // applicants 20092 and 20093 are among its rows.
    page->setFamilyId(1);
    pushFamilyAdminScreen(page);
    platform::RunLoop::main().runUntil([&] { return !page->dataArr().empty(); }, 20);
    SceneRenderer::runFor(0.8);
}

void buildHandOver(UIWindow& window) {
    if (!openAs(window, "20001", "Orin"))
        return;
    auto form = std::make_shared<VLFamilyHomeLeaderHandOverViewController>("1");
    pushFamilyAdminScreen(form);
    SceneRenderer::runFor(0.3);
    // Setting text from code sends no editing event, so the handler that checks each field is
    // called by hand after it. The long name, the phone number starting with 2 and the empty QQ
    // field are there to bring out the check messages.
    form->newLeaderIDField()->setText("10001");
    form->textFieldEditingChanged(*form->newLeaderIDField());
    form->newLeaderNameField()->setText("王王王王王王王王王王王王王王王王王王王王王王");
    form->textFieldEditingChanged(*form->newLeaderNameField());
    form->newLeaderPhoneField()->setText("23800138000");
    form->textFieldEditingChanged(*form->newLeaderPhoneField());
    form->newLeaderQQField()->setText("");
    form->textFieldEditingChanged(*form->newLeaderQQField());
    form->handOverReasonField()->setText("工作太忙，没有时间管理家族");
    SceneRenderer::runFor(1);
}

void buildComposer(UIWindow& window) {
    if (!openAs(window, "20001", "Orin"))
        return;
    auto composer = std::make_shared<VLFamilyGroupSendingViewController>(1);
    pushFamilyAdminScreen(composer);
    SceneRenderer::runFor(0.3);
    composer->textView()->setText("本周六晚上八点家族合唱，请大家准时到直播间集合，带上你们最拿手的歌！");
    // A text view does not report text set from code, so the delegate method is called here to
    // bring the composer up to date with it.
    composer->textViewDidChange(*composer->textView());
    SceneRenderer::runFor(0.8);
}

void buildGroupMessage(UIWindow& window) {
    if (!openAs(window, "10001", "Lyra"))
        return;
    // The notice is made here and handed to the screen, so there is no load to wait for. Its
    // sender 20002 differs from the viewer 10001, which makes it a received message.
    auto notice = std::make_shared<MessageInfo>();
    notice->ftype = VLFamilyNoticeKindGroupMessage;
    notice->uid = "20002";
    notice->nickname = "Mira";
    notice->content = "各位家族成员：本周六晚上八点家族合唱，请大家准时到直播间集合。\n"
                      "曲目已经发在家族圈子里，提前练习一下哦，唱得最好的有分红！";
    pushFamilyAdminScreen(std::make_shared<VLFamilyGroupMessageViewController>(notice));
    SceneRenderer::runFor(0.8);
}

} // namespace

std::vector<ScreenshotScenes::Scene> familyAdminScenes() {
    std::vector<ScreenshotScenes::Scene> scenes;
    // One row for each relation to a family. The elder 20091 exists in family 2 through seedOnce;
    // the other four view family 1.
    const struct {
        const char* name;
        const char* description;
        const char* uid;
        const char* nickName;
        int64_t fid;
    } bars[] = {
        {"family-bar-visitor", "the family home's bottom bar for a visitor: 申请加入", "10002", "Bo", 1},
        {"family-bar-applicant", "the bottom bar for an applicant: 申请中", "20005", "Lin", 1},
        {"family-bar-member", "the bottom bar for a member: 发帖 and 退出家族", "10001", "Lyra", 1},
        {"family-bar-elder", "the bottom bar for an elder: 管理申请", "20091", "阿泉", 2},
        {"family-bar-leader", "the bottom bar for the leader: 更多 with the dot of waiting applications",
         "20001", "Orin", 1},
    };
    // Captures a copy of the row, since the array is gone when the scene runs. The copied pointers
    // stay valid because they point at string literals.
    for (const auto& b : bars)
        scenes.push_back(
            {b.name, b.description, [b](UIWindow& window) { buildBar(window, b.uid, b.nickName, b.fid); }});
    scenes.push_back({"family-admin-menu", "the leader's menu over the relation button", buildMenu});
    scenes.push_back(
        {"family-manage-sheet", "the management sheet on a member's row, as the leader sees it", buildSheet});
    scenes.push_back(
        {"family-dividend-card", "the dividend card lifted over the keyboard panel", buildDividendCard});
    scenes.push_back(
        {"family-dividend-records", "the family's dividend records, one name cut", buildRecords});
    scenes.push_back({"family-applications", "the join applications of the family", buildApplications});
    scenes.push_back({"family-hand-over", "the hand-over form with its check messages", buildHandOver});
    scenes.push_back({"family-group-composer", "the group message composer with a text", buildComposer});
    scenes.push_back({"family-group-message", "a received group message in its bubble", buildGroupMessage});
    return scenes;
}
