#pragma once

#include "Road.h"
#include "RoadSteps.h"
#include "StandInStateFile.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class UIImage;
class UIView;
class VLWorkPopularView;

// The road of what the service's seeded state looks like on the screens, as
// a person logged in as the seeded user reads it, each figure held against
// the stand-in's tables: the private messages from Bo and Cai, the notices
// of every kind with their texts and figures and the family's group
// message; a task's coins claimed and the side menu's balance after it;
// from the square's super stars Bo's home page (his levels as the super
// stars show them, his works with their dates, counts and introductions, the
// place, sign and generation of his header), the first work's counts in the
// play centre and the counts of the 24-hour work rank's full list; the
// audience of a live room with pictures and wealth; and the family screens'
// refusals of a join and of a founding for a member of a family.
class CensusRoad : public Road {
public:
    using Account = RoadSteps::Account;

    // The seeded user whose home page the road reads.
    static constexpr const char* kSinger = "Bo";
    static constexpr const char* kSingerUid = "10002";
    // The other writer of the seeded private messages.
    static constexpr const char* kWriter = "Cai";
    // The seeded task ready to claim, its id.
    static constexpr const char* kTask = "First song";
    static constexpr const char* kTaskId = "11";
    // A family the logged-in member of another family applies to.
    static constexpr const char* kOtherFamily = "晨光";

    CensusRoad(Account account, std::string standInState, FILE* out = stdout);

    RoadDriver& driver() override { return *m_driver; }
    void poll() override;

    // The four counters a work's popularity view shows, as read: plays, gifts, shares, comments.
    static std::vector<std::string> shownCounters(const VLWorkPopularView& counters);
    // Taps the control now and then until what it leads to is reached: a tap
    // while the screen still slides or scrolls only stops it.
    static std::function<bool()> tapUntil(std::function<std::shared_ptr<UIView>()> control,
                                          std::function<bool()> reached);
    // Two badges are the same when they show the same pixels: each is cut anew from its sheet.
    static bool samePicture(const std::shared_ptr<UIImage>& a, const std::shared_ptr<UIImage>& b);
    // The same four as the stand-in counts them for the work of that title.
    std::vector<std::string> countedFor(const std::string& title) const;

private:
    std::vector<RoadDriver::Step> steps();
    void addMessageSteps(std::vector<RoadDriver::Step>& road);
    void addNoticeSteps(std::vector<RoadDriver::Step>& road);
    void addTaskSteps(std::vector<RoadDriver::Step>& road);
    void addHomePageSteps(std::vector<RoadDriver::Step>& road);
    void addWorkCountSteps(std::vector<RoadDriver::Step>& road);
    void addLiveSteps(std::vector<RoadDriver::Step>& road);
    void addFamilySteps(std::vector<RoadDriver::Step>& road);

    // A notice list of the kind opened from the notices, then back to them.
    void addNoticeList(std::vector<RoadDriver::Step>& road, const std::string& name, const std::string& row,
                       std::function<bool()> shown);
    // The home page's work rows all show what the stand-in has for their works.
    // The singer's works as the service counts them.
    std::string singerWorks() const;
    std::string singersNewestWork() const;
    bool workRowsAgree() const;
    bool headerBaseLineAgrees() const;
    bool playCentreAgrees() const;
    bool rankRowsAgree() const;
    bool audienceAgrees() const;
    std::optional<std::string> standInText(const std::string& sql,
                                           const std::vector<std::string>& values = {}) const;
    std::vector<std::string> standInTexts(const std::string& sql,
                                          const std::vector<std::string>& values = {}) const;
    int64_t coins() const;

    Account m_account;
    StandInStateFile m_standIn;
    int64_t m_coinsBefore = -1;
    // The popularity and wealth badges the super stars showed of the singer.
    std::shared_ptr<UIImage> m_starHot;
    std::shared_ptr<UIImage> m_starRich;
    std::unique_ptr<RoadDriver> m_driver;
};
