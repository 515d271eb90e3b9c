#pragma once

#include "platform/media/NowPlayingInfoCenter.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

struct DBusConnection;
struct DBusMessage;

namespace platform {

// The desktop's side of the now-playing information: the shared centre's
// dictionary published on the session bus as an MPRIS player
// ("org.mpris.MediaPlayer2.lyrano" at /org/mpris/MediaPlayer2) with its
// Metadata, PlaybackStatus and, once a seek has set it, Position. The
// player's Play, Pause, PlayPause, Stop, Next and Previous come back as the
// application's remote-control events on the main queue; Seek and SetPosition
// are ignored. The artwork goes into a PNG beside the app's caches, once per
// work. The bus is served on a thread of its own.
class MprisPublisher {
public:
    static constexpr const char* kBusName = "org.mpris.MediaPlayer2.lyrano";
    static constexpr const char* kObjectPath = "/org/mpris/MediaPlayer2";

    ~MprisPublisher();
    MprisPublisher(const MprisPublisher&) = delete;
    MprisPublisher& operator=(const MprisPublisher&) = delete;

    // Connects to the session bus at `address` (the environment's when empty)
    // and listens to the centre; null when there is no bus or the name is taken.
    static std::shared_ptr<MprisPublisher> start(NowPlayingInfoCenter& center, const std::string& address,
                                                 const std::string& artworkFolder, std::string& error);

private:
    MprisPublisher() = default;
    void published(const NowPlayingInfoCenter::Info& info);
    void serve();
    // The answer to one method call; null for a call this player does not know.
    DBusMessage* answer(DBusMessage* call);
    DBusMessage* properties(DBusMessage* call);
    bool appendProperty(void* iterator, const std::string& interface, const std::string& name);
    static void control(int subtype);

    DBusConnection* m_connection = nullptr;
    std::thread m_thread;
    std::atomic<bool> m_quit{false};
    std::mutex m_mutex;
    NowPlayingInfoCenter::Info m_info;
    std::string m_artworkFolder;
    std::string m_artUrl;
    std::string m_artworkTitle;
    int64_t m_track = 0;
};

} // namespace platform
