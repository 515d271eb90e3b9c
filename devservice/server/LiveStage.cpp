/*
 * Keeps a member singing a test tone in room 101 and listens to whoever sings there instead. start
 * writes the member into the room's tables, opens the tone stream and launches the watcher thread,
 * which repeats watchOnce until stop. The tables steer each pass: a queued rival ends the member's
 * turn, and the room's live_turns row says whom the ear follows. m_mutex guards what the watcher
 * shares with report, and is let go around the watcher's database and room calls.
 */
#include "devservice/server/LiveStage.h"

#include "devservice/server/DevService.h"
#include "devservice/server/LiveRoomRoutes.h"
#include "devservice/server/RoomStreamEar.h"
#include "devservice/server/RoomToneSinger.h"
#include "devservice/server/StateSql.h"

#include <chrono>
#include <optional>

namespace devservice {

namespace {

// At one pass each 0.5 seconds, about 90 passes fit into the 45 seconds after which a silent
// member leaves the room.
constexpr double kStageWatchSeconds = 0.5;

std::string stageClockSeconds() {
    using namespace std::chrono;
    return std::to_string(duration<double>(system_clock::now().time_since_epoch()).count());
}

std::string stageRoom() {
    return std::to_string(LiveStage::kRoom);
}

} // namespace

LiveStage::LiveStage(DevService& service) : m_service(service) {}

LiveStage::~LiveStage() {
    stop();
}

bool LiveStage::start(std::string* error) {
    // Checked before anything is written, so a refused start leaves the tables and the thread as
    // they were.
    if (!m_service.rtmpRelay().running()) {
        *error = "the stream relay does not run";
        return false;
    }
    // A state kept from an earlier start may still hold the room's queue.
    m_service.state().withDatabase([](sqlite3* db) {
        StateSql sql(db);
        sql.run("DELETE FROM live_mics WHERE rid = ?", {stageRoom()});
        sql.run("DELETE FROM live_calls WHERE rid = ?", {stageRoom()});
        sql.run("INSERT OR REPLACE INTO live_presence (rid, uid, last) VALUES (?, ?, ?)",
                {stageRoom(), kSinger, stageClockSeconds()});
        sql.run("INSERT INTO live_mics (rid, uid, songid, songname, onmic) VALUES (?, ?, ?, ?, 1)",
                {stageRoom(), kSinger, kSongId, kSongName});
    });
    auto descriptor = LiveRoomRoutes::startTurn(m_service, kRoom, {kSinger, kSongId, kSongName, "", {}});
    // The member publishes its own stream, so uid and roomid are both the singer; roomid is a user
    // here, not room 101. The signature covers the time stamp, so tm and md5 must come from the
    // same descriptor.
    const std::string url = descriptor.value("url", "") + "?opstr=publish&tm=" + descriptor.value("tm", "") +
                            "&uid=" + kSinger + "&roomid=" + kSinger + "&Md5=" + descriptor.value("md5", "");
    std::lock_guard lock(m_mutex);
    // Cleared before the thread exists, or a start after a stop would end the watch at once.
    m_quit = false;
    m_singer = std::make_unique<RoomToneSinger>(url, kToneHz);
    m_watcher = std::thread([this] { watch(); });
    return true;
}

void LiveStage::stop() {
    {
        std::lock_guard lock(m_mutex);
        m_quit = true;
    }
    m_wake.notify_all();
    // The join comes before the resets because a running pass still uses both objects.
    if (m_watcher.joinable())
        m_watcher.join();
    m_singer.reset();
    m_ear.reset();
}

nlohmann::json LiveStage::report() {
    std::lock_guard lock(m_mutex);
    RoomStreamEar::Heard heard = m_ear ? m_ear->heard() : m_lastHeard;
    return {{"singing", m_singer && !m_singer->failed()},
            {"sent", m_singer ? m_singer->sentPackets() : 0},
            {"listening", m_ear != nullptr},
            {"heard", RoomStreamEar::toJson(heard)}};
}

void LiveStage::watch() {
    std::unique_lock lock(m_mutex);
    while (!m_quit) {
        // watchOnce locks the mutex itself, and a std::mutex must not be locked twice by one
        // thread.
        lock.unlock();
        watchOnce();
        lock.lock();
        m_wake.wait_for(lock, std::chrono::duration<double>(kStageWatchSeconds), [this] { return m_quit; });
    }
}

// The member stays present; its turn gives way to a queued song; an ear
// listens to whoever else sings.
void LiveStage::watchOnce() {
    bool othersQueued = false;
    std::optional<std::string> singer;
    m_service.state().withDatabase([&](sqlite3* db) {
        StateSql sql(db);
        sql.run("INSERT OR REPLACE INTO live_presence (rid, uid, last) VALUES (?, ?, ?)",
                {stageRoom(), kSinger, stageClockSeconds()});
        othersQueued =
            sql.row("SELECT 1 FROM live_mics WHERE rid = ? AND uid <> ?", {stageRoom(), kSinger}).has_value();
        if (auto turn = sql.row("SELECT uid FROM live_turns WHERE rid = ?", {stageRoom()}))
            singer = turn->at("uid");
    });
    std::unique_lock lock(m_mutex);
    if (m_singer && othersQueued) {
        lock.unlock();
        endTheMembersTurn();
        lock.lock();
    }
    // An empty singer differs from any name, so the ear also goes when the turn ends and nobody
    // follows. Its last result stays for report.
    if (m_ear && singer != m_earSinger) {
        m_lastHeard = m_ear->heard();
        m_ear.reset();
    }
    if (!m_ear && singer && *singer != kSinger) {
        m_earSinger = *singer;
        m_heardNoted = false;
        m_ear = std::make_unique<RoomStreamEar>(signedAddress("listen", kListener, *singer), kToneHz);
    }
    if (m_ear && !m_heardNoted && RoomStreamEar::heardASungTake(m_ear->heard())) {
        // One row for each ear: the flag falls again only when a new ear is made. Detail and uid
        // are copied before the unlock.
        m_heardNoted = true;
        const std::string detail = RoomStreamEar::toJson(m_ear->heard()).dump();
        const std::string uid = m_earSinger;
        lock.unlock();
        m_service.state().withDatabase(
            [&](sqlite3* db) { LiveRoomRoutes::noteHistory(db, kRoom, uid, "heard", detail); });
    }
}

// The tone stops first, so that the stream is free for the next singer.
void LiveStage::endTheMembersTurn() {
    std::unique_ptr<RoomToneSinger> singer;
    {
        std::lock_guard lock(m_mutex);
        singer = std::move(m_singer);
    }
    // Destroyed outside the mutex, so report need not wait for it.
    singer.reset();
    LiveRoomRoutes::endTurnOf(m_service, kRoom, kSinger);
}

std::string LiveStage::signedAddress(const std::string& opstr, const std::string& uid,
                                     const std::string& singer) {
    const auto& profile = m_service.effectiveProfile();
    using namespace std::chrono;
    const std::string tm =
        std::to_string(duration_cast<seconds>(system_clock::now().time_since_epoch()).count());
    return LiveRoomRoutes::streamUrl(profile, kRoom) + "?opstr=" + opstr + "&tm=" + tm + "&uid=" + uid +
           "&roomid=" + singer + "&Md5=" + LiveRoomRoutes::streamSignature(profile, opstr, tm, uid, singer);
}

} // namespace devservice
