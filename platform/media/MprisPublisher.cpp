/*
 * Answers MPRIS calls on D-Bus from a copy of the now-playing information. start() connects,
 * claims the bus name, hooks published() to the centre and starts a thread in serve(). published()
 * replaces the copy, and the artwork file when the title changes, while serve() hands each method
 * call to answer(), which reads properties through appendProperty() or passes a command to the
 * main queue. The two sides meet in m_info, m_track and m_artUrl, which m_mutex guards. The
 * connection must outlive the thread, so the destructor joins before it closes.
 */
#include "platform/media/MprisPublisher.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UITouch.h"

#include <dbus/dbus.h>

#include <filesystem>
#include <fstream>

namespace platform {

namespace {

constexpr const char* kRootInterface = "org.mpris.MediaPlayer2";
constexpr const char* kPlayerInterface = "org.mpris.MediaPlayer2.Player";
constexpr const char* kPropertiesInterface = "org.freedesktop.DBus.Properties";

// The pointer form of any_cast gives null on another type instead of throwing, so a value stored
// as int is not found as int64_t and counts as absent. The result points into `info` and holds
// only while that entry is unchanged.
template <class T> const T* valueOf(const NowPlayingInfoCenter::Info& info, const char* key) {
    auto found = info.find(key);
    return found == info.end() ? nullptr : std::any_cast<T>(&found->second);
}

std::string textOf(const NowPlayingInfoCenter::Info& info, const char* key) {
    const auto* text = valueOf<std::string>(info, key);
    return text ? *text : std::string();
}

// Writes one dictionary entry of a{sv} whose value is a basic type.
void appendEntry(DBusMessageIter* dict, const char* key, int type, const void* value) {
    // The variant's signature is the type code as a one-letter string: DBUS_TYPE_STRING gives "s".
    const char signature[2] = {static_cast<char>(type), 0};
    DBusMessageIter entry, variant;
    dbus_message_iter_open_container(dict, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
    dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &key);
    dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, signature, &variant);
    dbus_message_iter_append_basic(&variant, type, value);
    dbus_message_iter_close_container(&entry, &variant);
    dbus_message_iter_close_container(dict, &entry);
}

void appendString(DBusMessageIter* dict, const char* key, const std::string& text) {
    // libdbus takes the address of the value, which for a string is the address of a char pointer;
    // hence the named variable.
    const char* value = text.c_str();
    appendEntry(dict, key, DBUS_TYPE_STRING, &value);
}

} // namespace

std::shared_ptr<MprisPublisher> MprisPublisher::start(NowPlayingInfoCenter& center,
                                                      const std::string& address,
                                                      const std::string& artworkFolder, std::string& error) {
    // Has to precede the other libdbus calls, as the connection is made on this thread and then
    // used on the serving one.
    dbus_threads_init_default();
    DBusError failure;
    dbus_error_init(&failure);
    DBusConnection* connection = nullptr;
    if (address.empty()) {
        // A private connection, because serve() pops every message and the destructor closes it; a
        // shared one may be in use elsewhere in the process and must not be closed by one user.
        connection = dbus_bus_get_private(DBUS_BUS_SESSION, &failure);
    } else {
        connection = dbus_connection_open_private(address.c_str(), &failure);
        // A connection opened by address has not yet introduced itself to the bus, which
        // dbus_bus_get_private does on its own. Without registering, no name can be requested.
        if (connection && !dbus_bus_register(connection, &failure)) {
            dbus_connection_close(connection);
            dbus_connection_unref(connection);
            connection = nullptr;
        }
    }
    if (!connection) {
        error = failure.message ? failure.message : "no session bus";
        dbus_error_free(&failure);
        return nullptr;
    }
    // Bus connections are set by default to end the process when the bus goes away; here serve()
    // should merely return.
    dbus_connection_set_exit_on_disconnect(connection, false);
    // Without queueing, a name that is already owned fails at once instead of being handed over
    // later. That reply is not a D-Bus error, so failure.message stays null and the text below is
    // used; a real error brings its own message.
    int owner = dbus_bus_request_name(connection, kBusName, DBUS_NAME_FLAG_DO_NOT_QUEUE, &failure);
    if (owner != DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER) {
        error = failure.message ? failure.message : std::string(kBusName) + " is taken";
        dbus_error_free(&failure);
        dbus_connection_close(connection);
        dbus_connection_unref(connection);
        return nullptr;
    }
    std::shared_ptr<MprisPublisher> publisher(new MprisPublisher());
    publisher->m_connection = connection;
    publisher->m_artworkFolder = artworkFolder;
    publisher->m_info = center.nowPlayingInfo();
    // The listener holds a weak pointer so that the centre does not keep the publisher alive; once
    // the publisher is gone, a change is ignored.
    std::weak_ptr<MprisPublisher> weak = publisher;
    center.setListener([weak](const NowPlayingInfoCenter::Info& info) {
        if (auto self = weak.lock())
            self->published(info);
    });
    // A raw pointer is enough, as the destructor joins the thread. An owning one would keep the
    // object alive, and the destructor that sets m_quit would not run while serve() loops.
    publisher->m_thread = std::thread([raw = publisher.get()] { raw->serve(); });
    return publisher;
}

