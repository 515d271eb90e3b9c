/*
 * Runs a small TCP chat server on the loopback address, on one thread of its own. Each
 * connection's bytes are cut into lines of "k=v" fields; a login must match a stored room entry,
 * then a join, and only then are chat lines passed on as XML elements to the room or to one user.
 * Connections and timers belong to the server's thread, so the public methods post their work to
 * it; the record of received lines, the chosen replies and the list of joined users are shared
 * under a mutex instead. Start opens the port before the thread runs, and stop ends the thread and
 * waits for it.
 */
#include "devservice/chat/ChatPeer.h"

#include "devservice/server/DevService.h"
#include "devservice/server/LiveRoomRoutes.h"
#include "devservice/server/StateSql.h"
#include "platform/foundation/PercentEscapes.h"

#include <asio.hpp>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <future>
#include <optional>
#include <random>
#include <set>
#include <thread>

namespace devservice {

namespace {

using Line = std::map<std::string, std::string>;

// "k=v&k=v" in any order, each value unescaped once; a value with a broken escape stays as sent.
Line parseLine(const std::string& text) {
    // Fields split at the first "=", so "a=b=c" gives "a" the value "b=c". A field without "=" is
    // dropped, and the last of several equal keys wins.
    Line fields;
    size_t start = 0;
    // The bound takes in text.size() itself: after a trailing "&" the search finds nothing, the
    // field is empty, and the loop ends at the break.
    while (start <= text.size()) {
        size_t end = text.find('&', start);
        std::string field = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (auto equals = field.find('='); equals != std::string::npos) {
            std::string value = field.substr(equals + 1);
            fields[field.substr(0, equals)] = platform::PercentEscapes::unescape(value).value_or(value);
        }
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return fields;
}

// Serves attribute values and element text alike. Single quotes pass unchanged, so attributes
// built from it must stand in double quotes.
std::string xmlEscape(const std::string& text) {
    std::string escaped;
    for (char c : text) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

// A missing key reads as an empty string, so callers can't tell it from a key sent without a
// value.
std::string value(const Line& line, const char* key) {
    auto found = line.find(key);
    return found == line.end() ? std::string() : found->second;
}

// The id repeats the command being answered: 1 for login, 2 for join.
std::string reply(int id, bool ok) {
    return "<resp id=\"" + std::to_string(id) + "\"><result status=\"" + (ok ? "ok" : "fail") + "\"/></resp>";
}

} // namespace

// Session handlers and posted blocks run on the one thread inside context.run(), which is why
// sessions and timers need no lock.
struct ChatPeer::Impl {
    // One connection. Each pending handler holds a shared pointer to it, so it can outlive its
    // removal from the peer's list until those handlers have finished.
    struct Session : std::enable_shared_from_this<Session> {
        Session(Impl& peer, asio::ip::tcp::socket socket) : peer(peer), socket(std::move(socket)) {}

        void start() { read(); }

        // Keeps a single read pending: the next starts only after the chunk has been copied out
        // and its lines handled. A failed read, also one ended by close(), drops the session.
        void read() {
            auto self = shared_from_this();
            socket.async_read_some(asio::buffer(chunk), [self](const asio::error_code& error, size_t length) {
                if (error) {
                    self->peer.drop(self);
                    return;
                }
                self->buffer.append(self->chunk.data(), length);
                size_t end;
                // A read may end anywhere in a line. "id=1&t" stays in the buffer until "=5\r\n"
                // arrives, and then "id=1&t=5" is handled; one read may also bring several lines.
                while ((end = self->buffer.find('\n')) != std::string::npos) {
                    std::string line = self->buffer.substr(0, end);
                    self->buffer.erase(0, end + 1);
                    if (!line.empty() && line.back() == '\r')
                        line.pop_back();
                    if (!line.empty())
                        self->peer.onLine(self, line);
                }
                self->read();
            });
        }

        // Sends an element in the peer's current way of writing.
        void send(const std::string& element) {
            switch (peer.writing) {
            case Writing::Whole:
                queue(element, 0);
                break;
            case Writing::Bytes:
                for (char c : element)
                    queue(std::string(1, c), 0);
                break;
            case Writing::Pieces:
                held += element + "\r\n";
                // True only if held was empty before this element, so the first one starts the 20
                // ms timer and later ones join the same batch.
                if (held.size() == element.size() + 2)
                    scheduleFlush();
                break;
            }
        }

        // Several elements at once, with junk between them, cut into pieces of any length.
        void scheduleFlush() {
            auto self = shared_from_this();
            auto timer = std::make_shared<asio::steady_timer>(peer.context, std::chrono::milliseconds(20));
            // The handler captures the timer as well as the session, because destroying a timer
            // cancels its wait.
            timer->async_wait([self, timer](const asio::error_code&) {
                std::string bytes = std::move(self->held);
                // Held must be empty again before the next send, or the size test there would not
                // start another flush.
                self->held.clear();
                bytes += "junk\r\n";
                size_t at = 0;
                while (at < bytes.size()) {
                    // Pieces are 1 to 23 bytes long, the last cut to what remains: with 50 bytes
                    // and draws of 23, 23 and 9, the pieces are 23, 23 and 4. The generator's
                    // fixed seed gives the same draws on each run.
                    size_t piece = std::min<size_t>(bytes.size() - at, 1 + self->peer.random() % 23);
                    self->queue(bytes.substr(at, piece), 2);
                    at += piece;
                }
            });
        }

        // Writes go out one at a time and in order. A length of 1 after the push means that
        // nothing was under way; otherwise the running write's completion takes up the next one.
        void queue(std::string bytes, int delayMs) {
            writes.push_back({std::move(bytes), delayMs});
            if (writes.size() == 1)
                writeFront();
        }

        void writeFront() {
            if (writes.empty() || closed)
                return;
            auto self = shared_from_this();
            auto write = [self] {
                // The buffer points into the front element, which therefore stays in the deque
                // until the write completes. Adding at the back of a deque does not move it.
                asio::async_write(self->socket, asio::buffer(self->writes.front().first),
                                  [self](const asio::error_code& error, size_t) {
                                      if (error)
                                          return;
                                      self->writes.pop_front();
                                      self->writeFront();
                                  });
            };
            if (writes.front().second <= 0) {
                write();
                return;
            }
            // The delay counts from when the bytes reach the front, not from when they were
            // queued, so the delays of successive pieces add up.
            auto timer = std::make_shared<asio::steady_timer>(
                peer.context, std::chrono::milliseconds(writes.front().second));
            timer->async_wait([timer, write](const asio::error_code&) { write(); });
        }

        // May run twice for one session, for example from closeUser() and then from the read it
        // aborts. Errors from a socket already shut are therefore ignored.
        void close() {
            closed = true;
            asio::error_code ignored;
            socket.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
            socket.close(ignored);
        }

        Impl& peer;
        asio::ip::tcp::socket socket;
        std::array<char, 4096> chunk{};
        std::string buffer;
        // Elements waiting for the next flush; used only in the Pieces way of writing.
        std::string held;
        // Bytes to send, each with its delay in milliseconds; the front one is being written or
        // waiting for its delay.
        std::deque<std::pair<std::string, int>> writes;
        bool closed = false;
        // The room, -1 until a join succeeds. The uid and chatid below are filled in by the login.
        int64_t rid = -1;
        std::string uid;
        std::string chatid;
        bool loggedIn = false;
        bool joined = false;
    };
    using SessionPtr = std::shared_ptr<Session>;

    explicit Impl(DevService& service)
        : service(service), work(asio::make_work_guard(context)), acceptor(context) {}

    // Called on the starting thread before the server's thread exists, and later on the server's
    // own thread when connections are allowed again. Each step runs only if the one before it
    // succeeded; on failure the acceptor is closed, and the message is written if error is not
    // null.
    bool open(int port, std::string* error) {
        asio::error_code code;
        asio::ip::tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), static_cast<uint16_t>(port));
        acceptor.open(endpoint.protocol(), code);
        if (!code)
            acceptor.set_option(asio::socket_base::reuse_address(true), code);
        if (!code)
            acceptor.bind(endpoint, code);
        if (!code)
            acceptor.listen(asio::socket_base::max_listen_connections, code);
        if (code) {
            if (error)
                *error = "chat server on port " + std::to_string(port) + ": " + code.message();
            asio::error_code ignored;
            acceptor.close(ignored);
            return false;
        }
        // With port 0 the system picks a free port, so the real number is read back from the
        // acceptor.
        boundPort = acceptor.local_endpoint().port();
        accept();
        return true;
    }

