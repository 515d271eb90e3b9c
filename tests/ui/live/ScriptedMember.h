#pragma once

#include "base/category/NSStringExtended.h"
#include "devservice/server/DevService.h"
#include "http/VLXMLParser.h"
#include "http/urlutil/VLUrlUtilFactory.h"
#include "platform/foundation/RunLoop.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

// Another member of a room, played by the test: it enters over HTTP as a
// seeded user and speaks the chat's line protocol on a socket of its own,
// sending lines and reading the elements the chat server sends it. Reading
// never blocks, so the app's main queue keeps running while a test waits.
class ScriptedMember {
public:
    ScriptedMember(devservice::DevService& service, std::string uid)
        : m_service(service), m_uid(std::move(uid)), m_sid(service.state().openSession(m_uid)) {}
    ~ScriptedMember() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    ScriptedMember(const ScriptedMember&) = delete;
    ScriptedMember& operator=(const ScriptedMember&) = delete;

    const std::string& uid() const { return m_uid; }
    const std::string& sid() const { return m_sid; }
    const nlohmann::json& enterReply() const { return m_enter; }

    // A live-room command made by the client's own URL builder, sent as this member.
    nlohmann::json command(const std::string& url) {
        const size_t hostStart = url.find("://") + 3;
        const size_t pathStart = url.find('/', hostStart);
        const std::string host = url.substr(hostStart, pathStart - hostStart);
        const int port = std::atoi(host.substr(host.rfind(':') + 1).c_str());
        httplib::Client client("127.0.0.1", port);
        // The client's own five seconds are too short for a stand-in on a busy machine.
        client.set_read_timeout(60);
        client.set_write_timeout(60);
        auto reply = client.Get(url.substr(pathStart), {{"Host", host}});
        return reply ? nlohmann::json::parse(reply->body, nullptr, false) : nlohmann::json();
    }
    static const VLLiveRoomUrlUtil& urls() { return VLUrlUtilFactory::defaultLiveRoomUrlUtil(); }

    // Enters room rid over HTTP, connects to its chat, logs in and joins.
    bool enterAndJoin(const std::string& rid) {
        m_rid = rid;
        m_enter = command(urls().buildEnterRoomUrlWithUID(m_uid, m_sid, rid));
        if (!m_enter.is_object())
            return false;
        const auto& chat = m_enter.value("chatroom", nlohmann::json::object());
        if (!connectTo(chat.value("port", 0)))
            return false;
        const auto& channel = chat.value("channel", nlohmann::json::object());
        const std::string tm = std::to_string(chat.value("tm", 0LL));
        const std::string chatid = m_enter.value("chatid", "");
        send("id=1&sig=" + std::to_string(channel["login"].value("sig", 0LL)) + "&t=" + tm +
             "&channel=0&type=0&content=login:" + chatid + ":" +
             stringEncode(channel["login"].value("chatname", "")));
        if (!waitFor([](const nlohmann::json& e) { return e["resp"].value("id", "") == "1"; }))
            return false;
        send("id=2&sig=" + std::to_string(channel["join"].value("sig", 0LL)) + "&t=" + tm +
             "&channel=" + rid + "&type=0&content=join:" + chatid);
        return waitFor([](const nlohmann::json& e) { return e["resp"].value("id", "") == "2"; });
    }

    // A public line to everybody, with the text escaped twice as the client sends it; waits for its echo.
    bool say(const std::string& text) {
        send("id=3333&sig=0&t=0&type=1&channel=" + m_rid + "&content=0:" + stringEncode(stringEncode(text)));
        const std::string echo = "#|" + stringEncode(text);
        return waitFor([&](const nlohmann::json& e) { return e.value("msg", "") == echo; });
    }
    void send(const std::string& line) {
        const std::string bytes = line + "\r\n";
        ::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    }

    // Reads what has arrived and cuts it into parsed elements.
    void poll() {
        char buffer[4096];
        ssize_t got = -1;
        while (m_fd >= 0 && (got = ::recv(m_fd, buffer, sizeof buffer, MSG_DONTWAIT)) > 0)
            m_text.append(buffer, static_cast<size_t>(got));
        if (got == 0)
            m_closed = true;
        size_t end;
        while ((end = m_text.find("</resp>")) != std::string::npos) {
            const size_t start = m_text.find("<resp");
            NSErrorPtr error;
            if (start < end)
                m_elements.push_back(
                    VLXMLParser::totalElements(m_text.substr(start, end + 7 - start), &error));
            m_text.erase(0, end + 7);
        }
    }
    // Whether the chat server has closed this member's connection.
    bool closed() {
        poll();
        return m_closed;
    }
    const std::vector<nlohmann::json>& elements() {
        poll();
        return m_elements;
    }
    // Waits, running the main queue, for an element that matches.
    bool waitFor(const std::function<bool(const nlohmann::json&)>& match, double seconds = 10) {
        return platform::RunLoop::main().runUntil(
            [&] {
                for (const auto& element : elements())
                    if (element.is_object() && match(element))
                        return true;
                return false;
            },
            seconds);
    }
    // Waits for a system event with this command.
    bool waitForCommand(const std::string& cmd, double seconds = 10) {
        return waitFor(
            [&](const nlohmann::json& e) {
                return e.value("CDATA", nlohmann::json::object()).value("cmd", "") == cmd;
            },
            seconds);
    }

private:
    bool connectTo(int port) {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<uint16_t>(port));
        return ::connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }

    devservice::DevService& m_service;
    std::string m_uid;
    std::string m_sid;
    std::string m_rid;
    nlohmann::json m_enter;
    int m_fd = -1;
    bool m_closed = false;
    std::string m_text;
    std::vector<nlohmann::json> m_elements;
};
