#pragma once

#include <string>

// Asks a loyal user, at most once per app version, to rate the app in the
// store: after more than three minutes of this run, logged in, with logins on
// two days in a row and no answer stored for this version. Class methods over
// two process-wide values, the launch time and whether the prompt is up.
// Main thread.
class VLEvaluateAlerter {
public:
    static constexpr double kMinimumUseSeconds = 180;
    static constexpr long kMinimumLoginDays = 2;

    // Stamps the launch time (the main run loop's clock, in seconds).
    static void appLaunch();
    static void checkShowEvaluateAlert();
    static bool shouldShowAlert();
    static void showEvaluateAlert();
    // Opens the store's page of this app.
    static void goToAppStore();
    // The "itms-apps" link to the app's store page, from the bundle's "AppStoreID".
    static std::string appStoreURL();

    static bool isShowing();
    // Launch time 0, no prompt up (tests).
    static void resetForTesting();
};
