#pragma once

#include <httplib.h>

#include <string>

struct sqlite3;

namespace devservice {

class DevService;

// The live-room servlet "/zvsinger.s" (one command per "cmd") and the room
// picture upload on the API host, answering from the state file. It checks
// what the live-room server checks: the token of every command that carries
// one, that the room exists, and the caller's role in it (only the owner
// changes the room and its admins; the owner and admins kick, mute and order
// the microphone queue). Users without a heartbeat for 45 seconds leave.
class LiveRoomRoutes {
public:
    static constexpr double kPresenceSeconds = 45;

    static void install(DevService& service);
    // The seed: rooms 100 (owner 10001) and 101 (owner 20001, admin 20002), listeners, favourites.
    static void seed(sqlite3* db);
    // What a status description looks like on the wire: form-escaped, "+" for spaces.
    static std::string formEscape(const std::string& text);
};

} // namespace devservice