    // Handlers hold the peer by address: it outlives its thread, and the context frees what is left.
    void accept() {
        Impl* self = this;
        acceptor.async_accept([self](const asio::error_code& error, asio::ip::tcp::socket socket) {
            // Closing the acceptor ends the pending accept with an error, and returning here
            // without a new accept ends the chain.
            if (error)
                return;
            asio::error_code ignored;
            socket.set_option(asio::ip::tcp::no_delay(true), ignored);
            auto session = std::make_shared<Session>(*self, std::move(socket));
            self->sessions.push_back(session);
            session->start();
            self->accept();
        });
    }

    // Also reached twice for one session; the second time the erase finds nothing. The list of
    // joined users is rebuilt so that the departed user disappears from it.
    void drop(const SessionPtr& session) {
        session->close();
        sessions.erase(std::remove(sessions.begin(), sessions.end(), session), sessions.end());
        updateJoined();
    }

    // Each line is recorded before it is judged, so refused, held and unknown lines are in the
    // record too. The id is looked at before the type, and chat lines from a session that has not
    // joined get no answer.
    void onLine(const SessionPtr& session, const std::string& text) {
        Line line = parseLine(text);
        {
            std::lock_guard lock(mutex);
            received.push_back(line);
            receivedText.push_back(text);
        }
        const std::string id = value(line, "id");
        if (id == "1")
            login(session, line);
        else if (id == "2")
            join(session, line);
        else if (session->joined && value(line, "type") == "1")
            publicLine(session, line);
        else if (session->joined && value(line, "type") == "2")
            privateLine(session, line);
    }

