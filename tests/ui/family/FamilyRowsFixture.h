#pragma once

#include "platform/ui/UiTest.h"

#include "app/Base/BaseViewController.h"
#include "app/Root/VLBaseNavigationController.h"
#include "app/VLAppDelegate.h"
#include "app/neighbours/VLNeighbours.h"
#include "base/ServiceProfile.h"
#include "base/account/LoginManager.h"
#include "base/alert/VLAlertView.h"
#include "devservice/server/LocalStandIn.h"
#include "devservice/server/ReplyScript.h"
#include "http/VLHTTPManager.h"
#include "http/family/VLHTTPFamilyModel.h"
#include "http/urlutil/VLBaseUrlUtil.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/UIScreen.h"
#include "platform/net/HttpClient.h"
#include "platform/net/WebImageCache.h"
#include "platform/net/WebImageManager.h"
#include "platform/ui/AlertStack.h"
#include "platform/ui/TouchDriver.h"
#include "platform/ui/UIActionSheet.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIButton.h"
#include "ui/Common/HUD/VLAlertViewPresenter.h"
#include "ui/family/FamilyNeighbours.h"
#include "ui/works/WorksNeighbours.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The notices the screens put up, in order, shown by the real HUD as well.
class FamilyHudLog : public VLAlertView::Presenter {
public:
    // A missing text is logged as a bare "loading:", while the optional itself goes on to the real
    // HUD unchanged.
    void showLoadingHUD(const std::optional<std::string>& text) override {
        calls.push_back("loading:" + text.value_or(""));
        m_real.showLoadingHUD(text);
    }
    void showLoadingHUDInView(const std::optional<std::string>& text,
                              const std::shared_ptr<UIView>& view) override {
        // Logs the same entry as the overload without a view, so the log cannot tell the two
        // apart.
        calls.push_back("loading:" + text.value_or(""));
        m_real.showLoadingHUDInView(text, view);
    }
    void showLoadingModelHUD(const std::optional<std::string>& text) override {
        calls.push_back("modal:" + text.value_or(""));
        m_real.showLoadingModelHUD(text);
    }
    void showLoadingModelHUD(const std::optional<std::string>& text, CGRect rect) override {
        calls.push_back("modal:" + text.value_or(""));
        m_real.showLoadingModelHUD(text, rect);
    }
    void showTextHUD(const std::string& text) override {
        calls.push_back("text:" + text);
        m_real.showTextHUD(text);
    }
    void dismissHUD(bool animated) override {
        calls.push_back("dismiss");
        m_real.dismissHUD(animated);
    }
    // A question and not a notice, so it leaves no entry in the log.
    int currentReachabilityStatus() override { return m_real.currentReachabilityStatus(); }

    // Compares whole entries, prefix included: a text notice "abc" is found as "text:abc", not as
    // "abc".
    bool has(const std::string& call) const {
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }
    // Whether the last notice is gone: nothing after the last loading notice but a dismissal or a text.
    bool loadingGone() const {
        // Reads from the newest entry back and stops at the first one that decides. {"loading:",
        // "text:ok"} gives true, {"dismiss", "modal:"} gives false, and an empty log gives true.
        for (auto it = calls.rbegin(); it != calls.rend(); ++it) {
            if (*it == "dismiss" || it->starts_with("text:"))
                return true;
            if (it->starts_with("loading:") || it->starts_with("modal:"))
                return false;
        }
        return true;
    }

    // Entries are "loading:", "modal:" or "text:" followed by the text, or plain "dismiss".
    // Nothing here empties the list, so it grows over the whole test.
    std::vector<std::string> calls;

private:
    VLAlertViewPresenter m_real;
};

// The family rows as a person meets them: the family folder's neighbours
// installed and the application's delegate whose root navigation stack stands
// over a plain screen in the window; for rows filled from replies, the
// stand-in in process with its seeded families.
class FamilyRowsFixture : public UiTest {
protected:
    // Seeded: family 1 "星河" led by 20001 with 20002 as deputy and 10001, 20003 as members.
    static constexpr int64_t kStarRiver = 1;

