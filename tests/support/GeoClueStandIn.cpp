// A desktop location service for tests: speaks the GeoClue2 interface on the
// bus at ADDRESS, as the real service does on the system bus, and answers as
// MODE says:
//   answer  names a location at LATITUDE,LONGITUDE as soon as a client starts;
//   hold    names it only once the program gets SIGUSR1 (a late answer);
//   refuse  refuses to start a client, as when the user or the desktop's policy says no.
// Like the real service it refuses to start a client that has not set its
// DesktopId. It prints "ready" once it owns the service's name, and a line
// for each call it takes ("client", "set DesktopId=lyrano", "start", "stop").
//
//   lyrano-geoclue-standin ADDRESS MODE [LATITUDE LONGITUDE]
#include <dbus/dbus.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace {

constexpr const char* kService = "org.freedesktop.GeoClue2";
constexpr const char* kManagerPath = "/org/freedesktop/GeoClue2/Manager";
constexpr const char* kClientPath = "/org/freedesktop/GeoClue2/Client/1";
constexpr const char* kLocationPath = "/org/freedesktop/GeoClue2/Client/1/Location/1";
constexpr const char* kClientInterface = "org.freedesktop.GeoClue2.Client";
constexpr const char* kProperties = "org.freedesktop.DBus.Properties";

// Set by the signal handlers and polled by serve(). released is never reset, so in hold mode a
// client that starts after SIGUSR1 is given its location at once.
std::atomic<bool> released{false};
std::atomic<bool> quitting{false};

// Flushes each line, because stdout into a pipe is block buffered and a test waiting for the line
// would not see it until the buffer filled.
void say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// Serves one client object at a fixed path: each GetClient or CreateClient call is handed the same
// one, so its properties and started state are shared by all callers. The connection is borrowed;
// main opens and closes it.
class GeoClueStandIn {
public:
    GeoClueStandIn(DBusConnection* connection, std::string mode, double latitude, double longitude)
        : m_connection(connection), m_mode(std::move(mode)), m_latitude(latitude), m_longitude(longitude) {}

    // Waits at most 50 ms for traffic, so that a signal which only sets a flag is noticed soon
    // even on a silent bus. Ends on SIGTERM or when the connection is lost.
    void serve() {
        while (!quitting.load() && dbus_connection_read_write(m_connection, 50)) {
            // Empties the queue before the next wait, as one read can bring in several messages.
            while (DBusMessage* call = dbus_connection_pop_message(m_connection)) {
                if (dbus_message_get_type(call) == DBUS_MESSAGE_TYPE_METHOD_CALL)
                    reply(call, answer(call));
                dbus_message_unref(call);
            }
            // Runs after the queued calls were answered, so the reply to Start is sent before the
            // LocationUpdated signal it leads to.
            if (m_started && !m_named && (m_mode == "answer" || released.load()))
                nameLocation();
        }
    }

private:
    // Takes over the answer and releases it once it is queued for sending. A null answer becomes
    // an UnknownMethod error, so the caller gets an error instead of waiting for its timeout.
    void reply(DBusMessage* call, DBusMessage* answer) {
        if (!answer)
            answer = dbus_message_new_error(call, DBUS_ERROR_UNKNOWN_METHOD, "not offered");
        dbus_connection_send(m_connection, answer, nullptr);
        dbus_message_unref(answer);
    }

    // Returns a new message that reply() releases, or null for a call not offered here. GetAll is
    // answered only on the location's path, while Set, Start and Stop are matched by interface and
    // method alone.
    DBusMessage* answer(DBusMessage* call) {
        const bool toManager = dbus_message_has_path(call, kManagerPath);
        if (toManager &&
            (dbus_message_is_method_call(call, "org.freedesktop.GeoClue2.Manager", "GetClient") ||
             dbus_message_is_method_call(call, "org.freedesktop.GeoClue2.Manager", "CreateClient"))) {
            say("client");
            DBusMessage* result = dbus_message_new_method_return(call);
            const char* path = kClientPath;
            dbus_message_append_args(result, DBUS_TYPE_OBJECT_PATH, &path, DBUS_TYPE_INVALID);
            return result;
        }
        if (dbus_message_is_method_call(call, kProperties, "Set"))
            return setProperty(call);
        if (dbus_message_is_method_call(call, kProperties, "GetAll") &&
            dbus_message_has_path(call, kLocationPath))
            return location(call);
        if (dbus_message_is_method_call(call, kClientInterface, "Start"))
            return start(call);
        if (dbus_message_is_method_call(call, kClientInterface, "Stop")) {
            say("stop");
            // A held location is no longer named after this, even if SIGUSR1 comes later, until
            // the client starts again.
            m_started = false;
            return dbus_message_new_method_return(call);
        }
        return nullptr;
    }

