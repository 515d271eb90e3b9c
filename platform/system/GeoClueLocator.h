#pragma once

#include "platform/system/LocationOutcome.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

struct DBusConnection;
struct DBusMessage;

namespace platform {

// One position asked of the desktop's location service, GeoClue2 on the
// system bus (DBUS_SYSTEM_BUS_ADDRESS when set), on a thread of its own. The
// service applies the desktop's own rules: it may ask the user, refuse this
// program, or give a coarser position than asked for. The answer comes once,
// on the main queue: a fix; a failure with kCLErrorDenied when the service
// refuses; a failure with kCLErrorLocationUnknown when there is no bus, no
// service, or the service fails otherwise. A locator destroyed before it
// answers stops asking and never answers. Made and destroyed on the main thread.
class GeoClueLocator {
public:
    using Completion = std::function<void(const LocationOutcome&)>;

    static constexpr const char* kServiceName = "org.freedesktop.GeoClue2";
    // How the program names itself to the service, which shows the name when it asks the user.
    static constexpr const char* kDesktopId = "lyrano";

    GeoClueLocator(double accuracyMetres, double distanceFilterMetres, Completion completion);
    ~GeoClueLocator();
    GeoClueLocator(const GeoClueLocator&) = delete;
    GeoClueLocator& operator=(const GeoClueLocator&) = delete;

    // The service's accuracy level for an accuracy asked in metres.
    static unsigned accuracyLevel(double metres);

private:
    // What the thread and the main queue share; it outlives the locator
    // while an answer is on its way to the main queue.
    struct Shared {
        std::atomic<bool> cancelled{false};
        Completion completion;
    };

    void run(unsigned accuracyLevel, unsigned distanceThreshold);
    LocationOutcome ask(DBusConnection* connection, unsigned accuracyLevel, unsigned distanceThreshold);
    // Sends a call and waits for its reply, noting the location a
    // LocationUpdated signal names meanwhile. Null with the error's name when
    // the call fails or the locator is cancelled.
    DBusMessage* call(DBusConnection* connection, DBusMessage* message, std::string& errorName);
    // Waits for the service to name a location; empty when cancelled or disconnected.
    std::string waitForLocation(DBusConnection* connection);
    void takeSignal(DBusMessage* message);

    std::shared_ptr<Shared> m_shared;
    std::string m_clientPath;
    std::string m_locationPath;
    std::thread m_thread;
};

} // namespace platform