    // A command without a chosen reply is answered normally.
    Reply replyFor(int id) {
        std::lock_guard lock(mutex);
        auto found = replies.find(id);
        return found == replies.end() ? Reply::Answer : found->second;
    }

    // What enterroom stored for the caller, matched against the line's values.
    std::optional<StateSql::Row> entry(const std::string& where, std::initializer_list<std::string> values) {
        std::optional<StateSql::Row> row;
        service.state().withDatabase([&](sqlite3* db) {
            const std::string sql = "SELECT * FROM live_entries WHERE " + where;
            row = StateSql(db).row(sql.c_str(), values);
        });
        return row;
    }

    // The content is "login:chatid:chatname", split at the first colon after the prefix:
    // "login:77:Ann:B" gives chatid "77" and chatname "Ann:B". Chatid, signature, time and name
    // must all match one stored entry.
    void login(const SessionPtr& session, const Line& line) {
        const std::string content = value(line, "content");
        const Reply mode = replyFor(1);
        // Hold leaves the client without an answer; its line is already in the record.
        if (mode == Reply::Hold)
            return;
        bool ok = false;
        if (content.rfind("login:", 0) == 0) {
            const std::string rest = content.substr(6);
            const size_t colon = rest.find(':');
            const std::string chatid = rest.substr(0, colon);
            const std::string chatname = colon == std::string::npos ? "" : rest.substr(colon + 1);
            auto row = entry("chatid = ? AND login_sig = ? AND tm = ? AND chatname = ?",
                             {chatid, value(line, "sig"), value(line, "t"), chatname});
            // Any reply mode other than Answer turns even a matching login into a "fail" and
            // leaves the session as it was.
            ok = row.has_value() && mode == Reply::Answer;
            if (ok) {
                session->loggedIn = true;
                session->chatid = chatid;
                session->uid = row->at("uid");
            }
        }
        session->send(reply(1, ok));
    }