MprisPublisher::~MprisPublisher() {
    // The order matters: serve() uses the connection until it sees m_quit, so the thread is joined
    // before the connection is closed. A private connection must be closed before its last
    // reference goes.
    m_quit.store(true);
    if (m_thread.joinable())
        m_thread.join();
    if (m_connection) {
        dbus_connection_close(m_connection);
        dbus_connection_unref(m_connection);
    }
}

// Keeps the information and its artwork, written as a PNG once for each work.
void MprisPublisher::published(const NowPlayingInfoCenter::Info& info) {
    const std::string title = textOf(info, NowPlayingInfoCenter::kTitle);
    // Held while the PNG is written too, so a bus reply sees the title, track number and artwork
    // of the same work; a property call waits that long.
    std::lock_guard lock(m_mutex);
    const bool newWork =
        title != m_artworkTitle || !valueOf<int64_t>(info, NowPlayingInfoCenter::kElapsedPlaybackTime);
    if (newWork && title != m_artworkTitle) {
        // The number goes into both the file name and the track id, so each change of title gets
        // new ones: the first leads from 0 to 1 and to now-playing-1.png.
        ++m_track;
        m_artworkTitle = title;
        // Cleared first, so a work without artwork, or whose file cannot be written, does not show
        // the previous picture; Metadata then leaves the entry out.
        m_artUrl.clear();
        const auto* artwork = valueOf<std::shared_ptr<UIImage>>(info, NowPlayingInfoCenter::kArtwork);
        auto png = artwork && *artwork ? UIImagePNGRepresentation(*artwork) : std::nullopt;
        // With an error code the call does not throw. If the folder cannot be made, opening the
        // file fails and m_artUrl stays empty.
        std::error_code failed;
        std::filesystem::create_directories(m_artworkFolder, failed);
        const std::string path = m_artworkFolder + "/now-playing-" + std::to_string(m_track) + ".png";
        if (png &&
            std::ofstream(path, std::ios::binary)
                .write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size())))
            m_artUrl = "file://" + path;
    }
    m_info = info;
}

void MprisPublisher::serve() {
    // Waits at most 100 ms for traffic, so m_quit is noticed soon even on a silent bus. The call
    // also sends queued replies, and returns false once the connection is lost, which ends the
    // thread.
    while (!m_quit.load() && dbus_connection_read_write(m_connection, 100)) {
        // One read can bring in several messages, so all are taken before waiting again. Each
        // popped message is owned here and must be released.
        while (DBusMessage* call = dbus_connection_pop_message(m_connection)) {
            if (dbus_message_get_type(call) == DBUS_MESSAGE_TYPE_METHOD_CALL) {
                DBusMessage* reply = answer(call);
                if (!reply)
                    reply = dbus_message_new_error(call, DBUS_ERROR_UNKNOWN_METHOD, "not offered");
                // Sending takes a reference of its own, so the reply is released here right after.
                dbus_connection_send(m_connection, reply, nullptr);
                dbus_message_unref(reply);
            }
            dbus_message_unref(call);
        }
    }
}

