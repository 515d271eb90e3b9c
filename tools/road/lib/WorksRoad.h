#pragma once

#include "Road.h"
#include "RoadSteps.h"
#include "StandInStateFile.h"
#include "WalletRoadSteps.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class NowPlayingSongViewController;

// The works road, as a person walks it after logging in: coins recharged in
// the side menu's wallet through the store on this machine, which answers the
// purchase twice; a work opened from the square plays in the play centre with
// its lyric moving, and when its media stops coming a tenth of the way in
// play waits and goes on where it stopped; a comment
// is written and another listener's comment answered; the work is shared
// with a WeChat friend through the WeChat app on this machine; a gift bought
// with the coins is sent on it; it is collected and downloaded; the singer's
// home page lists the singer's works, the stand-in deletes one of them and a
// tap on it plays the next one; the user's own home page lists two works, the
// stand-in deletes the first and a tap on it plays the second; the collections screen downloads again a
// copy whose download broke off, plays the downloaded copy under its row,
// and a drag on that row's slider taken away before it is let go leaves the
// row playing; with the media host down the copy plays again; a shake finds a
// work and the play centre plays it.
// What other people do (the service deleting a work, its media host going
// down or stalling) is done on the stand-in's state file or through its controls, as the
// service would; nothing is called on the screens, which are read to know
// when a step is done.
class WorksRoad : public Road {
public:
    using Account = RoadSteps::Account;
    // The square's work the road plays, collects and comments on.
    static constexpr int64_t kWork = 5001;
    static constexpr const char* kWorkTitle = "Moon River";
    // The singer's work after it, which the stand-in deletes once the singer's
    // list is on the screen, and the one after that, which plays in its place.
    static constexpr int64_t kDeletedWork = 5006;
    static constexpr const char* kDeletedTitle = "Long Night";
    static constexpr int64_t kNextWork = 5015;
    // The user's own two works, newest first: the first, which the stand-in
    // keeps deleted, comes back for the road and is deleted once the user's
    // home page lists both; a tap on it plays the second.
    static constexpr int64_t kOwnFirstWork = 5005;
    static constexpr const char* kOwnFirstTitle = "Gone Work";
    static constexpr int64_t kOwnSecondWork = 5002;
    // A comment of another listener on the work, which the road answers.
    static constexpr const char* kOthersComment = "again!";
    static constexpr int64_t kOthersUid = 10003;
    // The seeded account the road logs in with.
    static constexpr const char* kUid = "10001";

    // standInState: the stand-in's state file, where the service deletes the work.
    WorksRoad(Account account, std::string standInState, FILE* out = stdout);

    RoadDriver& driver() override { return *m_driver; }
    // Runs once just before the work is collected, so that a fault variant
    // can script the stand-in's answer to the download.
    void setBeforeCollecting(std::function<void()> hook) { m_beforeCollecting = std::move(hook); }
    void poll() override;

    const WalletRoadSteps& wallet() const { return m_wallet; }
    // The work the shake found.
    int64_t shakenWork() const { return m_shaken; }
    // What the road wrote, unique to its run.
    const std::string& commentText() const { return m_comment; }
    const std::string& replyText() const { return m_reply; }

private:
    std::vector<RoadDriver::Step> steps();
    void addPlayCentreSteps(std::vector<RoadDriver::Step>& road);
    void addHomePageSteps(std::vector<RoadDriver::Step>& road);
    // The user's home page with a list of two works whose first is deleted.
    void addOwnHomePageSteps(std::vector<RoadDriver::Step>& road);
    void addDeletedAndTapped(std::vector<RoadDriver::Step>& road, int64_t wid, const char* title,
                             int64_t next, const char* tapName);
    void addCollectionSteps(std::vector<RoadDriver::Step>& road);
    // The collected copy played again with the media host down.
    void addOfflineSteps(std::vector<RoadDriver::Step>& road);
    void addShakeSteps(std::vector<RoadDriver::Step>& road);
    // The stand-in's media host stops sending the work a tenth of the way in.
    RoadDriver::Step stallTheMedia();
    // The stall met while the work plays, and play going on past it.
    void addStallSteps(std::vector<RoadDriver::Step>& road);
    static RoadDriver::Step openTheCollections();
    // The stand-in's media host down or up, asked of its controls.
    RoadDriver::Step setMediaHostClosed(bool closed);
    // The stand-in's flag on the work: deleted or live again.
    bool setWorkDeleted(int64_t wid, bool deleted);
    long sharesOfTheWork();
    // Types the text into the focused field and sends it with the return key.
    bool typeAndSend(const std::string& text);
    // A tap on a control of the bars over the work's picture, once they show;
    // beforeTap runs once just before it.
    bool tapOnTheBars(const char* picture, std::function<void()>* beforeTap = nullptr);
    bool plays(int64_t wid) const;
    // Gone from the play centre's list because the service answered it deleted.
    bool passedOverAsDeleted(int64_t wid) const;
    // Played long enough for its lyric to have moved on (whatever the work's lyric).
    bool heard(int64_t wid) const;
    bool heardWithItsLyric(int64_t wid) const;

    Account m_account;
    StandInStateFile m_state;
    std::string m_comment;
    std::string m_reply;
    WalletRoadSteps m_wallet;
    std::function<void()> m_beforeCollecting;
    std::shared_ptr<nlohmann::json> m_controlAnswer;
    int64_t m_shaken = 0;
    bool m_replyChosen = false;
    bool m_homePageOpened = false;
    bool m_shareChosen = false;
    double m_pictureTapped = -1;
    double m_tileTapped = -10;
    double m_squareScrolled = -10;
    double m_rowTapped = -10;
    long m_sharesBefore = -1;
    double m_sliderBefore = 0;
    // Where play stood in the work, and since when on the wall clock.
    double m_stallPosition = -1;
    double m_stallSince = 0;
    std::unique_ptr<RoadDriver> m_driver;
};
