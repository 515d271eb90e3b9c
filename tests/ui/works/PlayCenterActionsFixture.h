#pragma once

#include "PlayCenterScreenFixture.h"

#include "devservice/server/community/CommunityStore.h"
#include "platform/ui/UIActionSheet.h"
#include "ui/songs/SongScreensFixture.h"
#include "ui/works/VLUserInfoTableViewCell.h"

#include <algorithm>
#include <memory>
#include <string>

// The play centre on show with a work playing, its HUD messages kept in
// order, and the stand-in's tables at hand.
class PlayCenterActionsFixture : public PlayCenterScreenFixture {
protected:
    // Owners of the seeded works: 5002 is the logged-in user's own, 5004's
    // singer is not followed, 5001's singer is.
    static constexpr int64_t kOwnWork = kFreeWork;
    static constexpr int64_t kUnfollowedWork = kNoLyricWork;

    void SetUp() override {
        PlayCenterScreenFixture::SetUp();
        VLAlertView::setPresenter(hud);
    }
    void TearDown() override {
        VLAlertView::setPresenter(nullptr);
        PlayCenterScreenFixture::TearDown();
    }

    devservice::CommunityStore store() { return devservice::CommunityStore(service().state()); }
    static void logOut() { LoginManager::defaultManager().resetForTesting(); }

    bool hudShowed(const std::string& call) const {
        return std::find(hud->calls.begin(), hud->calls.end(), call) != hud->calls.end();
    }
    bool waitForHud(const std::string& call) {
        return runUntil([&] {
            touch.wait(0.05);
            return hudShowed(call);
        });
    }
    // The stand-in's requests to one of the service's actions ("payatt").
    size_t requestsOf(const std::string& action) { return requestsTo("/nvl/mobile/" + action).size(); }

    // Opens the work and waits until its card names the singer.
    void openWork(int64_t work) {
        openAndPlay(work);
        auto cell = card();
        ASSERT_TRUE(
            runUntil([&] { return playCenter()->opusInfo() && !cell->userNameLabel()->text().empty(); }));
        frame();
    }
    static std::shared_ptr<UIActionSheet> shownSheet() {
        return std::dynamic_pointer_cast<UIActionSheet>(platform::AlertStack::shared().topPanel());
    }
    std::shared_ptr<VLUserInfoTableViewCell> card() const { return playCenter()->userInfoCell(); }
    void tapAndSettle(UIView& view) {
        frame();
        touch.tap(view);
        touch.wait(0.1);
    }

    std::shared_ptr<HudLog> hud = std::make_shared<HudLog>();
};