DBusMessage* MprisPublisher::answer(DBusMessage* call) {
    // Properties come first, as they serve both MPRIS interfaces. Calls on the root interface get
    // an empty reply and do nothing; for another interface, or none, null makes serve() answer
    // with an error.
    if (dbus_message_has_interface(call, kPropertiesInterface))
        return properties(call);
    if (!dbus_message_has_interface(call, kPlayerInterface))
        return dbus_message_has_interface(call, kRootInterface) ? dbus_message_new_method_return(call)
                                                                : nullptr;
    const std::string member = dbus_message_get_member(call) ? dbus_message_get_member(call) : "";
    const std::pair<const char*, UIEventSubtype> commands[] = {
        {"Play", UIEventSubtype::RemoteControlPlay},
        {"Pause", UIEventSubtype::RemoteControlPause},
        {"PlayPause", UIEventSubtype::RemoteControlTogglePlayPause},
        {"Stop", UIEventSubtype::RemoteControlStop},
        {"Next", UIEventSubtype::RemoteControlNextTrack},
        {"Previous", UIEventSubtype::RemoteControlPreviousTrack},
    };
    for (const auto& [name, subtype] : commands)
        if (member == name)
            control(static_cast<int>(subtype));
    // Seek, SetPosition and OpenUri are taken and ignored, as the player does not seek.
    return dbus_message_new_method_return(call);
}

void MprisPublisher::control(int subtype) {
    // Called on the bus thread, so the event is passed to the main queue. The block captures only
    // the number and may run after the publisher is gone.
    DispatchQueue::main()->async([subtype] {
        UIApplication::sharedApplication().sendRemoteControlEvent(static_cast<UIEventSubtype>(subtype));
    });
}

// Writes the value of one property as a variant; false for a property this
// player does not have (Position before any seek).
bool MprisPublisher::appendProperty(void* into, const std::string& interface, const std::string& name) {
    // Each refusal below returns before a container is opened, so `into` is untouched when the
    // result is false. Callers rely on this to drop or skip the property.
    auto* out = static_cast<DBusMessageIter*>(into);
    auto basic = [out](int type, const void* value) {
        const char signature[2] = {static_cast<char>(type), 0};
        DBusMessageIter variant;
        dbus_message_iter_open_container(out, DBUS_TYPE_VARIANT, signature, &variant);
        dbus_message_iter_append_basic(&variant, type, value);
        dbus_message_iter_close_container(out, &variant);
        return true;
    };
    auto flag = [&](bool on) {
        // D-Bus booleans are 32 bits wide, so the address of a one-byte bool must not be passed.
        dbus_bool_t value = on;
        return basic(DBUS_TYPE_BOOLEAN, &value);
    };
    std::lock_guard lock(m_mutex);
    if (interface == kRootInterface) {
        if (name == "Identity") {
            const char* identity = "Lyrano";
            return basic(DBUS_TYPE_STRING, &identity);
        }
        if (name == "CanQuit" || name == "CanRaise" || name == "HasTrackList")
            return flag(false);
        return false;
    }
    if (interface != kPlayerInterface)
        return false;
    if (name == "PlaybackStatus") {
        // The status follows from m_info alone: an empty dictionary reads as Stopped, anything
        // else as Playing.
        const char* status = m_info.empty() ? "Stopped" : "Playing";
        return basic(DBUS_TYPE_STRING, &status);
    }
    if (name == "Position") {
        const auto* elapsed = valueOf<int64_t>(m_info, NowPlayingInfoCenter::kElapsedPlaybackTime);
        if (!elapsed)
            return false;
        // MPRIS counts in microseconds and the centre in whole seconds: 90 becomes 90000000. The
        // value is the one last published; it does not advance between updates.
        dbus_int64_t micros = *elapsed * 1000000;
        return basic(DBUS_TYPE_INT64, &micros);
    }
    if (name == "Rate") {
        double rate = 1.0;
        return basic(DBUS_TYPE_DOUBLE, &rate);
    }
    if (name == "CanGoNext" || name == "CanGoPrevious" || name == "CanPlay" || name == "CanPause" ||
        name == "CanControl")
        return flag(true);
    if (name == "CanSeek")
        return flag(false);
    if (name != "Metadata")
        return false;
    // Containers nest as variant, array, entry, and must be closed in the reverse order. With no
    // information the array stays empty, but the property still exists.
    DBusMessageIter variant, dict;
    dbus_message_iter_open_container(out, DBUS_TYPE_VARIANT, "a{sv}", &variant);
    dbus_message_iter_open_container(&variant, DBUS_TYPE_ARRAY, "{sv}", &dict);
    if (!m_info.empty()) {
        const std::string track = "/org/lyrano/track/" + std::to_string(m_track);
        const char* trackPath = track.c_str();
        appendEntry(&dict, "mpris:trackid", DBUS_TYPE_OBJECT_PATH, &trackPath);
        appendString(&dict, "xesam:title", textOf(m_info, NowPlayingInfoCenter::kTitle));
        appendString(&dict, "xesam:album", textOf(m_info, NowPlayingInfoCenter::kAlbumTitle));
        const auto* seconds = valueOf<int64_t>(m_info, NowPlayingInfoCenter::kPlaybackDuration);
        // An unknown duration is sent as length 0.
        dbus_int64_t length = seconds ? *seconds * 1000000 : 0;
        appendEntry(&dict, "mpris:length", DBUS_TYPE_INT64, &length);
        if (!m_artUrl.empty())
            appendString(&dict, "mpris:artUrl", m_artUrl);
        // The artist is a list of names.
        const std::string artist = textOf(m_info, NowPlayingInfoCenter::kArtist);
        // appendEntry() writes basic types only, so this entry is built by hand with signature
        // "as". The list holds exactly one name, an empty one when no artist is set.
        const char* key = "xesam:artist";
        const char* name = artist.c_str();
        DBusMessageIter entry, value, names;
        dbus_message_iter_open_container(&dict, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
        dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &key);
        dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, "as", &value);
        dbus_message_iter_open_container(&value, DBUS_TYPE_ARRAY, "s", &names);
        dbus_message_iter_append_basic(&names, DBUS_TYPE_STRING, &name);
        dbus_message_iter_close_container(&value, &names);
        dbus_message_iter_close_container(&entry, &value);
        dbus_message_iter_close_container(&dict, &entry);
    }
    dbus_message_iter_close_container(&variant, &dict);
    dbus_message_iter_close_container(out, &variant);
    return true;
}