    // Rows filled from replies start the stand-in; the others need no service.
    virtual bool usesStandIn() const { return false; }

    void SetUp() override {
        UiTest::SetUp();
        if (usesStandIn())
            startStandIn();
        forgetPictures();
        // These singletons outlive a test, so a login or a notice left by an earlier one is
        // cleared before the new screens can see it.
        LoginManager::defaultManager().resetForTesting();
        VLAlertView::resetForTesting();
        // The app's HUD first, so the request layer can see a loading HUD
        // up; then the log that wraps it.
        VLAlertViewPresenter::install();
        hud = std::make_shared<FamilyHudLog>();
        VLAlertView::setPresenter(hud);
        platform::AlertStack::shared().reset();
        // The registry is emptied before the two installs fill it. A derived fixture swaps in its
        // own makers after this SetUp has returned, as FamilyTabFixture does.
        VLNeighbours::shared().resetForTesting();
        FamilyNeighbours::install();
        WorksNeighbours::install();
        root = std::make_shared<BaseViewController>();
        nav = std::make_shared<VLBaseNavigationController>(root);
        // Without the bar, the top of the root view stays free for the cell that show() places at
        // 0, 0.
        nav->setNavigationBarHidden(true);
        delegate = std::make_shared<VLAppDelegate>();
        UIApplication::sharedApplication().setDelegate(delegate);
        delegate->setWindow(window);
        delegate->setRootNavController(nav);
        window->setRootViewController(nav);
        // Lets work queued while the root was put in the window finish before the test body
        // starts.
        settle();
    }

    void TearDown() override {
        // The window and the application let go of the screens and the delegate first, so the
        // resets below are what releases the fixture's hold on them.
        window->setRootViewController(nullptr);
        UIApplication::sharedApplication().setDelegate({});
        nav.reset();
        root.reset();
        delegate.reset();
        VLNeighbours::shared().resetForTesting();
        LoginManager::defaultManager().resetForTesting();
        VLAlertView::resetForTesting();
        VLAlertView::setPresenter(nullptr);
        platform::AlertStack::shared().reset();
        forgetPictures();
        if (m_standIn) {
            VLHTTPManager::defaultManager().resetForTesting();
            ServiceProfile::reload();
            m_standIn.reset();
        }
        UiTest::TearDown();
    }

    void startStandIn() {
        m_standIn = std::make_unique<devservice::LocalStandIn>();
        // On a failed start this returns from the helper at once, before the profile is read from
        // a service that is not running.
        ASSERT_TRUE(m_standIn->started()) << m_standIn->error();
        ServiceProfile::setCurrent(ServiceProfile::fromFile(service().effectiveProfilePath()));
        VLBaseUrlUtil::setInTestMode(false);
        VLHTTPManager::defaultManager().resetForTesting();
        std::map<std::string, std::string> resolve;
        for (const auto& [host, address] : service().effectiveProfile().json()["resolve"].items())
            resolve[host] = address;
        platform::HttpClient::shared().setResolveMap(resolve);
        platform::HttpClient::shared().setCaBundle(service().caPemPath());
    }

    // Memory and disk are both cleared, since a picture left in either could be shown without
    // being requested.
    static void forgetPictures() {
        platform::WebImageManager::sharedManager().resetForTesting();
        platform::WebImageCache::sharedImageCache().clearMemory();
        platform::WebImageCache::sharedImageCache().clearDisk();
    }

    // Dereferences m_standIn, so it may be called only after startStandIn() has run.
    devservice::DevService& service() { return m_standIn->service(); }

    void logIn(const std::string& uid) {
        auto& info = LoginManager::defaultManager().loginDataInfo();
        info.uid = uid;
        info.sid = service().state().openSession(uid);
    }

    // The screen width the rows lay out for.
    void useScreenWidth(double width) {
        UIScreen::mainScreen().setProfile({{width, 667}, 2});
        // The window has to follow the new bounds, because show() takes a cell's width from the
        // window.
        window->setFrame(UIScreen::mainScreen().bounds());
    }

