/*
 * Asks the GeoClue service on the system bus for one position, on a thread of its own, and posts
 * the outcome to the main queue. ask() walks through the conversation, using call() for each
 * request that needs a reply and waitForLocation() for the signal that names the location. Since
 * the signal can arrive while a reply is awaited, both loops pass messages to takeSignal(), which
 * stores the location's path. The state shared with the queued block outlives the locator and
 * carries the cancelled flag, which the destructor sets before it joins the thread.
 */
#include "platform/system/GeoClueLocator.h"

#include "platform/foundation/DispatchQueue.h"

#include <dbus/dbus.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>

namespace platform {

namespace {

constexpr const char* kManagerPath = "/org/freedesktop/GeoClue2/Manager";
constexpr const char* kManagerInterface = "org.freedesktop.GeoClue2.Manager";
constexpr const char* kClientInterface = "org.freedesktop.GeoClue2.Client";
constexpr const char* kLocationInterface = "org.freedesktop.GeoClue2.Location";
constexpr const char* kPropertiesInterface = "org.freedesktop.DBus.Properties";
constexpr const char* kUpdateSignal = "LocationUpdated";
// How long one wait on the bus lasts before the thread looks whether it was cancelled.
constexpr int kPollMilliseconds = 50;

// The service's accuracy levels.
constexpr unsigned kLevelCountry = 1;
constexpr unsigned kLevelCity = 4;
constexpr unsigned kLevelNeighbourhood = 5;
constexpr unsigned kLevelStreet = 6;
constexpr unsigned kLevelExact = 8;

// The caller owns the message; call() takes that ownership over.
DBusMessage* newCall(const std::string& path, const char* interface, const char* method) {
    return dbus_message_new_method_call(GeoClueLocator::kServiceName, path.c_str(), interface, method);
}

// A refusal by the service or by the desktop's policy is the user's; any
// other failure leaves the position unknown.
LocationOutcome failureFor(const std::string& errorName) {
    const bool refused = errorName == DBUS_ERROR_ACCESS_DENIED || errorName == DBUS_ERROR_AUTH_FAILED;
    return LocationOutcome::failure(refused ? kCLErrorDenied : kCLErrorLocationUnknown);
}

// Builds a Set call with its three arguments: interface, property name and the value in a variant.
// For a string, value must point to the char pointer, not to the text.
DBusMessage* newPropertySet(const std::string& path, const char* name, int type, const void* value) {
    DBusMessage* message = newCall(path, kPropertiesInterface, "Set");
    DBusMessageIter args, variant;
    const char* interface = kClientInterface;
    // A basic type's code is also its one-letter signature, so the type only needs a closing null.
    const char signature[2] = {static_cast<char>(type), 0};
    dbus_message_iter_init_append(message, &args);
    dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &interface);
    dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &name);
    dbus_message_iter_open_container(&args, DBUS_TYPE_VARIANT, signature, &variant);
    dbus_message_iter_append_basic(&variant, type, value);
    dbus_message_iter_close_container(&args, &variant);
    return message;
}

// The first argument of a message when it is an object path.
std::string objectPathOf(DBusMessage* message, int index = 0) {
    DBusMessageIter args;
    if (!dbus_message_iter_init(message, &args))
        return {};
    // Index 0 serves the GetClient reply; index 1 picks the new location out of the update signal.
    for (int i = 0; i < index; ++i)
        if (!dbus_message_iter_next(&args))
            return {};
    if (dbus_message_iter_get_arg_type(&args) != DBUS_TYPE_OBJECT_PATH)
        return {};
    const char* path = nullptr;
    dbus_message_iter_get_basic(&args, &path);
    // The path points into the message, so it is copied before the caller releases that message.
    return path ? path : "";
}

// Latitude and longitude of a GetAll reply (a{sv}); none when either is
// missing, not a number, or out of range.
std::optional<CLLocationCoordinate2D> coordinateOf(DBusMessage* reply) {
    DBusMessageIter args, entries;
    if (!dbus_message_iter_init(reply, &args) || dbus_message_iter_get_arg_type(&args) != DBUS_TYPE_ARRAY)
        return std::nullopt;
    // NaN marks a value not yet seen, and the range test at the end turns it into no position.
    double latitude = std::numeric_limits<double>::quiet_NaN();
    double longitude = latitude;
    dbus_message_iter_recurse(&args, &entries);
    for (; dbus_message_iter_get_arg_type(&entries) == DBUS_TYPE_DICT_ENTRY;
         dbus_message_iter_next(&entries)) {
        DBusMessageIter entry, variant;
        dbus_message_iter_recurse(&entries, &entry);
        if (dbus_message_iter_get_arg_type(&entry) != DBUS_TYPE_STRING)
            continue;
        const char* key = nullptr;
        dbus_message_iter_get_basic(&entry, &key);
        if (!dbus_message_iter_next(&entry) || dbus_message_iter_get_arg_type(&entry) != DBUS_TYPE_VARIANT)
            continue;
        dbus_message_iter_recurse(&entry, &variant);
        // Entries of other types are skipped, as the reply holds further properties besides the
        // two wanted.
        if (dbus_message_iter_get_arg_type(&variant) != DBUS_TYPE_DOUBLE)
            continue;
        double value = 0;
        dbus_message_iter_get_basic(&variant, &value);
        if (std::string(key) == "Latitude")
            latitude = value;
        else if (std::string(key) == "Longitude")
            longitude = value;
    }
    // The tests are written as negations because each comparison with NaN is false: fabs(NaN) <=
    // 90 fails and so refuses the position, while fabs(NaN) > 90 would let it through.
    if (!(std::fabs(latitude) <= 90) || !(std::fabs(longitude) <= 180))
        return std::nullopt;
    return CLLocationCoordinate2D{latitude, longitude};
}