    void join(const SessionPtr& session, const Line& line) {
        const Reply mode = replyFor(2);
        if (mode == Reply::Hold)
            return;
        const std::string content = value(line, "content");
        const std::string chatid = content.rfind("join:", 0) == 0 ? content.substr(5) : "";
        // The chatid must be the one this session logged in with. That is tested first, so a join
        // without a login never reaches the database.
        bool ok = session->loggedIn && chatid == session->chatid &&
                  entry("rid = ? AND chatid = ? AND join_sig = ? AND tm = ?",
                        {value(line, "channel"), chatid, value(line, "sig"), value(line, "t")})
                      .has_value() &&
                  mode == Reply::Answer;
        if (ok) {
            session->joined = true;
            session->rid = StateSql::toInteger(value(line, "channel"), -1);
        }
        // The newcomer's answer goes out before the room is told.
        session->send(reply(2, ok));
        if (!ok)
            return;
        updateJoined();
        Fields enter = {{"cmd", "notifyenter"}};
        for (auto& field : LiveRoomRoutes::memberFields(service, session->rid, session->uid))
            enter.push_back(field);
        // Leaves out the newcomer by uid, so other connections of the same user in the room are
        // not told either.
        sendToRoom(session->rid, systemElement(session->rid, false, enter), session->uid);
    }

    // Looked up for each chat line, so a change in the table counts from the next line on.
    bool isMuted(const Session& session) {
        bool muted = false;
        service.state().withDatabase([&](sqlite3* db) {
            muted = StateSql(db)
                        .row("SELECT 1 FROM live_mutes WHERE rid = ? AND uid = ?",
                             {std::to_string(session.rid), session.uid})
                        .has_value();
        });
        return muted;
    }

    // An unknown uid gives an empty name.
    std::string nicknameOf(const std::string& uid) {
        std::string nickname;
        service.state().withDatabase([&](sqlite3* db) {
            if (auto row = StateSql(db).row("SELECT nickname FROM users WHERE uid = ?", {uid}))
                nickname = row->at("nickname");
        });
        return LiveRoomRoutes::formEscape(nickname);
    }

    // "0:text" to everybody, "uid:text" to one user in public; the room sees it, the sender too.
    void publicLine(const SessionPtr& session, const Line& line) {
        if (value(line, "channel") != std::to_string(session->rid) || isMuted(*session))
            return;
        const std::string content = value(line, "content");
        const size_t colon = content.find(':');
        if (colon == std::string::npos)
            return;
        // In a public line the target is a uid: "0:hi" becomes "#|hi", and "42:hi" becomes
        // "42_Ann|hi" if user 42 is called Ann. Only the first colon splits, so the text may
        // contain more.
        const std::string target = content.substr(0, colon);
        const std::string text = content.substr(colon + 1);
        const std::string message =
            target == "0" ? "#|" + text : target + "_" + nicknameOf(target) + "|" + text;
        sendToRoom(session->rid, chatElement(*session, "1", std::to_string(session->rid), message));
    }

    void privateLine(const SessionPtr& session, const Line& line) {
        const std::string content = value(line, "content");
        const size_t colon = content.find(':');
        if (colon == std::string::npos || isMuted(*session))
            return;
        // Here the target is a chatid, not a uid, and must belong to somebody joined in the same
        // room. With no match nothing is sent, and the sender gets no copy.
        const std::string target = content.substr(0, colon);
        const std::string element = chatElement(*session, "2", "5", content.substr(colon + 1));
        for (auto& other : sessions)
            if (other->joined && other->rid == session->rid && other->chatid == target)
                other->send(element);
    }

    // The message is escaped as a whole here, so callers pass it raw; escaping it beforehand would
    // show the entities to the reader.
    std::string chatElement(const Session& from, const char* t, const std::string& channel,
                            const std::string& msg) {
        return "<resp t=\"" + std::string(t) + "\" f=\"" + xmlEscape(from.chatid) + "\" n=\"" +
               xmlEscape(nicknameOf(from.uid)) + "\" c=\"" + xmlEscape(channel) + "\">" + xmlEscape(msg) +
               "</resp>";
    }

    // An empty exceptUid leaves nobody out.
    void sendToRoom(int64_t rid, const std::string& element, const std::string& exceptUid = {}) {
        for (auto& session : sessions)
            if (session->joined && session->rid == rid && (exceptUid.empty() || session->uid != exceptUid))
                session->send(element);
    }

    void sendToUser(int64_t rid, const std::string& uid, const std::string& element) {
        for (auto& session : sessions)
            if (session->joined && session->rid == rid && session->uid == uid)
                session->send(element);
    }

