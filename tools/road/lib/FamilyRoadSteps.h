#pragma once

#include "RoadDriver.h"

#include <functional>
#include <memory>
#include <string>

class UIView;
class VLFamilyHomeHeaderViewCell;

// The controls and the small steps the family road looks for again and
// again: the family tab, the family home's card and the picture it shows, the
// album's grid, fields found by their placeholder, tips answered. Controls
// are found by what they show; nothing is called on the screens.
class FamilyRoadSteps {
public:
    static std::shared_ptr<UIView> familyTab();
    // The round photo at the left of the tab screen's bar, which shows the
    // user's own picture once logged in.
    static std::shared_ptr<UIView> menuButton();
    static std::shared_ptr<VLFamilyHomeHeaderViewCell> familyCard();
    // The card shows a picture of the service, not its stand-in picture.
    static bool cardShowsThePicture();

    // Drags the screen's content up by half a screen, as a person scrolls down.
    static void scrollDown();
    // Taps the button once it can be reached, else scrolls down and lets the
    // content settle a while before looking again.
    static std::function<bool()> scrollToAndTap(std::string title);
    // A tap on the first control found, at most once in a while: a second tap
    // on a control whose answer still comes would undo it.
    static std::function<bool()> tapNowAndThen(std::function<std::shared_ptr<UIView>()> control);

    static bool typeIntoField(const std::string& placeholder, const std::string& text);
    // Typing into the field that shows the placeholder, once; done when the text shows.
    static RoadDriver::Step typeStep(const std::string& name, const std::string& placeholder,
                                     const std::string& text);
    // The return key, then typing into the field the cursor moved to.
    static RoadDriver::Step typeNextStep(const std::string& name, const std::string& text);
    // A tip alert with its text, answered with "确定".
    static RoadDriver::Step answerTip(const std::string& name, const std::string& text);
    // The back button of the bottom bar, until the screen that shows the text is reached.
    static RoadDriver::Step backTo(const std::string& name, std::function<bool()> reached);
};
