#pragma once

#include "RoadDriver.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class UIView;

// What every road does on its way from the app's start, and the controls
// every road looks for: the tab bar's song tab, the side menu's photo and
// login invitation, buttons by their title. Controls are found by what they
// show; nothing is called on the screens.
class RoadSteps {
public:
    struct Account {
        std::string name;
        std::string password;
    };

    // From the start to the tab screen with the account logged in: past the
    // introduction and the launch cover, the side menu's photo to the login
    // screen, the account typed in, and the side menu closed again.
    static std::vector<RoadDriver::Step> startAndLogIn(const Account& account);
    // Back from a pushed screen to the tab screen: its back button, and a
    // side menu it was opened from closed.
    static RoadDriver::Step backToTheTabScreen();
    // From the tab screen, the side menu's photo to the user's own home page
    // and its works, until shown() holds.
    static RoadDriver::Step openOwnHomePageAtWorks(std::function<bool()> shown);
    // From the tab screen, the square's category that shows the picture
    // (its second page swiped in when needed), until shown() holds.
    static RoadDriver::Step openSquareCategory(const std::string& picture, std::function<bool()> shown);
    // The first step of startAndLogIn alone: the tab screen reached and settled.
    static RoadDriver::Step reachTheTabScreen();

    // A first-use guide dims the screen until a tap anywhere lets it go; a
    // person taps it away whatever the step.
    static void tapGuidesAway();

    static std::shared_ptr<UIView> reachableText(const std::string& text);
    static std::shared_ptr<UIView> reachablePicture(const std::string& name);
    // A button, not a title or a label, that shows the text.
    static std::shared_ptr<UIView> button(const std::string& title, const UIView* within = nullptr);
    // The song tab's button of the tab bar, in the everyday or the festive look.
    static std::shared_ptr<UIView> songTab();
    // The square's tab of the tab bar, in the everyday or the festive look.
    static std::shared_ptr<UIView> squareTab();
    // Turns the square's category row to its second page.
    static void swipeTheSquareCategories();
    static bool songTabShown();
    // The side menu's invitation to log in under its photo.
    static std::shared_ptr<UIView> loginInvitation();
    // The round photo at the left of the navigation bar, which opens the side menu.
    static std::shared_ptr<UIView> menuButton();
    // The same photo once logged in, whatever picture it shows.
    static std::shared_ptr<UIView> ownPhotoButton();
    // Something lies over the whole app: the introduction or the launch cover.
    static bool appIsCovered();
    // The main loop's clock, virtual or real.
    static double now();
};