    // Walks the arguments of Properties.Set in order: interface name, property name, then a
    // variant with the value. Each type is checked before it is read, because reading a basic
    // value of another type is an error in libdbus.
    DBusMessage* setProperty(DBusMessage* call) {
        DBusMessageIter args, variant;
        const char* interface = nullptr;
        const char* name = nullptr;
        if (!dbus_message_iter_init(call, &args) || dbus_message_iter_get_arg_type(&args) != DBUS_TYPE_STRING)
            return dbus_message_new_error(call, DBUS_ERROR_INVALID_ARGS, "interface expected");
        dbus_message_iter_get_basic(&args, &interface);
        dbus_message_iter_next(&args);
        if (dbus_message_iter_get_arg_type(&args) != DBUS_TYPE_STRING)
            return dbus_message_new_error(call, DBUS_ERROR_INVALID_ARGS, "property expected");
        dbus_message_iter_get_basic(&args, &name);
        dbus_message_iter_next(&args);
        if (dbus_message_iter_get_arg_type(&args) != DBUS_TYPE_VARIANT)
            return dbus_message_new_error(call, DBUS_ERROR_INVALID_ARGS, "value expected");
        dbus_message_iter_recurse(&args, &variant);
        // Stays empty for a variant that is neither a string nor a uint32, so a DesktopId of
        // another type counts as not set in start().
        std::string value;
        if (dbus_message_iter_get_arg_type(&variant) == DBUS_TYPE_STRING) {
            const char* text = nullptr;
            dbus_message_iter_get_basic(&variant, &text);
            // Copied, because the text belongs to the message and goes when serve() releases the
            // call.
            value = text;
        } else if (dbus_message_iter_get_arg_type(&variant) == DBUS_TYPE_UINT32) {
            dbus_uint32_t number = 0;
            dbus_message_iter_get_basic(&variant, &number);
            value = std::to_string(number);
        }
        m_properties[name] = value;
        say(std::string("set ") + name + "=" + value);
        return dbus_message_new_method_return(call);
    }

    DBusMessage* start(DBusMessage* call) {
        // Checked before the mode, so a client without a DesktopId gets this error in refuse mode
        // too, and neither "start" nor "refused" is printed.
        if (m_properties["DesktopId"].empty())
            return dbus_message_new_error(call, DBUS_ERROR_ACCESS_DENIED, "the client has no DesktopId");
        if (m_mode == "refuse") {
            say("refused");
            return dbus_message_new_error(call, DBUS_ERROR_ACCESS_DENIED, "the user said no");
        }
        say("start");
        m_started = true;
        // Lets a client that starts again be told its location again; otherwise nameLocation()
        // would run only for the first start.
        m_named = false;
        return dbus_message_new_method_return(call);
    }

    void nameLocation() {
        // Set first so that serve() sends the signal once per start and not on every pass of its
        // loop.
        m_named = true;
        DBusMessage* signal = dbus_message_new_signal(kClientPath, kClientInterface, "LocationUpdated");
        // The signal carries the old and the new location. An object path may not be empty, so "/"
        // stands for having had none before.
        const char* old = "/";
        const char* current = kLocationPath;
        dbus_message_append_args(signal, DBUS_TYPE_OBJECT_PATH, &old, DBUS_TYPE_OBJECT_PATH, &current,
                                 DBUS_TYPE_INVALID);
        dbus_connection_send(m_connection, signal, nullptr);
        dbus_message_unref(signal);
        say("located");
    }

    // Builds the a{sv} dictionary that GetAll returns: each entry is a string key with a variant
    // holding a double.
    DBusMessage* location(DBusMessage* call) {
        DBusMessage* result = dbus_message_new_method_return(call);
        DBusMessageIter args, dict;
        dbus_message_iter_init_append(result, &args);
        dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "{sv}", &dict);
        const double accuracy = 25;
        for (const auto& [key, value] :
             {std::pair{"Latitude", m_latitude}, std::pair{"Longitude", m_longitude},
              std::pair{"Accuracy", accuracy}}) {
            DBusMessageIter entry, variant;
            dbus_message_iter_open_container(&dict, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
            dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &key);
            dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, "d", &variant);
            dbus_message_iter_append_basic(&variant, DBUS_TYPE_DOUBLE, &value);
            // Containers close from the inside out, the variant before its entry and the entry
            // before the array; libdbus needs this order to produce a valid message.
            dbus_message_iter_close_container(&entry, &variant);
            dbus_message_iter_close_container(&dict, &entry);
        }
        dbus_message_iter_close_container(&args, &dict);
        return result;
    }

    DBusConnection* m_connection;
    std::string m_mode;
    double m_latitude;
    double m_longitude;
    std::map<std::string, std::string> m_properties;
    bool m_started = false;
    bool m_named = false;
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 5) {
        std::fprintf(stderr, "usage: %s ADDRESS answer|hold|refuse [LATITUDE LONGITUDE]\n", argv[0]);
        return 2;
    }
    // Installed before "ready" is printed: a test may send SIGUSR1 as soon as it reads that line,
    // and the default action would end the program. The handlers only store to an atomic.
    std::signal(SIGUSR1, [](int) { released.store(true); });
    std::signal(SIGTERM, [](int) { quitting.store(true); });
    DBusError error;
    dbus_error_init(&error);
    DBusConnection* connection = dbus_connection_open_private(argv[1], &error);
    // The steps depend on each other: a connection opened by address must register with the bus
    // before it can own a name. With DO_NOT_QUEUE a name that is already owned is refused at once,
    // and since that sets no error, the message falls back to "name taken".
    if (!connection || !dbus_bus_register(connection, &error) ||
        dbus_bus_request_name(connection, kService, DBUS_NAME_FLAG_DO_NOT_QUEUE, &error) !=
            DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER) {
        std::fprintf(stderr, "cannot serve %s: %s\n", kService, error.message ? error.message : "name taken");
        return 1;
    }
    say("ready");
    // Calls that arrive between "ready" and serve() wait in the connection's queue. Without
    // coordinates the location is 0,0.
    GeoClueStandIn service(connection, argv[2], argc == 5 ? std::atof(argv[3]) : 0,
                           argc == 5 ? std::atof(argv[4]) : 0);
    service.serve();
    // A private connection must be closed by its owner before the last reference is dropped.
    dbus_connection_close(connection);
    dbus_connection_unref(connection);
    return 0;
}