DBusMessage* MprisPublisher::properties(DBusMessage* call) {
    // Both strings will point into `call` and are not freed here; they are valid as long as the
    // message is, and serve() releases it only after the reply is sent.
    const char* interface = nullptr;
    const char* property = nullptr;
    if (dbus_message_is_method_call(call, kPropertiesInterface, "Get")) {
        if (!dbus_message_get_args(call, nullptr, DBUS_TYPE_STRING, &interface, DBUS_TYPE_STRING, &property,
                                   DBUS_TYPE_INVALID))
            return nullptr;
        DBusMessage* reply = dbus_message_new_method_return(call);
        DBusMessageIter out;
        dbus_message_iter_init_append(reply, &out);
        if (appendProperty(&out, interface, property))
            return reply;
        // The prepared reply is given up for an error, so it must be released here.
        dbus_message_unref(reply);
        return dbus_message_new_error(call, DBUS_ERROR_INVALID_ARGS, "no such property");
    }
    // Other members, Set among them, and calls with the wrong arguments return null, which serve()
    // turns into an error reply.
    if (!dbus_message_is_method_call(call, kPropertiesInterface, "GetAll") ||
        !dbus_message_get_args(call, nullptr, DBUS_TYPE_STRING, &interface, DBUS_TYPE_INVALID))
        return nullptr;
    // Names of both interfaces; appendProperty() refuses those not belonging to the one asked for,
    // so the root interface yields just the first four. A property added there must be listed here
    // as well to appear in GetAll.
    static const char* const names[] = {
        "Identity", "CanQuit",   "CanRaise",      "HasTrackList", "PlaybackStatus", "Metadata",   "Position",
        "Rate",     "CanGoNext", "CanGoPrevious", "CanPlay",      "CanPause",       "CanControl", "CanSeek"};
    DBusMessage* reply = dbus_message_new_method_return(call);
    DBusMessageIter out, dict;
    dbus_message_iter_init_append(reply, &out);
    dbus_message_iter_open_container(&out, DBUS_TYPE_ARRAY, "{sv}", &dict);
    for (const char* name : names) {
        // A property of the other interface opens no entry: it is tried on a scratch message first.
        DBusMessage* scratch = dbus_message_new_method_return(call);
        DBusMessageIter probe;
        dbus_message_iter_init_append(scratch, &probe);
        const bool has = appendProperty(&probe, interface, name);
        // The probe only tells whether the property exists; its content is thrown away and written
        // again into the real entry below.
        dbus_message_unref(scratch);
        if (!has)
            continue;
        DBusMessageIter entry;
        dbus_message_iter_open_container(&dict, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
        dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &name);
        appendProperty(&entry, interface, name);
        dbus_message_iter_close_container(&dict, &entry);
    }
    dbus_message_iter_close_container(&out, &dict);
    return reply;
}

} // namespace platform
