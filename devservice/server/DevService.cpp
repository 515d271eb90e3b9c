/*
 * Runs loopback HTTP and HTTPS listeners that answer for the hosts of one profile. The constructor
 * registers the routes; start() loads the profile, opens the state, binds the plain and then the
 * TLS listeners, starts the chat server and writes out the profile with the ports really bound. A
 * request then passes through handle(): role by Host header, signature and session checks, closed
 * roles, a scripted reply if one waits, and last the longest matching route. Delays, stalls and
 * held replies sleep on one condition variable, which stop() signals before it joins the listener
 * threads.
 */
#include "devservice/server/DevService.h"
#include "devservice/server/WorkerPool.h"

#include "devservice/server/AnnounceRoutes.h"
#include "devservice/server/BindFailure.h"
#include "devservice/server/ControlRoutes.h"
#include "devservice/server/FamilyRoutes.h"
#include "devservice/server/GiftRoutes.h"
#include "devservice/server/LiveRoomRoutes.h"
#include "devservice/server/LogCollectorRoute.h"
#include "devservice/server/LoginRoutes.h"
#include "devservice/server/MusicRoutes.h"
#include "devservice/server/OtherRoutes.h"
#include "devservice/server/PictureRoutes.h"
#include "devservice/server/PlatformRoutes.h"
#include "devservice/server/SharePageRoutes.h"
#include "devservice/server/StatisticsRoutes.h"
#include "devservice/server/WalletRoutes.h"
#include "devservice/server/WireSigning.h"
#include "devservice/server/WorkUploadRoute.h"
#include "devservice/server/community/CommunityRoutes.h"

#include "platform/foundation/ReplyCensus.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

namespace devservice {

namespace {

constexpr const char* kLoopback = "127.0.0.1";
// A stalled reply gives up on its own after this long, so a forgotten client never pins a thread.
constexpr double kLongestStallSeconds = 600;

// Cuts at the last colon: "media.test:8443" becomes "media.test", and a name without a port comes
// back whole.
std::string hostWithoutPort(const std::string& host) {
    auto colon = host.rfind(':');
    return colon == std::string::npos ? host : host.substr(0, colon);
}

std::string pathOf(const std::string& target) {
    // Without a '?' find gives npos, and substr then keeps the whole target.
    return target.substr(0, target.find('?'));
}

bool isSignedRole(const std::string& role) {
    return role == "api" || role == "pay";
}

// A route by its path and, for the paths that serve many operations, the operation asked for:
// "act" or "cmd" in the query, or the file name's first word, without the user, the signature
// and the figures the name carries: below a folder route ("…/usergift/giving-10001-<signature>-….htm"
// is "…/usergift/giving", "…/totalranking/10001.htm" the folder itself) and on a route of the
// word's own ("…/redpack/cj-…" is "…/redpack/cj").
std::string censusRoute(const httplib::Request& request, const std::string& path, const std::string& prefix) {
    // When a query carries both, "act" wins here, while the script lookup in handle() prefers
    // "cmd".
    for (const char* operation : {"act", "cmd"})
        if (request.has_param(operation))
            return path + "?" + operation + "=" + request.get_param_value(operation);
    // Only a prefix that ends in a separator can be followed by an operation word; for other
    // prefixes, and when nothing follows, the path is the route.
    if (path.size() <= prefix.size() || !(prefix.ends_with('-') || prefix.ends_with('/')))
        return path;
    const std::string folder = prefix.substr(0, prefix.size() - 1);
    if (prefix.ends_with('-'))
        return folder;
    // The word runs to the first '-' or '.' after the prefix: with prefix "/redpack/" the path
    // "/redpack/cj-5.htm" gives "cj". If neither follows, the count is huge and substr stops at
    // the end of the path.
    const std::string word =
        path.substr(prefix.size(), path.find_first_of("-.", prefix.size()) - prefix.size());
    // all_of is true for an empty word as well, so a path such as "/redpack/-5" also counts under
    // the folder.
    const bool figure = std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; });
    return figure ? folder : prefix + word;
}

