#pragma once

#include <string>

// The base of every URL builder: the process-wide test mode and the base
// address of each service host by role. Only the main API, pay, login and
// live-room hosts have test servers; every other host stays as it is.
// Builders append their paths and queries straight to these bases.
class VLBaseUrlUtil {
public:
    virtual ~VLBaseUrlUtil() = default;

    static bool isInTestMode();
    // Later getter calls follow it; URLs built before keep their host.
    static void setInTestMode(bool testMode);

    static std::string getServiceHostURL();
    static std::string getBeltoPayHostURL();
    std::string getAppStorePayHostURL() const;
    std::string getBeltoLoginURL() const;
    std::string getOrvuSpaceHostURL() const;
    static std::string getDefaultUserURL();
    static std::string getLiveRoomHostURL();

    // The system name and the device model joined, with every space removed.
    static std::string deviceName();

    // Whether the store-receipt check goes to its approved path; the
    // server configuration's "Approved" flag unless a test names another.
    static void setApprovedProvider(bool (*isApproved)());

    // Lets the server configuration switch the test mode ("EnableTestMode")
    // and catches up with what it holds now. Runs on first use of the hosts;
    // the app calls it at start, before the stored configuration is loaded.
    static void installConfigurationHooks();
};
