// The works road's end: the collected copy played with the media host down,
// and a shake of the computer for a work the play centre then plays.
#include "WorksRoad.h"

#include "RoadControls.h"
#include "StandInControls.h"

#include "platform/foundation/Json.h"
#include "platform/ui/TouchDriver.h"
#include "platform/ui/UISlider.h"
#include "ui/works/NowPlayingSongViewController.h"
#include "ui/works/VLShakeOpusView.h"
#include "ui/works/VLShakeViewController.h"

#include <cmath>

namespace {

using S = RoadSteps;

// The card a shake found, once it has slid in.
std::shared_ptr<VLShakeOpusView> shakeCard() {
    // The search may find no card, or one that can't be reached yet; the cast then gives null and
    // the caller tries again.
    auto card = std::dynamic_pointer_cast<VLShakeOpusView>(RoadControls::reachable(RoadControls::find(
        [](const UIView& view) { return dynamic_cast<const VLShakeOpusView*>(&view) != nullptr; })));
    // One point of slack absorbs rounding: half a point off counts as arrived, two points off as
    // still sliding.
    if (!card || std::abs(RoadControls::screenFrame(*card).origin.x - VLShakeViewController::kCardLeft) > 1)
        return nullptr;
    return card;
}

int64_t foundWork(const VLShakeOpusView& card) {
    return platform::Json::getInt64(card.opusDict(), "wid");
}

} // namespace

// Builds a step that asks for the media host to be closed or opened and is done when the reply
// confirms that same state.
RoadDriver::Step WorksRoad::setMediaHostClosed(bool closed) {
    return {closed ? "the media host goes down" : "the media host is up again",
            [this, closed] {
                // A new answer for each request: an earlier step's late reply still writes to its
                // own object and can't pass for this one.
                m_controlAnswer = std::make_shared<nlohmann::json>();
                StandInControls::ask(std::string("/close-role?role=media&closed=") + (closed ? "1" : "0"),
                                     m_controlAnswer);
                return true;
            },
            [this, closed] {
                // The answer is a JSON null until the reply comes, so the object test goes first.
                // A reply without "closed" falls back to the opposite of what was asked and fails.
                return m_controlAnswer && m_controlAnswer->is_object() &&
                       m_controlAnswer->value("status", 0) == 200 &&
                       m_controlAnswer->value("closed", !closed) == closed;
            },
            10,
            30,
            true};
}

// The host goes down before the collections are opened, so the copy has to play without it. The
// last step brings it up again, as the closing would otherwise last into the steps that follow.
void WorksRoad::addOfflineSteps(std::vector<RoadDriver::Step>& road) {
    road.push_back(setMediaHostClosed(true));
    road.push_back(S::backToTheTabScreen());
    road.push_back(openTheCollections());
    road.push_back(
        {"play the downloaded copy offline",
         [] { return RoadDriver::tap(RoadControls::reachable(RoadControls::rowWithText(kWorkTitle))); },
         [] {
             auto slider = std::dynamic_pointer_cast<UISlider>(RoadControls::reachable(RoadControls::find(
                 [](const UIView& view) { return dynamic_cast<const UISlider*>(&view) != nullptr; })));
             // The slider must have moved past 0.05, so a player that opened but stands at the
             // start doesn't count as playing.
             return slider && slider->value() > 0.05;
         },
         30, 60, true});
    road.push_back(setMediaHostClosed(false));
}

void WorksRoad::addShakeSteps(std::vector<RoadDriver::Step>& road) {
    road.push_back(S::backToTheTabScreen());
    road.push_back({"open the shake from the side menu",
                    [] {
                        // The entry shows only in the open side menu; until then the photo is
                        // tapped and the step stays undone.
                        if (RoadDriver::tap(S::reachableText(VLShakeViewController::kTitle)))
                            return true;
                        RoadDriver::tap(S::ownPhotoButton());
                        return false;
                    },
                    [] { return S::reachablePicture("Shake_up") != nullptr; }, 30, 60});
    // The action shakes and succeeds at once; finding the card is left to the check, which also
    // notes the work for the two steps after it.
    road.push_back({"shake the computer once",
                    [] {
                        platform::TouchDriver().shake();
                        return true;
                    },
                    [this] {
                        auto card = shakeCard();
                        // A card without a positive work id, or one not playing yet, keeps the
                        // check waiting, so m_shaken is set from a card that has both.
                        if (!card || foundWork(*card) <= 0 || !card->isPlaying() || !card->mediaPlayer())
                            return false;
                        m_shaken = foundWork(*card);
                        return true;
                    },
                    30, 60, true});
    // Tapping the card must lead to the very work noted from it; the test above 0 keeps an unset
    // id from matching.
    road.push_back({"play what the shake found", [] { return RoadDriver::tap(shakeCard()); },
                    [this] { return m_shaken > 0 && plays(m_shaken); }, 60, 60, true});
    // Nothing is left to tap here: the action succeeds at once and the check waits on the sound of
    // the noted work.
    road.push_back(
        {"hear what the shake found", [] { return true; }, [this] { return heard(m_shaken); }, 30, 60, true});
}