RecordedRequest recordOf(const httplib::Request& request, const std::string& role) {
    RecordedRequest record;
    record.method = request.method;
    record.host = request.get_header_value("Host");
    record.role = role;
    record.target = request.target;
    record.path = pathOf(request.target);
    for (const auto& [key, value] : request.headers)
        record.headers.emplace_back(key, value);
    record.body = request.body;
    return record;
}

} // namespace

// Between two routes of equal role and prefix routeFor keeps the one added first, so the order of
// these calls decides such a tie.
DevService::DevService(DevServiceOptions options) : m_options(std::move(options)) {
    LogCollectorRoute::install(*this);
    StatisticsRoutes::install(*this);
    LiveRoomRoutes::install(*this);
    GiftRoutes::install(*this);
    FamilyRoutes::install(*this);
    OtherRoutes::install(*this);
    LoginRoutes::install(*this);
    PlatformRoutes::install(*this);
    AnnounceRoutes::install(*this);
    MusicRoutes::install(*this);
    WorkUploadRoute::install(*this);
    CommunityRoutes::install(*this);
    WalletRoutes::install(*this);
    PictureRoutes::install(*this);
    SharePageRoutes::install(*this);
    ControlRoutes::install(*this);
}

// The listener threads call into this object, so they must be joined before its members are
// destroyed.
DevService::~DevService() {
    stop();
}

bool DevService::start(std::string* error) {
    auto profile = DevProfile::load(m_options.profilePath, error);
    if (!profile)
        return false;
    m_profile = std::move(*profile);
    // The order counts: prepareState makes the certificate that the TLS listeners are built with,
    // and the listeners and the chat server put their bound ports into m_profile before it is
    // written out below.
    if (!prepareState(error) || !startListeners(false, error) || !startListeners(true, error) ||
        !startChatPeer(error)) {
        // Some listeners may be running already when a later step fails, so they are taken down
        // here.
        stop();
        return false;
    }
    m_profile.setCaBundle(caPemPath());
    if (!writeEffectiveProfile(error)) {
        stop();
        return false;
    }
    return true;
}

bool DevService::writeEffectiveProfile(std::string* error) {
    std::ofstream file(effectiveProfilePath());
    file << m_profile.json().dump(2) << '\n';
    // A file that could not be opened is caught here too, because the writes leave the stream's
    // error set.
    if (!file) {
        *error = "cannot write " + effectiveProfilePath();
        return false;
    }
    return true;
}

bool DevService::startChatPeer(std::string* error) {
    int port = 0;
    if (!m_options.ephemeralPorts) {
        const std::string address = m_profile.constant("live_chat_address");
        port = std::atoi(address.substr(address.rfind(':') + 1).c_str());
    }
    if (!m_chat->start(port, error))
        return false;
    m_profile.setConstant("live_chat_address", std::string(kLoopback) + ":" + std::to_string(m_chat->port()));
    return true;
}

bool DevService::startRtmpRelay(int port, std::string* error) {
    RtmpRelay::Options options;
    options.folder = m_options.stateDirectory + "/rtmp";
    options.port = port;
    // nginx cannot resolve the profile's host names: it reaches the plain listener by address.
    int plainPort = 0;
    // startListener has put the bound ports into the profile, so this finds the real one even when
    // the system picked it. That is why the relay has to come after start().
    for (const auto& role : m_profile.roles())
        if (role.name == "live_room")
            plainPort = role.port;
    options.notifyBase = "http://127.0.0.1:" + std::to_string(plainPort) + LiveRoomRoutes::kRelayNoticePath;
    if (!m_relay.start(options, error))
        return false;
    m_profile.setConstant("live_stream_base", "rtmp://127.0.0.1:" + std::to_string(port) + "/live");
    return writeEffectiveProfile(error);
}

