/*
 * Puts the whole walk together as one list of steps when the road is built, and each poll then
 * lets the driver move along it. The order of the parts matters: the approval's reply supplies the
 * family id that later steps use, a user must be accepted before commenting, and each part starts
 * on the screen the one before it left. An act and its check share what they learn through members
 * or shared pointers.
 */
#include "FamilyRoad.h"

#include "FamilyRoadSteps.h"
#include "RoadAlbum.h"
#include "RoadControls.h"

#include "platform/ui/UIButton.h"
#include "ui/family/VLFamilyHomeHeaderViewCell.h"

namespace {

using F = FamilyRoadSteps;
using S = RoadSteps;

// The form shows this picture while it has none of its own, so its absence is the sign that a
// picture is in place.
constexpr const char* kAddPicture = "family_edit_add_image";
constexpr const char* kApplied = "您已申请成功，请等待系统确认";
constexpr const char* kEdited = "家族信息修改成功！";
constexpr const char* kIntroPlaceholder = "请输入家族简介，字数在100字以内";

} // namespace

// steps() runs inside this list and already reads the names, the uid and the peers, so m_driver
// must stay the last member declared. The steps also keep this and references to the peers, so the
// road must stay where it was built.
FamilyRoad::FamilyRoad(Account founder, std::string founderUid, Person commenter, Person applicant, FILE* out)
    : m_founder(std::move(founder)), m_founderUid(std::move(founderUid)),
      m_commenter(std::move(commenter.account)), m_commenterName(std::move(commenter.name)),
      m_applicant(std::move(applicant.account)), m_applicantName(std::move(applicant.name)),
      m_driver(std::make_unique<RoadDriver>(steps(), out)) {}

void FamilyRoad::poll() {
    // Guides go first, because one lying over the screen could keep the driver's next tap from its
    // control.
    RoadSteps::tapGuidesAway();
    m_driver->poll();
}

std::vector<RoadDriver::Step> FamilyRoad::steps() {
    std::vector<RoadDriver::Step> road = RoadSteps::startAndLogIn(m_founder);
    // The parts are built from left to right as written. The steps are copied out of the braced
    // list, whose elements are const, so state kept between asks sits behind shared pointers: a
    // copy still uses the same timer as its partner.
    for (const auto& part :
         {foundTheFamily(), openTheFamilyFromItsNotice(), editTheIntroduction(),
          acceptTheMember(m_commenter, m_commenterName), writeThePost(), answerTheComment(),
          backToTheFamily(), acceptTheMember(m_applicant, m_applicantName), pageThroughTheDividends(),
          sendTheGroupMessage(), findTheFamilyAmongTheRanks()})
        road.insert(road.end(), part.begin(), part.end());
    return road;
}