// libdbus reads the system bus's address from the environment once a
// process, so the address is read here anew for every connection.
DBusConnection* connectToSystemBus() {
    // The connection is used on the locator's thread, so libdbus must have its locks set up first.
    dbus_threads_init_default();
    DBusError failure;
    dbus_error_init(&failure);
    DBusConnection* connection = nullptr;
    const char* address = std::getenv("DBUS_SYSTEM_BUS_ADDRESS");
    if (!address || !*address) {
        // A private connection can be closed by run() without disturbing other users of the bus in
        // this process. This call registers with the bus by itself; the branch below, which opens
        // a plain address, has to do so explicitly.
        connection = dbus_bus_get_private(DBUS_BUS_SYSTEM, &failure);
    } else if ((connection = dbus_connection_open_private(address, &failure)) &&
               !dbus_bus_register(connection, &failure)) {
        dbus_connection_close(connection);
        dbus_connection_unref(connection);
        connection = nullptr;
    }
    dbus_error_free(&failure);
    // Connections from dbus_bus_get_private end the whole process when the bus goes away, unless
    // told not to.
    if (connection)
        dbus_connection_set_exit_on_disconnect(connection, false);
    return connection;
}

} // namespace

GeoClueLocator::GeoClueLocator(double accuracyMetres, double distanceFilterMetres, Completion completion)
    : m_shared(std::make_shared<Shared>()) {
    m_shared->completion = std::move(completion);
    // Clamping comes before the cast, since converting a negative or too large double to unsigned
    // is undefined. A filter of -1 becomes 0, and 12.7 is cut to 12.
    const double distance = std::clamp(distanceFilterMetres, 0.0, double(UINT32_MAX));
    // The thread starts last, once the completion it will hand on is in place. It uses this
    // directly, which holds because the destructor joins it.
    m_thread = std::thread(&GeoClueLocator::run, this, accuracyLevel(accuracyMetres),
                           static_cast<unsigned>(distance));
}

GeoClueLocator::~GeoClueLocator() {
    // The flag must be set before the join, or the thread could wait on for a signal that never
    // comes. The message loops look at it after each poll, so they notice within about 50
    // milliseconds. A block already queued sees it too and drops its outcome.
    m_shared->cancelled.store(true);
    if (m_thread.joinable())
        m_thread.join();
}

// Each bound belongs to the finer level: 100 metres gives the exact level, 101 the street level
// and 3000 the neighbourhood level. The manager's default of 0 therefore asks for the exact level.
unsigned GeoClueLocator::accuracyLevel(double metres) {
    if (metres <= 100)
        return kLevelExact;
    if (metres <= 1000)
        return kLevelStreet;
    if (metres <= 5000)
        return kLevelNeighbourhood;
    if (metres <= 50000)
        return kLevelCity;
    return kLevelCountry;
}

void GeoClueLocator::run(unsigned level, unsigned distanceThreshold) {
    DBusConnection* connection = connectToSystemBus();
    LocationOutcome outcome = LocationOutcome::failure(kCLErrorLocationUnknown);
    if (connection) {
        outcome = ask(connection, level, distanceThreshold);
        dbus_connection_close(connection);
        dbus_connection_unref(connection);
    }
    // The block holds the shared state and not the locator, which may be gone by the time the main
    // queue gets to it.
    DispatchQueue::main()->async([shared = m_shared, outcome] {
        if (!shared->cancelled.load() && shared->completion)
            shared->completion(outcome);
    });
}