void DevService::stop() {
    m_stage->stop();
    m_relay.stop();
    m_chat->stop();
    {
        // The flag is atomic, yet it is set under the mutex: otherwise a waiter that has just
        // tested it and is about to sleep would miss the notification.
        std::lock_guard lock(m_stopMutex);
        // Nothing sets this back to false, so each later wait ends at once.
        m_stopping = true;
    }
    // Must come before the joins below. A handler asleep in a delay, a stall or a hold would
    // otherwise keep its listener from finishing.
    m_stopChanged.notify_all();
    m_mediaStall.stop();
    // Each listener is told to stop before the first join, so they wind down side by side.
    for (auto& listener : m_listeners)
        listener.server->stop();
    for (auto& listener : m_listeners)
        if (listener.thread.joinable())
            listener.thread.join();
    m_listeners.clear();
}

std::string DevService::effectiveProfilePath() const {
    return m_options.stateDirectory + "/effective-profile.json";
}

std::string DevService::caPemPath() const {
    return m_options.stateDirectory + "/ca.pem";
}

// An unknown role gives an empty string.
std::string DevService::baseUrl(const std::string& role) const {
    for (const auto& candidate : m_profile.roles())
        if (candidate.name == role)
            return candidate.scheme + "://" + candidate.host + ":" + std::to_string(candidate.port);
    return {};
}

void DevService::addRoute(Route route) {
    m_routes.push_back(std::move(route));
}

void DevService::scriptNext(const std::string& role, const std::string& path, ScriptedReply reply) {
    m_script.push(role, path, std::move(reply));
}

std::string DevService::statusBody(const std::string& role, int status, const std::string& text) {
    // Each host puts its text under its own key; the store receipt check under "desc".
    const bool liveRoom = role.rfind("live_room", 0) == 0;
    const char* key = liveRoom ? "statusdesc" : role == "receipt" ? "desc" : "msg";
    nlohmann::json body = {{"status", status}, {key, text}};
    return body.dump();
}

bool DevService::prepareState(std::string* error) {
    std::error_code failed;
    // A folder that exists already is no error. It must be there before the database is opened and
    // the CA certificate written, as both go into it.
    std::filesystem::create_directories(m_options.stateDirectory, failed);
    if (failed) {
        *error = "cannot make the state folder " + m_options.stateDirectory;
        return false;
    }
    std::vector<std::string> hosts;
    for (const auto& role : m_profile.roles())
        hosts.push_back(role.host);
    if (!m_state.open(m_options.stateDirectory + "/state.sqlite", error))
        return false;
    // The seeds need the open database, and they run at each start.
    m_state.withDatabase(LiveRoomRoutes::seed);
    m_state.withDatabase(GiftRoutes::seed);
    m_state.withDatabase(FamilyRoutes::seed);
    m_state.withDatabase(WalletRoutes::seed);
    return m_identity.create(hosts, error) && m_identity.writeCaPem(caPemPath(), error);
}

bool DevService::startListeners(bool tls, std::string* error) {
    // Roles that share a port share one listener: two http roles on 8080 become one entry with two
    // names. With ephemeral ports each matching role falls under key 0, which leaves a single
    // listener per scheme.
    std::map<int, std::vector<std::string>> rolesByPort;
    for (const auto& role : m_profile.roles())
        if ((role.scheme == "https") == tls)
            rolesByPort[m_options.ephemeralPorts ? 0 : role.port].push_back(role.name);
    for (const auto& [port, roles] : rolesByPort)
        if (!startListener(tls, port, roles, error))
            return false;
    return true;
}

