// The stream relay's notices as the stand-in reads them, over loopback HTTP
// to the stand-in in process: any form body (and query) posted to the publish
// or the play address is answered with a permission or a refusal, and the
// stand-in lives on. Input: a byte choosing the address, the query up to the
// first newline, then the body.
#include "devservice/server/LiveRoomRoutes.h"
#include "devservice/server/LocalStandIn.h"

#include <httplib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

namespace {

struct Relay {
    devservice::LocalStandIn standIn;
    std::unique_ptr<httplib::Client> client;
};

Relay& relay() {
    static Relay* made = [] {
        auto* r = new Relay;
        if (!r->standIn.started())
            std::abort();
        for (const auto& role : r->standIn.service().effectiveProfile().roles())
            if (role.name == "live_room")
                r->client = std::make_unique<httplib::Client>("127.0.0.1", role.port);
        if (!r->client)
            std::abort();
        r->client->set_keep_alive(true);
        return r;
    }();
    return *made;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    const size_t newline = std::min(rest.find('\n'), rest.size());
    std::string path =
        std::string(devservice::LiveRoomRoutes::kRelayNoticePath) + (data[0] % 2 ? "/play" : "/publish");
    // A query that is no request target (spaces, controls, bytes above ASCII, a second "?", which the
    // HTTP server refuses before any route sees it) is sent without it.
    const std::string query(rest.substr(0, newline));
    if (!query.empty() && std::all_of(query.begin(), query.end(),
                                      [](char c) { return c > ' ' && c < 0x7f && c != '#' && c != '?'; }))
        path += "?" + query;
    const std::string body(newline < rest.size() ? rest.substr(newline + 1) : std::string_view());
    auto answer = relay().client->Post(path, body, "application/x-www-form-urlencoded");
    // A connection the stand-in closed is opened again once; a second failure means it is gone.
    if (!answer)
        answer = relay().client->Post(path, body, "application/x-www-form-urlencoded");
    // The kept-alive connection's answering thread must end before the HTTP
    // library's statics, which the first request made, are destroyed at exit.
    static const bool stopsAtExit = std::atexit([] { relay().standIn.service().stop(); }) == 0;
    (void)stopsAtExit;
    if (!answer)
        std::abort();
    // The stand-in keeps what it heard; dropped here so each input's memory balances.
    relay().standIn.service().requests().clear();
    if (!(answer->status == 200 && answer->body == "ok") &&
        !(answer->status == 403 && answer->body == "refused"))
        std::abort();
    return 0;
}
