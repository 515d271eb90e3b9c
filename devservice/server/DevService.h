#pragma once

#include "devservice/chat/ChatPeer.h"
#include "devservice/server/DevProfile.h"
#include "devservice/server/LiveStage.h"
#include "devservice/server/MediaStall.h"
#include "devservice/server/ReplyScript.h"
#include "devservice/server/RequestLog.h"
#include "devservice/server/RtmpRelay.h"
#include "devservice/server/ServiceState.h"
#include "devservice/server/TlsIdentity.h"

#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace devservice {

struct DevServiceOptions {
    std::string profilePath;
    // Holds state.sqlite, the CA certificate and the effective profile.
    std::string stateDirectory;
    // Tests: one plain and one TLS listener on ports the system picks, and
    // the effective profile names them. Otherwise every port of the profile.
    bool ephemeralPorts = true;
    // A reply census taken by the app in a process of its own: each reply a route gives names the route
    // in a header, which the app notes the reply by. Never on otherwise.
    bool markCensusRoutes = false;
};

// The local stand-in of the online service on loopback. One plain listener
// per port serves every http role, one TLS listener per port every https
// role; requests are told apart by their Host header and path. It checks
// what the real service checks (the signature of the production API and pay
// hosts, the session of every request that names a uid and sid), records
// every request, and answers from scripted replies or from its routes.
class DevService {
public:
    struct Route {
        std::string role;
        std::string pathPrefix;
        std::function<void(const httplib::Request&, httplib::Response&)> handler;
    };

    explicit DevService(DevServiceOptions options);
    ~DevService();
    DevService(const DevService&) = delete;
    DevService& operator=(const DevService&) = delete;

    bool start(std::string* error);
    void stop();

    // The profile with the ports actually bound and the CA bundle to trust.
    const DevProfile& effectiveProfile() const { return m_profile; }
    std::string effectiveProfilePath() const;
    // Where the state file and the generated content live.
    const std::string& stateDirectory() const { return m_options.stateDirectory; }
    std::string caPemPath() const;
    // The base URL of a role as a client reaches it, e.g. "http://api.lyrano.test:40123".
    std::string baseUrl(const std::string& role) const;

    // Routes must be added before start(). The longest matching prefix wins.
    // A route of role "" serves callers that name the stand-in by its address
    // instead of a host of the profile (the stream relay's notifications).
    void addRoute(Route route);

    // Starts the room streams' relay on a loopback port after start(); the
    // profile's "live_stream_base" then names that port (the effective
    // profile is written again). stop() stops it.
    bool startRtmpRelay(int port, std::string* error);
    RtmpRelay& rtmpRelay() { return m_relay; }
    // The live rooms' chat server, started with the listeners on the profile's
    // "live_chat_address" (a free port in tests, which the profile then names).
    ChatPeer& chatPeer() { return *m_chat; }
    // The seeded member singing in a room and the service's ear on its stream
    // (started by the stand-in program once the relay runs).
    LiveStage& liveStage() { return *m_stage; }
    void scriptNext(const std::string& role, const std::string& path, ScriptedReply reply);
    // Scripted replies of the route not taken yet: a request that took one
    // is being answered by it (or held), whatever the order it was heard in.
    size_t scriptsWaiting(const std::string& role, const std::string& path) {
        return m_script.waiting(role, path);
    }
    // Lets the scripted replies held under this name go out, and any held under it later at once.
    void release(const std::string& hold);

    // A closed role answers every request 503, as a host that is down
    // behind its load balancer; requests are still recorded.
    void setRoleClosed(const std::string& role, bool closed);
    bool isRoleClosed(const std::string& role) const;
    // The media host's transfers of a file that stop at an offset.
    MediaStall& mediaStall() { return m_mediaStall; }

    RequestLog& requests() { return m_requests; }
    // Drops every scripted reply not taken yet.
    void clearScripts() { m_script.clear(); }
    ServiceState& state() { return m_state; }

    // A reply in the service's JSON form; the live room carries its text in "statusdesc".
    static std::string statusBody(const std::string& role, int status, const std::string& text);

private:
    struct Listener {
        std::unique_ptr<httplib::Server> server;
        std::thread thread;
        int port = 0;
    };

    bool prepareState(std::string* error);
    bool startListeners(bool tls, std::string* error);
    bool startChatPeer(std::string* error);
    bool startListener(bool tls, int port, const std::vector<std::string>& roles, std::string* error);
    void handle(const httplib::Request& request, httplib::Response& response, bool tls);
    bool passesChecks(const DevProfile::Role& role, const httplib::Request& request,
                      httplib::Response& response);
    void serveScripted(const ScriptedReply& reply, httplib::Response& response);
    // A reply one of the routes gave: noted for a census taken here, marked for one taken by the app.
    void noteForCensus(const std::string& route, httplib::Response& response) const;
    const Route* routeFor(const std::string& role, const std::string& path) const;
    bool waitUnlessStopping(double seconds);
    bool waitForRelease(const std::string& hold);
    bool writeEffectiveProfile(std::string* error);

    DevServiceOptions m_options;
    DevProfile m_profile;
    TlsIdentity m_identity;
    ServiceState m_state;
    RequestLog m_requests;
    ReplyScript m_script;
    std::vector<Route> m_routes;
    std::vector<Listener> m_listeners;
    RtmpRelay m_relay;
    std::unique_ptr<ChatPeer> m_chat = std::make_unique<ChatPeer>(*this);
    std::unique_ptr<LiveStage> m_stage = std::make_unique<LiveStage>(*this);
    mutable std::mutex m_closedMutex;
    std::set<std::string> m_closedRoles;
    MediaStall m_mediaStall;
    std::atomic<bool> m_stopping{false};
    std::mutex m_stopMutex;
    std::condition_variable m_stopChanged;
    // Guarded by m_stopMutex: a held reply waits on m_stopChanged as a delayed one does.
    std::set<std::string> m_released;
};

} // namespace devservice