// The service's own order: a client of the manager, the client's properties,
// Start, then the location it names once it has one.
LocationOutcome GeoClueLocator::ask(DBusConnection* connection, unsigned level, unsigned distanceThreshold) {
    const std::string rule = std::string("type='signal',sender='") + kServiceName + "',interface='" +
                             kClientInterface + "',member='" + kUpdateSignal + "'";
    // The match goes out before Start, so an update sent right after starting is not missed. With
    // no error argument the call does not wait for the bus.
    dbus_bus_add_match(connection, rule.c_str(), nullptr);
    std::string error;
    DBusMessage* reply = call(connection, newCall(kManagerPath, kManagerInterface, "GetClient"), error);
    if (!reply)
        return failureFor(error);
    // takeSignal() ignores signals until this path is known, so it has to be stored before Start.
    m_clientPath = objectPathOf(reply);
    dbus_message_unref(reply);
    if (m_clientPath.empty())
        return LocationOutcome::failure(kCLErrorLocationUnknown);
    const char* desktopId = kDesktopId;
    for (DBusMessage* set :
         {newPropertySet(m_clientPath, "DesktopId", DBUS_TYPE_STRING, &desktopId),
          newPropertySet(m_clientPath, "RequestedAccuracyLevel", DBUS_TYPE_UINT32, &level),
          newPropertySet(m_clientPath, "DistanceThreshold", DBUS_TYPE_UINT32, &distanceThreshold)}) {
        // Each property is confirmed before the next one is sent, and one refusal ends the attempt
        // before the client starts.
        reply = set ? call(connection, set, error) : nullptr;
        if (!reply)
            return failureFor(error);
        dbus_message_unref(reply);
    }
    reply = call(connection, newCall(m_clientPath, kClientInterface, "Start"), error);
    if (!reply)
        return failureFor(error);
    dbus_message_unref(reply);
    // This returns at once if the signal came in while the reply to Start was awaited.
    const std::string location = waitForLocation(connection);
    if (location.empty())
        return LocationOutcome::failure(kCLErrorLocationUnknown);
    DBusMessage* getAll = newCall(location, kPropertiesInterface, "GetAll");
    const char* interface = kLocationInterface;
    dbus_message_append_args(getAll, DBUS_TYPE_STRING, &interface, DBUS_TYPE_INVALID);
    reply = call(connection, getAll, error);
    if (!reply)
        return failureFor(error);
    auto coordinate = coordinateOf(reply);
    dbus_message_unref(reply);
    // One position is all that was asked for: the client stops, unanswered.
    if (DBusMessage* stop = newCall(m_clientPath, kClientInterface, "Stop")) {
        dbus_message_set_no_reply(stop, true);
        dbus_connection_send(connection, stop, nullptr);
        dbus_message_unref(stop);
        // run() closes the connection right after this, so the queued Stop has to be written out
        // first.
        dbus_connection_flush(connection);
    }
    if (!coordinate)
        return LocationOutcome::failure(kCLErrorLocationUnknown);
    return LocationOutcome::fix(coordinate->latitude, coordinate->longitude);
}

// Sends a request and waits for its reply, which the caller must release. The message is released
// here whether or not sending worked. On failure the result is null and errorName says why; a
// cancelled wait leaves the general failure name, which failureFor() maps to an unknown location.
DBusMessage* GeoClueLocator::call(DBusConnection* connection, DBusMessage* message, std::string& errorName) {
    dbus_uint32_t serial = 0;
    const bool sent = message && dbus_connection_send(connection, message, &serial);
    if (message)
        dbus_message_unref(message);
    errorName = DBUS_ERROR_FAILED;
    if (!sent)
        return nullptr;
    while (!m_shared->cancelled.load()) {
        // A false result means the connection is lost, not that the poll ran out of time.
        if (!dbus_connection_read_write(connection, kPollMilliseconds)) {
            errorName = DBUS_ERROR_DISCONNECTED;
            return nullptr;
        }
        while (DBusMessage* incoming = dbus_connection_pop_message(connection)) {
            const int type = dbus_message_get_type(incoming);
            const bool answers =
                (type == DBUS_MESSAGE_TYPE_METHOD_RETURN || type == DBUS_MESSAGE_TYPE_ERROR) &&
                dbus_message_get_reply_serial(incoming) == serial;
            if (answers && type == DBUS_MESSAGE_TYPE_METHOD_RETURN)
                return incoming;
            if (answers) {
                const char* name = dbus_message_get_error_name(incoming);
                errorName = name ? name : DBUS_ERROR_FAILED;
                dbus_message_unref(incoming);
                return nullptr;
            }
            // An update that arrives before the reply would be lost if it were not noted here.
            takeSignal(incoming);
            dbus_message_unref(incoming);
        }
    }
    return nullptr;
}

std::string GeoClueLocator::waitForLocation(DBusConnection* connection) {
    // There is no time limit in this loop. A manager whose patience runs out destroys the locator,
    // and the cancelled flag ends the wait.
    while (m_locationPath.empty() && !m_shared->cancelled.load()) {
        if (!dbus_connection_read_write(connection, kPollMilliseconds))
            return {};
        while (DBusMessage* incoming = dbus_connection_pop_message(connection)) {
            takeSignal(incoming);
            dbus_message_unref(incoming);
        }
    }
    return m_shared->cancelled.load() ? std::string() : m_locationPath;
}

// The client's LocationUpdated names the old and the new location object.
void GeoClueLocator::takeSignal(DBusMessage* message) {
    // The path test keeps out updates meant for another client of the service.
    if (m_clientPath.empty() || !dbus_message_is_signal(message, kClientInterface, kUpdateSignal) ||
        !dbus_message_has_path(message, m_clientPath.c_str()))
        return;
    std::string location = objectPathOf(message, 1);
    // The path "/" stands for no location, so the wait goes on. If several updates arrive, the
    // latest one counts.
    if (!location.empty() && location != "/")
        m_locationPath = location;
}

} // namespace platform