    // A row as its table shows it: at the top of the window, as wide as the screen.
    template <class Cell> std::shared_ptr<Cell> show(std::shared_ptr<Cell> cell, double height) {
        cell->setFrame(CGRectMake(0, 0, window->bounds().size.width, height));
        root->view()->addSubview(cell);
        // Lays the cell out at once, so the caller can measure its subviews without drawing a
        // frame first.
        cell->layoutIfNeeded();
        return cell;
    }

    std::shared_ptr<UIViewController> top() { return nav->topViewController(); }

    // Lets the main queue and the clock run a little.
    void settle(double seconds = 0.1) {
        // Queued blocks run before the clock moves, so animations or timers they start get their
        // share of the wait.
        platform::RunLoop::main().runPending();
        touch.wait(seconds);
    }
    // Waits in real time, the clock standing, until done holds.
    bool until(const std::function<bool()>& done) { return platform::RunLoop::main().runUntil(done, 20); }
    void tap(const UIView& view) {
        // A frame comes first so that the touch is aimed at where the view stands after layout.
        frame();
        touch.tap(view);
        settle(0.1);
    }

    // The family record of the home page, as the stand-in answers it.
    std::shared_ptr<VLFamilyInfo> fetchFamily(int64_t fid) {
        // Both callbacks set done, so a failed request ends the wait at once and not at the time
        // limit. The family then stays null and the expectation below names the fid.
        std::shared_ptr<VLFamilyInfo> family;
        bool done = false;
        VLHTTPFamilyModel::defaultModel().fetchFamilyInfocWithfid(
            fid, [&](const std::shared_ptr<VLFamilyInfo>& f) { family = f, done = true; },
            [&](const auto&...) { done = true; });
        EXPECT_TRUE(until([&] { return done; }));
        EXPECT_TRUE(family) << "family " << fid;
        return family;
    }

    std::vector<std::shared_ptr<UserInfo>> fetchMembers(int64_t fid) {
        // A failed request leaves this empty and fails nothing here, so the caller has to check
        // the size before using an element. fetchWorks() and fetchPosts() behave the same way.
        std::vector<std::shared_ptr<UserInfo>> members;
        bool done = false;
        VLHTTPFamilyModel::defaultModel().fetchFamilyMemeberWithFamilyId(
            fid, 0, [&](const VLHTTPFamilyModel::Members& m) { members = m.userInfo, done = true; },
            [&](const auto&...) { done = true; });
        EXPECT_TRUE(until([&] { return done; }));
        return members;
    }

    std::vector<std::shared_ptr<OpusInfo>> fetchWorks(int64_t fid) {
        std::vector<std::shared_ptr<OpusInfo>> works;
        bool done = false;
        VLHTTPFamilyModel::defaultModel().fetchFamilyWorkListWithfid(
            fid, 1, [&](const std::vector<std::shared_ptr<OpusInfo>>& w) { works = w, done = true; },
            [&](const auto&...) { done = true; });
        EXPECT_TRUE(until([&] { return done; }));
        return works;
    }

    std::vector<std::shared_ptr<VLFamilyHomeDynamicInfo>> fetchPosts(int64_t fid) {
        std::vector<std::shared_ptr<VLFamilyHomeDynamicInfo>> posts;
        bool done = false;
        VLHTTPFamilyModel::defaultModel().fetchFamilyHomeDynamicWithFid(
            fid, 1, 0, [&](const auto& p) { posts = p, done = true; }, [&](const auto&...) { done = true; });
        EXPECT_TRUE(until([&] { return done; }));
        return posts;
    }

    nlohmann::json fetchAchievement(int64_t fid) {
        // Stays a null JSON value if the request fails.
        nlohmann::json achievement;
        bool done = false;
        VLHTTPFamilyModel::defaultModel().fetchFamilyArchievementWithFamilyId(
            fid, [&](const nlohmann::json& a) { achievement = a, done = true; },
            [&](const auto&...) { done = true; });
        EXPECT_TRUE(until([&] { return done; }));
        return achievement;
    }

