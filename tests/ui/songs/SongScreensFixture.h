#pragma once

#include "SongDownloadFixture.h"

#include "app/Main/VLMainViewController.h"
#include "app/Root/VLBaseNavigationController.h"
#include "app/Root/VLSideViewController.h"
#include "app/VLAppDelegate.h"
#include "app/neighbours/INowPlayingSongViewController.h"
#include "app/neighbours/VLNeighbours.h"
#include "app/neighbours/VLPlaceholderMyOpusScreen.h"
#include "base/db/MyListDBManager.h"
#include "base/db/VLSongInfoDBManager.h"
#include "platform/net/WebImageCache.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITableView.h"
#include "ui/Common/Views/VLErrorView.h"
#include "ui/songs/MySearchListManager.h"
#include "ui/songs/SongsNeighbours.h"
#include "ui/songs/VLMusicTableViewCell.h"

#include <memory>
#include <string>
#include <vector>

// The play centre as the song screens see it: it keeps the list it was asked to play.
class ListeningPlayCenter : public UIViewController, public INowPlayingSongViewController {
public:
    bool isInPlayingState() override { return false; }
    void updateWithOpusBaseInfoArray(const std::vector<std::string>& wids, long index) override {
        played.push_back({wids, index});
    }
    void rotateAppearInParent(const std::shared_ptr<UIView>&, bool, std::function<void()>) override {}
    void showGuideTip() override {}
    void pausePlay() override {}
    void setIsRecording(bool) override {}
    void closeView() override {}

    std::vector<std::pair<std::vector<std::string>, long>> played;
};

// Keeps every HUD call in order: "loading:text" and "dismiss".
class HudLog : public VLAlertView::Presenter {
public:
    void showLoadingHUD(const std::optional<std::string>& text) override {
        calls.push_back("loading:" + text.value_or(""));
    }
    void showLoadingHUDInView(const std::optional<std::string>& text,
                              const std::shared_ptr<UIView>&) override {
        calls.push_back("loading:" + text.value_or(""));
    }
    void showLoadingModelHUD(const std::optional<std::string>& text) override {
        calls.push_back("modal:" + text.value_or(""));
    }
    void showLoadingModelHUD(const std::optional<std::string>& text, CGRect) override {
        calls.push_back("modal:" + text.value_or(""));
    }
    void showTextHUD(const std::string& text) override { calls.push_back("text:" + text); }
    void dismissHUD(bool) override { calls.push_back("dismiss"); }
    int currentReachabilityStatus() override { return 2; }

    std::vector<std::string> calls;
};

// The song library's screens as a person meets them: the stand-in in
// process, empty list caches, the neighbours of this folder installed (the
// works segment and the sing screen are the placeholders, which count what
// they are asked), and a navigation stack over a plain screen in the window.
class SongScreensFixture : public SongDownloadFixture {
protected:
    void SetUp() override {
        SongDownloadFixture::SetUp();
        VLNeighbours::shared().resetForTesting();
        SongsNeighbours::install();
        hud = std::make_shared<HudLog>();
        VLAlertView::setPresenter(hud);
        DBManagerFactory::getMyListDBManager()->clearTables();
        DBManagerFactory::getSongInfoDBManager()->clearSongInfoList();
        MySearchListManager::defaultManager()->reloadForTesting();
        platform::WebImageCache::sharedImageCache().clearMemory();
        playCenter = std::make_shared<ListeningPlayCenter>();
        VLNeighbours::shared().setPlayCenterMaker([this] { return playCenter; });
        root = std::make_shared<BaseViewController>();
        nav = std::make_shared<VLBaseNavigationController>(root);
        nav->setNavigationBarHidden(true);
        // The application's delegate with this stack as its root, and a tab
        // screen that is not shown, for the screens that reach them.
        delegate = std::make_shared<VLAppDelegate>();
        UIApplication::sharedApplication().setDelegate(delegate);
        delegate->setWindow(window);
        main = std::make_shared<VLMainViewController>();
        side = std::make_shared<VLSideViewController>();
        side->setRootViewController(main);
        delegate->setSideViewController(side);
        delegate->setRootNavController(nav);
        window->setRootViewController(nav);
        settle();
    }

    // The tab screen shown as the app shows it, at the root of the stack.
    void showShell() {
        nav = std::make_shared<VLBaseNavigationController>(side);
        nav->setNavigationBarHidden(true);
        delegate->setRootNavController(nav);
        window->setRootViewController(nav);
        settle(1.0);
    }

