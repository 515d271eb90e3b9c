#pragma once

#include "Road.h"
#include "RoadSteps.h"
#include "SpeakerRecording.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

// The main road of the app, as a person walks it from the start: past the
// introduction and the launch cover, the side menu's photo to the login
// screen, the seeded account, tab 2, the road song among the recommended
// songs downloaded and sung in full, the review played for 3 s and paused,
// the take saved, and on the upload screen the work uploaded until the flow
// closes; then the side menu's photo to the user's own home page, where the
// new work plays in the play centre and is heard at the sound output.
// Controls are found by what they show; nothing is called on the screens.
// What the sing screen showed on the way is kept for the caller.
class MainRoad : public Road {
public:
    using Account = RoadSteps::Account;

    MainRoad(Account account, std::string songName, SpeakerRecording speaker, FILE* out = stdout);

    RoadDriver& driver() override { return *m_driver; }
    void poll() override;

    // The work the service gave the upload; 0 before it.
    int64_t uploadedWork() const;

    // The sentence scores ("单句得分:%d分") and running sums ("%ld分") the sing
    // screen showed during the take, each change once, in order.
    const std::vector<std::string>& sentenceScores() const { return m_sentenceScores; }
    const std::vector<std::string>& runningSums() const { return m_runningSums; }

private:
    std::vector<RoadDriver::Step> steps();
    void watchTheTake();
    void addPlayTheUpload(std::vector<RoadDriver::Step>& road);
    bool heardTheUpload() const;
    static void keepChange(std::vector<std::string>& list, const std::string& text);

    Account m_account;
    std::string m_songName;
    SpeakerRecording m_speaker;
    std::unique_ptr<RoadDriver> m_driver;
    double m_reviewStart = -1;
    int64_t m_listenedFrom = 0;
    std::vector<std::string> m_sentenceScores;
    std::vector<std::string> m_runningSums;
};
