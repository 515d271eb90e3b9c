#pragma once

#include "devservice/server/RoomStreamEar.h"

#include <nlohmann/json.hpp>

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace devservice {

class DevService;
class RoomToneSinger;

// A room with life in it while the stand-in runs: a seeded member on its
// microphone singing a known tone into the stream relay, present all along;
// once somebody else queues a song the member ends the turn, so the service
// calls the next in the queue; and while anybody else sings there, an ear
// on the service's side listens to the stream and tells a sung take from the
// tone and from silence. What it heard goes into the state's live history as
// a "heard" row.
class LiveStage {
public:
    static constexpr int64_t kRoom = 101;
    static constexpr const char* kSinger = "20001";
    static constexpr double kToneHz = 1000;
    static constexpr const char* kSongId = "7";
    static constexpr const char* kSongName = "晚风";
    // The member the ear listens as.
    static constexpr const char* kListener = "20002";

    explicit LiveStage(DevService& service);
    ~LiveStage();
    LiveStage(const LiveStage&) = delete;
    LiveStage& operator=(const LiveStage&) = delete;

    // Puts the member on the microphone and starts singing; needs the relay.
    bool start(std::string* error);
    void stop();
    // What the stage does and heard: "singing", "sent", "listening", "heard" (see RoomStreamEar).
    nlohmann::json report();

private:
    void watch();
    void watchOnce();
    void endTheMembersTurn();
    std::string signedAddress(const std::string& opstr, const std::string& uid, const std::string& singer);

    DevService& m_service;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_quit = false;
    std::unique_ptr<RoomToneSinger> m_singer;
    std::unique_ptr<RoomStreamEar> m_ear;
    std::string m_earSinger;
    RoomStreamEar::Heard m_lastHeard;
    bool m_heardNoted = false;
    std::thread m_watcher;
};

} // namespace devservice