    void TearDown() override {
        VLAlertView::dismiss();
        VLAlertView::setPresenter(nullptr);
        window->setRootViewController(nullptr);
        UIApplication::sharedApplication().setDelegate({});
        nav.reset();
        root.reset();
        side.reset();
        main.reset();
        delegate.reset();
        playCenter.reset();
        VLNeighbours::shared().resetForTesting();
        SongDownloadFixture::TearDown();
    }

    // Pushes the screen and lets its transition end.
    template <class Screen> std::shared_ptr<Screen> push(std::shared_ptr<Screen> screen) {
        nav->pushViewController(screen, false);
        settle();
        return screen;
    }
    std::shared_ptr<UIViewController> top() { return nav->topViewController(); }
    // What a screen of the stack presented: the stack presents it.
    std::shared_ptr<UIViewController> presented() { return nav->presentedViewController(); }

    // Lets the main queue and the clock run a little.
    void settle(double seconds = 0.1) {
        platform::RunLoop::main().runPending();
        touch.wait(seconds);
    }
    // Waits (in real time, the clock standing) until the stand-in answered.
    bool until(const std::function<bool()>& done) { return runUntil(done, 20); }

    void tap(const UIView& view) {
        frame();
        touch.tap(view);
        settle(0.4);
    }
    void tapRow(UITableView& table, NSIndexPath path) {
        table.scrollToRowAtIndexPath(path, false);
        frame();
        auto cell = table.cellForRowAtIndexPath(path);
        ASSERT_TRUE(cell) << path.section << "/" << path.row;
        // The row's left part: its button lies at the right.
        CGRect rect = cell->convertRectToView(cell->bounds(), window.get());
        touch.tap(CGPointMake(rect.origin.x + 20, rect.origin.y + rect.size.height / 2));
        settle(0.4);
    }

    // The requests for lists: the service API and the song server.
    size_t listRequests() {
        size_t count = 0;
        for (const auto& request : service().requests().all())
            count += request.role == "api" || request.role == "song_server";
        return count;
    }
    // The requests the stand-in received on a route.
    size_t asked(const std::string& role, const std::string& path) {
        size_t count = 0;
        for (const auto& request : service().requests().all())
            count += request.role == role && request.path == path;
        return count;
    }
    // The song-server requests of a type, with their page numbers.
    std::vector<std::string> songServerPages(const std::string& type) {
        std::vector<std::string> pages;
        for (const auto& request : service().requests().all())
            if (request.role == "song_server" && request.path == "/melno.s") {
                auto items = songQueryItems(request.target);
                if (items["type"] == type)
                    pages.push_back(items["pn"]);
            }
        return pages;
    }

    static std::string titleOf(const VLErrorView& view) { return view.titleLabel()->text(); }

    // Downloads a seeded song into my songs as a song row does, and gives its record.
    std::shared_ptr<MySongInfo> downloaded(int64_t rid) {
        downloads().downLoadSong(songOf(rid));
        EXPECT_TRUE(runUntil([&] {
            auto record = mySongs().getMySongInfoWithRid(rid);
            return record && record->status == MySongInfo::kStatusDownloaded &&
                   downloads().randomTaskArray().empty();
        })) << rid;
        return mySongs().getMySongInfoWithRid(rid);
    }

    // A JSON reply of the service API for the next request of a route.
    void scriptApi(const std::string& path, const nlohmann::json& body) {
        service().scriptNext("api", path, devservice::ScriptedReply(200, body.dump()));
    }
    static nlohmann::json songsJson(int64_t firstRid, int count) {
        nlohmann::json list = nlohmann::json::array();
        for (int i = 0; i < count; ++i)
            list.push_back({{"rid", std::to_string(firstRid + i)},
                            {"name", "Song " + std::to_string(i + 1)},
                            {"artist", "Singer"}});
        return {{"status", 0}, {"list", list}};
    }
    static nlohmann::json boardsJson(int count) {
        nlohmann::json list = nlohmann::json::array();
        for (int i = 1; i <= count; ++i)
            list.push_back({{"boardId", 100 + i}, {"title", "Board " + std::to_string(i)}, {"pic", ""}});
        return {{"status", 0}, {"list", list}};
    }

    std::shared_ptr<HudLog> hud;
    std::shared_ptr<ListeningPlayCenter> playCenter;
    std::shared_ptr<VLAppDelegate> delegate;
    std::shared_ptr<VLMainViewController> main;
    std::shared_ptr<VLSideViewController> side;
    std::shared_ptr<BaseViewController> root;
    std::shared_ptr<VLBaseNavigationController> nav;
};
