// The census road in the rooms and the families: a live room's audience
// with each member's picture and wealth, and the family screens telling a
// member of a family why it may neither join another nor found one.
#include "CensusRoad.h"

#include "FamilyRoadSteps.h"
#include "LiveRoad.h"
#include "PeopleRoad.h"
#include "RoadControls.h"

#include "base/Tools/VLGlobalFunc.h"
#include "base/VLChatMsgInfo.h"
#include "platform/graphics/UIImage.h"
#include "ui/Common/Views/VLImageLabel.h"
#include "ui/Common/Views/VLWebImageView.h"
#include "ui/live/VLLiveRoomAudienceCell.h"
#include "ui/live/VLLiveRoomViewController.h"

#include <functional>

namespace {

using S = RoadSteps;
using F = FamilyRoadSteps;

// What the error tables say to a member of a family.
constexpr const char* kJoinRefused = "操作失败，您已加入其他家族";
constexpr const char* kFoundingRefused = "您已加入或正在申请创建家族，不能创建家族";
constexpr const char* kFamilyRanks = "24小时热门家族榜单";

// The text shows, in a HUD or an alert.
bool told(const std::string& text) {
    return PeopleRoad::hudShows(text) || RoadControls::withText(text);
}

// Taps the button now and then until the text is told: a tap while the
// screen still slides in is lost. A button below the screen is scrolled to.
std::function<bool()> tapUntilTold(const std::string& title, const std::string& text) {
    auto tap = CensusRoad::tapUntil([title] { return S::button(title); }, [text] { return told(text); });
    auto scrollTo = F::scrollToAndTap(title);
    return [title, text, tap, scrollTo] {
        if (told(text) || S::button(title))
            return tap();
        scrollTo();
        return false;
    };
}

} // namespace

// Every member row of the audience: the member's picture arrived, and the
// wealth badge is that of the level the service keeps for the member.
bool CensusRoad::audienceAgrees() const {
    size_t members = 0;
    for (const auto& view : RoadControls::all(
             [](const UIView& candidate) { return dynamic_cast<const VLLiveRoomAudienceCell*>(&candidate); })) {
        auto& row = static_cast<VLLiveRoomAudienceCell&>(*view);
        if (!row.chatMsgInfo())
            continue;
        const int64_t level = m_standIn.number(
            "SELECT COALESCE((SELECT richlevel FROM live_levels WHERE uid = ?1), (SELECT level FROM profiles "
            "WHERE uid = ?1), 0)",
            {std::string(row.chatMsgInfo()->uid())});
        if (!row.userImageView()->image() ||
            !samePicture(row.richLevelImageLabel()->imgView()->image(),
                         VLGlobalFunc::getImageWithRichlevel(static_cast<long>(level))))
            return false;
        ++members;
    }
    return members > 0;
}

void CensusRoad::addLiveSteps(std::vector<RoadDriver::Step>& road) {
    road.push_back({"open the live tab", [] { return RoadDriver::tap(LiveRoad::liveTab()); },
                    [] { return S::reachableText(LiveRoad::kRoomName) != nullptr; }, 30, 60, true});
    road.push_back({"enter the room", [] { return RoadDriver::tap(S::reachableText(LiveRoad::kRoomName)); },
                    [] {
                        auto room = LiveRoad::room();
                        return room && !room->enterRoomInfo().empty();
                    },
                    30, 60, true});
    road.push_back({"the audience: every member's picture and wealth",
                    [] { return LiveRoad::onTab(LiveRoad::kAudienceTab); },
                    [this] { return audienceAgrees(); }, 30, 60, true});
    for (auto& step : LiveRoad::leave())
        road.push_back(std::move(step));
}

void CensusRoad::addFamilySteps(std::vector<RoadDriver::Step>& road) {
    road.push_back({"open the family tab", [] { return RoadDriver::tap(F::familyTab()); },
                    [] { return S::reachableText("家族排行") != nullptr; }, 30, 60, true});
    road.push_back({"show the family ranks", [] { return RoadDriver::tap(S::reachableText("家族排行")); },
                    [] { return RoadControls::withText(kFamilyRanks) != nullptr; }, 30, 60, true});
    road.push_back({"open another family's home", [] { return RoadDriver::tap(S::reachableText(kOtherFamily)); },
                    [] { return S::button("申请加入") != nullptr; }, 30, 60, true});
    road.push_back({"apply to join it: refused for a member of another family",
                    tapUntilTold("申请加入", kJoinRefused), [] { return told(kJoinRefused); }, 20, 40, true});
    road.push_back(F::backTo("back to the family ranks",
                             [] { return RoadControls::withText(kFamilyRanks) != nullptr; }));
    road.push_back({"ask to found a family: refused while in one", tapUntilTold("创建家族", kFoundingRefused),
                    [] { return told(kFoundingRefused); }, 30, 60, true});
}