bool DevService::startListener(bool tls, int port, const std::vector<std::string>& roles,
                               std::string* error) {
    Listener listener;
    if (tls)
        listener.server =
            std::make_unique<httplib::SSLServer>(m_identity.certificate(), m_identity.privateKey());
    else
        listener.server = std::make_unique<httplib::Server>();
    // An SSLServer reports itself invalid when it could not take the certificate or key.
    if (!listener.server->is_valid()) {
        *error = "cannot set up the stand-in's TLS listener";
        return false;
    }
    auto& server = *listener.server;
    // Every listener of every stand-in in the process shares the one bounded pool;
    // a listener's stop waits for its own requests.
    server.new_task_queue = [] { return WorkerPool::shared().queueForListener(); };
    // One request per connection: a worker stays with its connection, so an idle kept-alive client
    // would hold a thread of the shared pool.
    server.set_keep_alive_max_count(1);
    // The library's default also sets SO_REUSEPORT, with which a second
    // stand-in of the same user binds the same port without error and the two
    // take turns answering from different states. Address reuse alone lets a
    // restarted stand-in bind at once and a second one fail.
    server.set_socket_options([](socket_t socket) {
        int yes = 1;
        setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    auto handler = [this, tls](const httplib::Request& request, httplib::Response& response) {
        handle(request, response, tls);
    };
    // httplib runs HEAD through the Get handlers as well. Requests of other methods do not reach
    // handle(), so they are not recorded either.
    server.Get(".*", handler);
    server.Post(".*", handler);
    // Both ways of binding end in one result, the bound port or a value of 0 or less for failure.
    listener.port =
        port == 0 ? server.bind_to_any_port(kLoopback) : (server.bind_to_port(kLoopback, port) ? port : -1);
    if (listener.port <= 0) {
        *error = BindFailure::describe(kLoopback, port);
        return false;
    }
    // If port was 0 and the system gave 40123, each role of this listener now names 40123, and for
    // "media" the CDN base follows.
    for (const auto& role : roles)
        m_profile.setPort(role, listener.port);
    // The thread refers to the server on the heap and not to the local listener, so moving the
    // listener into m_listeners below leaves the reference valid.
    listener.thread = std::thread([&server] { server.listen_after_bind(); });
    // This version has no wait_until_ready. A stop() that came before the
    // loop runs would be lost and the loop would never end, so wait for it.
    while (!server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    m_listeners.push_back(std::move(listener));
    return true;
}

void DevService::handle(const httplib::Request& request, httplib::Response& response, bool tls) {
    auto role = m_profile.roleForHost(hostWithoutPort(request.get_header_value("Host")));
    // Recorded before any check, so refused requests and unknown hosts appear in the log as well,
    // the latter with an empty role.
    m_requests.add(recordOf(request, role ? role->name : ""));
    std::string path = pathOf(request.target);
    if (!role) {
        // Routes of the empty role are reachable on plain listeners only.
        const Route* byAddress = tls ? nullptr : routeFor("", path);
        if (byAddress) {
            byAddress->handler(request, response);
            return;
        }
        response.status = 404;
        response.set_content(statusBody("", 404, "unknown host"), "application/json");
        return;
    }
    // The host is known but was reached over the wrong kind of listener, such as an https role on
    // a plain port; it is answered like an unknown host.
    if ((role->scheme == "https") != tls) {
        response.status = 404;
        response.set_content(statusBody("", 404, "unknown host"), "application/json");
        return;
    }
    // passesChecks has already filled in the refusal.
    if (!passesChecks(*role, request, response))
        return;
    // The checks come first, so a wrongly signed request to a closed role gets 1009 and not 503.
    if (isRoleClosed(role->name)) {
        response.status = 503;
        response.set_content(statusBody(role->name, 503, "closed"), "application/json");
        return;
    }
    // The media host serves ranges, as a content host does, so a player can
    // pick a work up again where its transfer stopped.
    if (role->name == "media")
        response.set_header("Accept-Ranges", "bytes");
    // With neither parameter the command is empty.
    const std::string command = request.get_param_value(request.has_param("cmd") ? "cmd" : "act");
    if (auto scripted = m_script.take(role->name, path, command)) {
        // A false result means the service is stopping, so no reply is composed.
        if (!scripted->hold.empty() && !waitForRelease(scripted->hold))
            return;
        // With routeAnswers set, the script lends only its hold and its delay, and the route below
        // writes the reply. Otherwise serveScripted applies the delay itself.
        if (!scripted->routeAnswers) {
            serveScripted(*scripted, response);
            return;
        }
        if (!waitUnlessStopping(scripted->delaySeconds))
            return;
    }
    // Only replies of status 200 from these routes enter the census; scripted replies and those to
    // callers by address have returned earlier.
    if (const Route* best = routeFor(role->name, path)) {
        best->handler(request, response);
        // The listener makes a reply without a status of its own a 200.
        if (response.status == -1 || response.status == 200)
            noteForCensus(censusRoute(request, path, best->pathPrefix), response);
        return;
    }
    response.status = 404;
    response.set_content(statusBody(role->name, 404, "no such route"), "application/json");
}

void DevService::noteForCensus(const std::string& route, httplib::Response& response) const {
    platform::ReplyCensus::noteReply(route, response.body);
    // A command the caller named goes into the header only when it cannot end the header early.
    const bool plain = std::none_of(route.begin(), route.end(),
                                    [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
    if (m_options.markCensusRoutes && plain)
        response.set_header(platform::ReplyCensus::kRouteHeader, route);
}

void DevService::setRoleClosed(const std::string& role, bool closed) {
    // Handler threads read the set while another thread may change it. It holds a name once, so a
    // single call with false reopens a role that was closed twice.
    std::lock_guard lock(m_closedMutex);
    if (closed)
        m_closedRoles.insert(role);
    else
        m_closedRoles.erase(role);
}

bool DevService::isRoleClosed(const std::string& role) const {
    std::lock_guard lock(m_closedMutex);
    return m_closedRoles.count(role) != 0;
}

// The prefix is compared as plain text: for "/a/bc" the route "/a/b" beats "/a/". The result
// points into m_routes, which is read without a lock, so adding a route while requests are served
// could leave it dangling.
const DevService::Route* DevService::routeFor(const std::string& role, const std::string& path) const {
    const Route* best = nullptr;
    for (const auto& route : m_routes)
        if (route.role == role && path.rfind(route.pathPrefix, 0) == 0 &&
            (!best || route.pathPrefix.size() > best->pathPrefix.size()))
            best = &route;
    return best;
}

// A refusal sets the body but no HTTP status, so it travels as a 200 with 1009 or 1002 inside the
// JSON.
bool DevService::passesChecks(const DevProfile::Role& role, const httplib::Request& request,
                              httplib::Response& response) {
    auto mark = request.target.find('?');
    bool hasQuery = mark != std::string::npos;
    // A POST without a query and a picture upload (a multipart POST that
    // carries its own key) are the requests to these hosts that travel unsigned.
    bool pictureUpload = request.method == "POST" && request.is_multipart_form_data();
    // The pay site's web pages are opened by a browser, which signs nothing.
    bool payPage = role.name == "pay" && pathOf(request.target).rfind("/pay/belto/", 0) == 0;
    bool mustBeSigned =
        isSignedRole(role.name) && (hasQuery || request.method != "POST") && !pictureUpload && !payPage;
    // A GET without a query must be signed too, and is verified as an empty query.
    if (mustBeSigned && !WireSigning::verify(hasQuery ? request.target.substr(mark + 1) : "",
                                             m_profile.constant("sign_constant"))) {
        response.set_content(statusBody(role.name, 1009, "sign error"), "application/json");
        return false;
    }
    if (request.has_param("uid") && request.has_param("sid") &&
        !m_state.hasLiveSession(request.get_param_value("uid"), request.get_param_value("sid"))) {
        response.set_content(statusBody(role.name, 1002, "login expired"), "application/json");
        return false;
    }
    return true;
}

void DevService::serveScripted(const ScriptedReply& reply, httplib::Response& response) {
    if (reply.delaySeconds > 0 && !waitUnlessStopping(reply.delaySeconds))
        return;
    response.status = reply.status;
    // Chunked replies go out without a Content-Length. Chunking takes precedence: stall, drop and
    // trickle settings are not looked at when chunkBytes is set.
    if (reply.chunkBytes > 0) {
        // The library calls the provider after this method has returned, so the provider shares
        // ownership of the body.
        auto body = std::make_shared<std::string>(reply.body);
        response.set_chunked_content_provider(
            reply.contentType, [body, step = reply.chunkBytes](size_t offset, httplib::DataSink& sink) {
                // A body of 10 bytes with a step of 4 goes out as 4, 4 and 2; the next call finds
                // offset 10 and ends the stream.
                if (offset >= body->size()) {
                    sink.done();
                    return true;
                }
                const size_t end = std::min(body->size(), offset + step);
                return sink.write(body->data() + offset, end - offset);
            });
        return;
    }
    bool plain = !reply.stallAfterBytes && !reply.dropAfterBytes && reply.trickleBytes == 0;
    if (plain) {
        response.set_content(reply.body, reply.contentType);
        return;
    }
    auto body = std::make_shared<std::string>(reply.body);
    // The full size is announced up front, so a client can tell that a dropped or stalled reply is
    // incomplete. The reply is captured by copy because the caller's own may be gone by then.
    response.set_content_provider(
        body->size(), reply.contentType, [this, reply, body](size_t offset, size_t, httplib::DataSink& sink) {
            // Returning false breaks the transfer off. With 100 bytes and a drop after 30, the
            // first call sends 30 and the second ends here. Drop is tested before stall, so it
            // wins when both name the same offset.
            if (reply.dropAfterBytes && offset >= *reply.dropAfterBytes)
                return false;
            if (reply.stallAfterBytes && offset >= *reply.stallAfterBytes) {
                waitUnlessStopping(kLongestStallSeconds);
                return false;
            }
            // The nearest limit decides the piece: 100 bytes, a stall after 25 and a trickle of 10
            // give pieces of 10, 10 and 5, and the next call stalls at 25.
            size_t end = body->size();
            if (reply.dropAfterBytes)
                end = std::min(end, *reply.dropAfterBytes);
            if (reply.stallAfterBytes)
                end = std::min(end, *reply.stallAfterBytes);
            if (reply.trickleBytes > 0)
                end = std::min(end, offset + reply.trickleBytes);
            // A failed write means the client has gone, which the request log counts.
            if (end > offset && !sink.write(body->data() + offset, end - offset)) {
                m_requests.addDisconnect();
                return false;
            }
            // When trickling, the pause follows each piece, and a stop during it ends the
            // transfer.
            return reply.trickleBytes == 0 || waitUnlessStopping(reply.trickleIntervalSeconds);
        });
}

// True when the full time has passed, false when the service is stopping. release() wakes this
// wait as well, but the predicate sends it back to sleep for the time that is left.
bool DevService::waitUnlessStopping(double seconds) {
    std::unique_lock lock(m_stopMutex);
    return !m_stopChanged.wait_for(lock, std::chrono::duration<double>(seconds),
                                   [this] { return m_stopping.load(); });
}

bool DevService::waitForRelease(const std::string& hold) {
    std::unique_lock lock(m_stopMutex);
    // This wait has no time limit; only a release of the name or stop() ends it, and stopping wins
    // if both have happened.
    m_stopChanged.wait(lock, [&] { return m_stopping.load() || m_released.count(hold) != 0; });
    return !m_stopping;
}

void DevService::release(const std::string& hold) {
    {
        std::lock_guard lock(m_stopMutex);
        m_released.insert(hold);
    }
    m_stopChanged.notify_all();
}

} // namespace devservice
