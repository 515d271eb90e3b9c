#pragma once

#include "Road.h"
#include "RoadSteps.h"
#include "StandInControls.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

// The family road, as a person in no family walks it: the family tab's
// ranks, "创建家族" and the service's notice agreed to, the form filled with a
// picture chosen and cropped in the picker, the application sent; the
// service's review (asked of the stand-in from outside, as its staff would);
// the creation notice in the messages' family list opening the new family's
// home with its picture in the header; the introduction edited and saved
// without choosing the picture again. The album the picker shows is the
// road's own folder of one picture.
class FamilyRoad : public Road {
public:
    using Account = RoadSteps::Account;

    static constexpr const char* kFamilyName = "Fernwood";
    static constexpr const char* kBadge = "Fw";
    static constexpr const char* kEditedIntro = "road intro";

    FamilyRoad(Account founder, std::string founderUid, FILE* out = stdout);

    RoadDriver& driver() override { return *m_driver; }
    void poll() override;

private:
    std::vector<RoadDriver::Step> steps();
    std::vector<RoadDriver::Step> foundTheFamily();
    std::vector<RoadDriver::Step> openTheFamilyFromItsNotice();
    std::vector<RoadDriver::Step> editTheIntroduction();

    Account m_founder;
    std::string m_founderUid;
    std::shared_ptr<nlohmann::json> m_review = std::make_shared<nlohmann::json>();
    std::unique_ptr<RoadDriver> m_driver;
};
