#pragma once

#include "FamilyPeer.h"
#include "Road.h"
#include "RoadSteps.h"
#include "StandInControls.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The family road, as a person in no family walks it: the family tab's
// ranks, "创建家族" and the service's notice agreed to, the form filled with a
// picture chosen and cropped in the picker, the application sent; the
// service's review (asked of the stand-in from outside, as its staff would);
// the creation notice in the messages' family list opening the new family's
// home with its picture in the header; the introduction edited and saved
// without choosing the picture again. Then the family lives: another user
// applies (the road acting as that user through the service's API, as their
// phone would) and is accepted in the applications list; a post with a
// picture from the album, sent again after the network cut its first upload
// off (the stand-in's control); the new member comments on it, and the comment's
// notice in the family list opens the post's comments, where the comment is
// answered; a third user applies and is accepted; the family's dividend
// records (written into the stand-in's history, two pages of them) are paged
// through to their end; a group message goes to the members; last the
// family tab's ranks show the new family with its picture. The album the
// picker shows is the road's own folder of one picture.
class FamilyRoad : public Road {
public:
    using Account = RoadSteps::Account;

    static constexpr const char* kFamilyName = "Fernwood";
    static constexpr const char* kBadge = "Fw";
    static constexpr const char* kEditedIntro = "road intro";
    static constexpr const char* kPostText = "今晚八点一起唱";
    static constexpr const char* kComment = "我也来！";
    static constexpr const char* kReply = "好的，不见不散";

    static constexpr const char* kGroupMessage = "周六晚上家族合唱，大家准时来";
    // The records the road writes into the family's history: more than a page of 20.
    static constexpr int kDividends = 25;

    struct Person {
        Account account;
        std::string name;
    };

    // The founder; the seeded user who joins and comments, and the one who applies later.
    FamilyRoad(Account founder, std::string founderUid, Person commenter, Person applicant,
               FILE* out = stdout);

    RoadDriver& driver() override { return *m_driver; }
    void poll() override;

private:
    static constexpr const char* kCreatedNotice = "恭喜你，你创建家族成功!你现在可以查看你的家族了";

    std::vector<RoadDriver::Step> steps();
    std::vector<RoadDriver::Step> foundTheFamily();
    std::vector<RoadDriver::Step> openTheFamilyFromItsNotice();
    std::vector<RoadDriver::Step> editTheIntroduction();
    // The user applies from outside; the founder accepts in the applications list.
    std::vector<RoadDriver::Step> acceptTheMember(FamilyPeer& peer, const std::string& name);
    std::vector<RoadDriver::Step> writeThePost();
    std::vector<RoadDriver::Step> answerTheComment();
    // From the post's comments back through the family notices to the family's home.
    std::vector<RoadDriver::Step> backToTheFamily();
    std::vector<RoadDriver::Step> pageThroughTheDividends();
    std::vector<RoadDriver::Step> sendTheGroupMessage();
    // Back on the family tab, the new family with its picture among the ranks.
    std::vector<RoadDriver::Step> findTheFamilyAmongTheRanks();
    // A page of the family home's menu ("更多"), by its item.
    static RoadDriver::Step openFromTheMenu(const std::string& name, const std::string& item,
                                            std::function<bool()> opened);
    // From any screen back to the messages' family list, with the notice shown.
    std::vector<RoadDriver::Step> findTheNotice(const std::string& notice);
    int64_t familyId() const;

    Account m_founder;
    std::string m_founderUid;
    FamilyPeer m_commenter;
    std::string m_commenterName;
    FamilyPeer m_applicant;
    std::string m_applicantName;
    std::shared_ptr<nlohmann::json> m_history = std::make_shared<nlohmann::json>();
    std::shared_ptr<nlohmann::json> m_cutOff = std::make_shared<nlohmann::json>();
    std::shared_ptr<nlohmann::json> m_review = std::make_shared<nlohmann::json>();
    std::unique_ptr<RoadDriver> m_driver;
};
