#pragma once

#include "SingScreenFixture.h"

#include "base/model/MyOpusInfo.h"
#include "media/Core/MediaInterface/CMediaReplay.h"
#include "platform/foundation/NSDate.h"
#include "platform/ui/UIButton.h"
#include "ui/sing/VLFinishSingViewController.h"
#include "ui/works/MyOpusManager.h"

#include <filesystem>
#include <string>
#include <vector>

// A take sung on the sing screen and handed to the finish screen through the
// finish button, as the user does it; the works store emptied first.
class FinishScreenFixture : public SingScreenFixture {
protected:
    static constexpr long kOpusFolder = 10;

    void SetUp() override {
        SingScreenFixture::SetUp();
        MyOpusManager::installInCacheManagerFactory();
        DBManagerFactory::getMySongDBManager()->clearMyOpusTable();
        works().reloadForTesting();
        std::filesystem::remove_all(VLFileManager::getPathWithType(kOpusFolder));
        DBManagerFactory::getConfigDBManager()->setSimpleSongName("");
    }
    void TearDown() override {
        if (finish)
            finish->closeView();
        finish.reset();
        SingScreenFixture::TearDown();
    }

    static MyOpusManager& works() { return *MyOpusManager::defaultManager(); }

    // Sings for the given time (the song or freely), then taps "完成录制" and
    // lets the flip run; the finish screen is then on top and reviewing.
    void singAndFinish(std::shared_ptr<MySongInfo> song, double seconds) {
        open(std::move(song));
        ASSERT_TRUE(waitForStatus(1));
        sing(seconds);
        tapFinish();
        passTime(1.1);
        platform::RunLoop::main().runPending();
        finish = std::dynamic_pointer_cast<VLFinishSingViewController>(navigation->topViewController());
        ASSERT_TRUE(finish);
    }
    // Ends the whole flow, as leaving it does, so that another can be opened.
    void leaveFlow() {
        if (finish)
            finish->closeView();
        finish.reset();
        screen->closeView();
        root->dismissViewControllerAnimated(false);
        passTime(1.0);
        screen.reset();
        navigation.reset();
    }
    // A logged-in user gets the score card a second after the screen appears;
    // a tap beside the card puts it away.
    void closeScoreCard() {
        auto card = finish->showScoreView();
        if (!card || card->isHidden())
            return;
        frame();
        touch.tap(CGPointMake(5, 5));
        passTime(0.4);
    }
    void tapFinish() {
        frame();
        touch.tap(*screen->finishButton());
    }
    // Taps a control of the finish screen through the host.
    void tap(UIView& control) {
        frame();
        touch.tap(control);
    }
    std::shared_ptr<CMediaReplay> replay() const {
        return CMediaModelFactory::GetInstance().GetReplay().lock();
    }
    int replayStatus() const {
        auto held = replay();
        return held ? held->GetStatus() : -1;
    }
    // The analytics results of one event, in order.
    static std::vector<std::string> results(const std::string& event) {
        std::vector<std::string> out;
        for (const auto& counted : platform::AnalyticsService::shared().events())
            if (counted.event == event)
                out.push_back(counted.attributes.count("res") ? counted.attributes.at("res") : "");
        return out;
    }
    // The files in Documents/MyOpus.
    static std::vector<std::string> savedFiles() {
        std::vector<std::string> names;
        std::error_code error;
        for (const auto& entry :
             std::filesystem::directory_iterator(VLFileManager::getPathWithType(kOpusFolder), error))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    std::shared_ptr<VLFinishSingViewController> finish;
};