std::vector<RoadDriver::Step> FamilyRoad::foundTheFamily() {
    std::vector<RoadDriver::Step> road;
    road.push_back({"open the family tab", [] { return RoadDriver::tap(F::familyTab()); },
                    [] { return S::reachableText("家族排行") != nullptr; }, 30, 60, true});
    road.push_back({"show the family ranks", [] { return RoadDriver::tap(S::reachableText("家族排行")); },
                    [] { return RoadControls::withText("24小时热门家族榜单") != nullptr; }, 30, 60, true});
    road.push_back({"ask to found a family", F::scrollToAndTap("创建家族"),
                    [] { return S::reachableText("同意") != nullptr; }, 30, 60, true});
    road.push_back({"agree to the service's notice", [] { return RoadDriver::tap(S::reachableText("同意")); },
                    [] { return S::reachableText("(8个字以内)") != nullptr; }, 10, 30});
    road.push_back(F::typeStep("name the family", "(8个字以内)", kFamilyName));
    road.push_back(F::typeStep("give it a badge", "3个字以内", kBadge));
    road.push_back({"open the album", [] { return RoadDriver::tap(S::reachablePicture(kAddPicture)); },
                    [] { return S::reachableText("从相册中选择") != nullptr; }, 10, 30});
    road.push_back({"choose the album", [] { return RoadDriver::tap(S::reachableText("从相册中选择")); },
                    [] { return RoadAlbum::pictureGrid() != nullptr; }, 10, 30});
    road.push_back({"choose the picture", RoadAlbum::tapFirstPicture,
                    [] { return S::reachableText("选取") != nullptr; }, 10, 30});
    road.push_back({"keep the cropped square", [] { return RoadDriver::tap(S::reachableText("选取")); },
                    [] { return !RoadControls::withPicture(kAddPicture) && S::button("提交"); }, 10, 30});
    // The act sets the time and the check reads it, so both hold the same pointer. After a scroll
    // at 12.0 the check can't pass before 13.5.
    auto scrolled = std::make_shared<double>(0);
    road.push_back({"scroll to the founder's contacts",
                    [scrolled] {
                        F::scrollDown();
                        *scrolled = S::now();
                        return true;
                    },
                    // Once the form stands still: a tap on moving content only stops it.
                    [scrolled] { return S::reachableText("联系QQ") && S::now() - *scrolled >= 1.5; }, 10,
                    30});
    road.push_back(F::typeStep("give the founder's name", "姓名", "Fern"));
    // The return key takes the cursor on to the next contact field under the keyboard.
    road.push_back(F::typeNextStep("give the founder's phone", "13800000011"));
    road.push_back(F::typeNextStep("give the founder's QQ", "10011"));
    road.push_back({"send the application", [] { return RoadDriver::tap(S::button("提交")); },
                    [] { return S::reachableText(kApplied) != nullptr; }, 60, 60, true});
    road.push_back(F::answerTip("read that the service reviews it", kApplied));
    road.push_back({"the service approves the family",
                    [this] {
                        // The family is named by its leader, as its id is not known yet. The reply
                        // lands in m_review, and familyId() reads the id from there, so no step
                        // that needs the id may come before this one.
                        StandInControls::ask("/approve-family?leader=" + m_founderUid, m_review);
                        return true;
                    },
                    [this] { return m_review->is_object() && m_review->value("status", 0) == 200; }, 30, 60,
                    true});
    return road;
}

std::vector<RoadDriver::Step> FamilyRoad::openTheFamilyFromItsNotice() {
    std::vector<RoadDriver::Step> road = findTheNotice(kCreatedNotice);
    // Both the picture and the name are waited for, since the card can be on the screen before its
    // content has loaded.
    road.push_back({"open the new family from its notice",
                    [] { return RoadDriver::tap(S::reachableText(kCreatedNotice)); },
                    [] { return F::cardShowsThePicture() && RoadControls::withText(kFamilyName); }, 60, 90,
                    true});
    return road;
}

std::vector<RoadDriver::Step> FamilyRoad::editTheIntroduction() {
    std::vector<RoadDriver::Step> road;
    road.push_back({"open the family's form",
                    [] {
                        auto card = F::familyCard();
                        // The card can be missing while the home is still loading; the act then
                        // says false without touching its button.
                        return card && RoadDriver::tap(RoadControls::reachable(card->familyEditBtn()));
                    },
                    [] { return S::reachableText("修改家族资料") != nullptr; }, 10, 30});
    // The form fetches the picture the family already has. The save further down chooses no new
    // one, so it has to wait until this one is in place.
    road.push_back({"wait for the family's picture in the form", [] { return true; },
                    [] { return !RoadControls::withPicture(kAddPicture) && S::button("提交"); }, 30, 60,
                    true});
    road.push_back({"edit the introduction", [] { return F::typeIntoField(kIntroPlaceholder, kEditedIntro); },
                    [] { return RoadControls::withText(kEditedIntro) != nullptr; }, 10, 30});
    road.push_back({"save without a new picture", [] { return RoadDriver::tap(S::button("提交")); },
                    [] { return S::reachableText(kEdited) != nullptr; }, 60, 60, true});
    road.push_back(F::answerTip("read that it is saved", kEdited));
    road.push_back({"back on the family's home", [] { return true; },
                    [] {
                        // The form's title must be gone as well: the family's card and name could
                        // be found while the form still lies over the home.
                        return F::cardShowsThePicture() && RoadControls::withText(kFamilyName) &&
                               !RoadControls::withText("修改家族资料");
                    },
                    30, 60, true});
    return road;
}
