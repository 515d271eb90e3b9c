#pragma once

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct sqlite3;

namespace devservice {

class DevProfile;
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
    // Where the relay's notifications arrive, by address on the plain listener.
    static constexpr const char* kRelayNoticePath = "/live/relay";

    static void install(DevService& service);
    // The seed: rooms 100 (owner 10001) and 101 (owner 20001, admin 20002), listeners, favourites.
    static void seed(sqlite3* db);
    // What a status description looks like on the wire: form-escaped, "+" for spaces.
    static std::string formEscape(const std::string& text);

    // One member's turn on the microphone of a room.
    struct Turn {
        std::string uid;
        std::string songid;
        std::string songname;
        std::string photo;
        // Up to five pictures of the singer for the room's slide show.
        std::vector<std::string> pictures;
    };
    // Makes uid the room's current singer and returns what the singer
    // publishes with, in the form the turn's socket notice carries it: "uid",
    // "url", "op" "publish", "tm", "md5" and "pic0" to "pic4" (texts escaped once).
    static nlohmann::json startTurn(DevService& service, int64_t rid, const Turn& turn);
    static void endTurn(DevService& service, int64_t rid);
    // What the room's user list and the enter notice tell of a member: "id",
    // "nickname", "chatid", "hotlevel", "richlevel", "photo" and "role"
    // (80 owner, 40 admin, 0 member), texts escaped once.
    static std::vector<std::pair<std::string, std::string>> memberFields(DevService& service, int64_t rid,
                                                                         const std::string& uid);
    // Ends the turn of the room's singer as a leave by operatorUid does: the
    // room hears notifymicoff, notifytotalgift and the queue without the
    // singer, and the next in the queue is called.
    static void endTurnOf(DevService& service, int64_t rid, const std::string& operatorUid);
    // A row of the rooms' history ("live_history": enter, queue, turn, exit,
    // and what the service's listener heard), inside withDatabase.
    static void noteHistory(sqlite3* db, int64_t rid, const std::string& uid, const std::string& event,
                            const std::string& detail = {});
    // The room's stream address, without a query.
    static std::string streamUrl(const DevProfile& profile, int64_t rid);
    // The signature of a stream query: opstr "publish" or "listen", the
    // time stamp, the user who opens the stream and the singer whose stream it is.
    static std::string streamSignature(const DevProfile& profile, const std::string& opstr,
                                       const std::string& tm, const std::string& uid,
                                       const std::string& roomid);
};

} // namespace devservice