    // Copies who is in which room to where other threads can read it under the mutex, so it must
    // run after a join or a drop. A user with two joined connections is listed twice.
    void updateJoined() {
        std::map<int64_t, std::vector<std::string>> now;
        for (auto& session : sessions)
            if (session->joined)
                now[session->rid].push_back(session->uid);
        std::lock_guard lock(mutex);
        joined = std::move(now);
    }

    DevService& service;
    // Declared before the acceptor, sessions and timers, because members are destroyed in reverse
    // order and those need the context while they are taken down.
    asio::io_context context;
    // Keeps the thread running while nothing listens (connections refused).
    asio::executor_work_guard<asio::io_context::executor_type> work;
    asio::ip::tcp::acceptor acceptor;
    std::thread thread;
    int boundPort = 0;
    std::vector<SessionPtr> sessions;
    // Waiting blocks by key; a key has at most one current timer.
    std::map<std::string, std::shared_ptr<asio::steady_timer>> timers;
    std::mt19937 random{17};
    // Atomic because setWriting() changes it from the caller's thread while the server's thread
    // reads it in send().
    std::atomic<Writing> writing{Writing::Whole};

    // Guards the four members below, which callers read or set from their own threads.
    mutable std::mutex mutex;
    std::vector<Line> received;
    std::vector<std::string> receivedText;
    std::map<int, Reply> replies;
    std::map<int64_t, std::vector<std::string>> joined;
};

ChatPeer::ChatPeer(DevService& service) : m_impl(std::make_shared<Impl>(service)) {}

ChatPeer::~ChatPeer() {
    stop();
}

// On failure no thread is started, so a later stop() returns at once.
bool ChatPeer::start(int port, std::string* error) {
    if (!m_impl->open(port, error))
        return false;
    // Kept so that refuseConnections() can reopen the same port, also when the caller asked for
    // port 0.
    m_port = m_impl->boundPort;
    m_impl->thread = std::thread([impl = m_impl.get()] { impl->context.run(); });
    return true;
}

// A second call finds no thread to join and does nothing. It must not be called on the server's
// thread, which would then wait for itself.
void ChatPeer::stop() {
    if (!m_impl->thread.joinable())
        return;
    asio::post(m_impl->context, [impl = m_impl.get()] {
        asio::error_code ignored;
        impl->acceptor.close(ignored);
        for (auto& session : impl->sessions)
            session->close();
        impl->sessions.clear();
        for (auto& [key, timer] : impl->timers)
            timer->cancel();
        impl->timers.clear();
        // The work guard would keep run() going even with nothing left to do, so the context has
        // to be stopped explicitly.
        impl->context.stop();
    });
    m_impl->thread.join();
}

// Writes one "key=text" line per field into a CDATA section, where markup is taken literally and
// needs no escaping. A private element has t "2" and c "5", as private chat lines do; a public one
// has t "0" and the room's number.
std::string ChatPeer::systemElement(int64_t rid, bool privately, const Fields& cdata) {
    std::string lines;
    for (const auto& [key, text] : cdata)
        lines += key + "=" + text + "\n";
    // A "]]>" inside would end the section early.
    for (size_t at; (at = lines.find("]]>")) != std::string::npos;)
        lines.replace(at, 3, "]] >");
    return "<resp t=\"" + std::string(privately ? "2" : "0") + "\" f=\"" + kSystemSender + "\" c=\"" +
           (privately ? std::string("5") : std::to_string(rid)) + "\"><![CDATA[" + lines + "]]></resp>";
}

// The element is built on the calling thread; only the walk over the sessions is posted.
void ChatPeer::announce(int64_t rid, const Fields& cdata, const std::string& exceptUid) {
    asio::post(m_impl->context, [impl = m_impl.get(), element = systemElement(rid, false, cdata), rid,
                                 exceptUid] { impl->sendToRoom(rid, element, exceptUid); });
}

void ChatPeer::tell(int64_t rid, const std::string& uid, const Fields& cdata) {
    asio::post(m_impl->context, [impl = m_impl.get(), element = systemElement(rid, true, cdata), rid, uid] {
        impl->sendToUser(rid, uid, element);
    });
}

void ChatPeer::closeUser(int64_t rid, const std::string& uid, double seconds) {
    schedule("close " + std::to_string(rid) + " " + uid, seconds, [impl = m_impl.get(), rid, uid] {
        // A copy, because drop() erases from the peer's list while this loop is running.
        auto sessions = impl->sessions;
        for (auto& session : sessions)
            if (session->rid == rid && session->uid == uid)
                impl->drop(session);
    });
}

// A new block under the same key replaces one still waiting. The delay is cut to whole
// milliseconds, so 0.0015 s waits 1 ms. The block runs on the server's thread and must not call
// stop() or refuseConnections(), which wait for that thread.
void ChatPeer::schedule(const std::string& key, double seconds, std::function<void()> block) {
    asio::post(m_impl->context, [impl = m_impl.get(), key, seconds, block = std::move(block)] {
        if (auto old = impl->timers.find(key); old != impl->timers.end())
            old->second->cancel();
        auto timer = std::make_shared<asio::steady_timer>(
            impl->context, std::chrono::milliseconds(static_cast<int64_t>(seconds * 1000)));
        impl->timers[key] = timer;
        timer->async_wait([impl, key, timer, block](const asio::error_code& error) {
            // A cancelled wait arrives here with an error, so its block does not run.
            if (error)
                return;
            // The key may already belong to a newer timer; comparing the pointers keeps this
            // handler from removing that one's entry.
            if (auto current = impl->timers.find(key);
                current != impl->timers.end() && current->second == timer)
                impl->timers.erase(current);
            block();
        });
    });
}

void ChatPeer::cancel(const std::string& key) {
    asio::post(m_impl->context, [impl = m_impl.get(), key] {
        if (auto old = impl->timers.find(key); old != impl->timers.end()) {
            old->second->cancel();
            impl->timers.erase(old);
        }
    });
}

// Affects new connections only; sessions already open go on. It returns once the change is made,
// so the server's thread must be running and must not be the caller.
void ChatPeer::refuseConnections(bool refuse) {
    std::promise<void> done;
    asio::post(m_impl->context, [impl = m_impl.get(), refuse, port = m_port, &done] {
        asio::error_code ignored;
        // Closed in both cases, since open() needs a closed acceptor to open again.
        impl->acceptor.close(ignored);
        if (!refuse)
            impl->open(port, nullptr);
        done.set_value();
    });
    // The posted block refers to done on this stack, so the wait also keeps it alive until the
    // block has set it.
    done.get_future().wait();
}

// Only 1 (login) and 2 (join) are ever looked up. The choice holds until it is set again.
void ChatPeer::setReply(int commandId, Reply reply) {
    std::lock_guard lock(m_impl->mutex);
    m_impl->replies[commandId] = reply;
}

// Counts from the next element sent; bytes already queued keep their form.
void ChatPeer::setWriting(Writing writing) {
    m_impl->writing = writing;
}

// The pieces go out exactly as given, whatever the way of writing, each after a pause of 40 ms:
// three pieces take at least 120 ms. They share the session's queue, so they follow whatever is
// already waiting there.
void ChatPeer::inject(int64_t rid, const std::string& uid, std::vector<std::string> pieces) {
    asio::post(m_impl->context, [impl = m_impl.get(), rid, uid, pieces = std::move(pieces)] {
        for (auto& session : impl->sessions)
            if (session->joined && session->rid == rid && session->uid == uid)
                for (const auto& piece : pieces)
                    session->queue(piece, 40);
    });
}

// Returns a copy, in order of arrival across all connections; receivedText() has the same lines
// unparsed, in the same order.
std::vector<std::map<std::string, std::string>> ChatPeer::receivedLines() const {
    std::lock_guard lock(m_impl->mutex);
    return m_impl->received;
}

std::vector<std::string> ChatPeer::receivedText() const {
    std::lock_guard lock(m_impl->mutex);
    return m_impl->receivedText;
}

// Reads the copy made by updateJoined(), not the sessions themselves. A room with nobody in it
// gives an empty list.
std::vector<std::string> ChatPeer::joinedUsers(int64_t rid) const {
    std::lock_guard lock(m_impl->mutex);
    auto found = m_impl->joined.find(rid);
    return found == m_impl->joined.end() ? std::vector<std::string>() : found->second;
}

} // namespace devservice
