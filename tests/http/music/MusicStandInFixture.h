#pragma once

#include "../StandInFixture.h"

#include "base/Tools/CAppInfo.h"
#include "base/account/LoginManager.h"
#include "base/alert/VLAlertView.h"
#include "http/VLHTTPFactory.h"
#include "http/urlutil/VLUrlUtilFactory.h"
#include "platform/system/NSBundle.h"

// The stand-in with the song library, the client identified to the song
// server and a logged-in user.
class MusicStandInFixture : public StandInFixture {
protected:
    void SetUp() override {
        StandInFixture::SetUp();
        NSBundle::setInfoDictionaryForTesting(nlohmann::json{{"CFBundleShortVersionString", "3.3.4"}});
        CAppInfo::Instance().Init();
        VLAlertView::resetForTesting();
        VLMusicUrlUtil::installHotArtistPicUrlBuilder();
        LoginManager::defaultManager().resetForTesting();
        auto& info = LoginManager::defaultManager().loginDataInfo();
        info.uid = devservice::ServiceState::kSeededUid;
        info.sid = service().state().openSession(*info.uid);
    }
    void TearDown() override {
        LoginManager::defaultManager().resetForTesting();
        NSBundle::setInfoDictionaryForTesting(std::nullopt);
        StandInFixture::TearDown();
    }

    VLHTTPMusicModel& music() { return VLHTTPFactory::defaultMusicModel(); }

    // Runs the main loop until the flag is set.
    void await(const bool& done) {
        ASSERT_TRUE(runUntil([&] { return done; }));
    }
};