    // The requests the stand-in received on an API path, as sent.
    std::vector<devservice::RecordedRequest> requestsTo(const std::string& suffix) {
        // Matches on the end of the path, so "/SearchFm" finds the request whatever prefix it was
        // sent with. The log's order is kept, and lastQuery() relies on that when it takes the
        // last entry. The entries are copies, so later requests do not change them.
        std::vector<devservice::RecordedRequest> found;
        for (auto& request : service().requests().all())
            if (request.path.ends_with(suffix))
                found.push_back(request);
        return found;
    }
    // Sets the reply for a coming request, so call it before the action that sends one. The path
    // is given without its prefix: "/SearchFm" becomes "/nvl/mobile/SearchFm".
    void scriptApi(const std::string& path, int httpStatus, const std::string& body) {
        service().scriptNext("api", "/nvl/mobile" + path, devservice::ScriptedReply(httpStatus, body));
    }

    // The alert or sheet on top, answered by a tap on its button.
    std::shared_ptr<UIAlertView> shownAlert() {
        // The cast gives null both when nothing is up and when the top panel is a sheet;
        // shownSheet() is the counterpart for sheets.
        return std::dynamic_pointer_cast<UIAlertView>(platform::AlertStack::shared().topPanel());
    }
    std::shared_ptr<UIActionSheet> shownSheet() {
        return std::dynamic_pointer_cast<UIActionSheet>(platform::AlertStack::shared().topPanel());
    }
    void answerAlert(long index) {
        // The first wait lets a panel that is still coming up settle before it is looked for; the
        // one after the tap lets the button's action and the dismissal run.
        settle(0.5);
        auto alert = shownAlert();
        ASSERT_TRUE(alert) << "an alert is up";
        frame();
        touch.tap(*alert->buttonAtIndex(index));
        settle(0.5);
    }
    void answerSheet(long index) {
        settle(0.5);
        auto sheet = shownSheet();
        ASSERT_TRUE(sheet) << "a sheet is up";
        frame();
        touch.tap(*sheet->buttonAtIndex(index));
        settle(0.5);
    }
    // Runs SQL on the stand-in's state.
    void seed(const std::string& sql) {
        // The error is carried out of the callback because an ASSERT inside the lambda would
        // return only from the lambda. sqlite3_exec takes several statements separated by
        // semicolons and stops at the first that fails, with the earlier ones already run.
        std::string error;
        service().state().withDatabase([&](sqlite3* db) {
            char* message = nullptr;
            if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK)
                error = message ? message : "failed";
            // SQLite allocated the message, so it must be freed with sqlite3_free, which accepts
            // null when there was no error.
            sqlite3_free(message);
        });
        ASSERT_EQ(error, "") << sql;
    }
    // The first column of the first row of a query on the stand-in's state.
    int64_t scalar(const std::string& sql) {
        // Stays -1 if the SQL does not compile or gives no row, while a NULL in the column reads
        // as 0. An expected count of 0 is therefore distinct from a broken query.
        int64_t value = -1;
        service().state().withDatabase([&](sqlite3* db) {
            sqlite3_stmt* statement = nullptr;
            if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
                sqlite3_step(statement) == SQLITE_ROW)
                value = sqlite3_column_int64(statement, 0);
            // Needed after a failed step as well, or the statement would stay open on the
            // database; on a null statement it does nothing.
            sqlite3_finalize(statement);
        });
        return value;
    }

    // Null unless usesStandIn() is true; TearDown uses that to decide whether the network setup
    // has to be undone.
    std::unique_ptr<devservice::LocalStandIn> m_standIn;
    std::shared_ptr<FamilyHudLog> hud;
    std::shared_ptr<BaseViewController> root;
    std::shared_ptr<VLBaseNavigationController> nav;
    std::shared_ptr<VLAppDelegate> delegate;
    platform::TouchDriver touch;
};
