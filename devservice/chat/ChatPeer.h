#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace devservice {

class DevService;

// The live rooms' chat server on loopback. A client sends lines of
// "&"-joined key=value fields (any order, each value escaped once) ended by
// CR LF and receives resp elements. Login and join must carry the signature
// and time stamp that enterroom issued; each is answered with
// <resp id="1|2"><result status="ok"/></resp>, any other status on refusal.
// Public lines go to the room's channel with an echo to the sender, private
// lines to the addressee only; the servlet's commands make system events
// sent as the system sender "899999991" with key=value lines in CDATA.
class ChatPeer {
public:
    using Fields = std::vector<std::pair<std::string, std::string>>;
    static constexpr const char* kSystemSender = "899999991";

    // How the peer answers a login (1) or a join (2).
    enum class Reply { Answer, Hold, Refuse };
    // How the peer writes what it sends: whole elements, one byte per write,
    // or pieces cut anywhere (inside UTF-8 sequences too) with several
    // elements per write and line ends and junk between them.
    enum class Writing { Whole, Bytes, Pieces };

    explicit ChatPeer(DevService& service);
    ~ChatPeer();
    ChatPeer(const ChatPeer&) = delete;
    ChatPeer& operator=(const ChatPeer&) = delete;

    // Listens on 127.0.0.1:port (0: a port the system picks); the bound port after.
    bool start(int port, std::string* error);
    void stop();
    int port() const { return m_port; }

    // System events of room rid; "cmd" is the first field.
    void announce(int64_t rid, const Fields& cdata, const std::string& exceptUid = {});
    void tell(int64_t rid, const std::string& uid, const Fields& cdata);
    // Closes every connection of uid in rid after seconds.
    void closeUser(int64_t rid, const std::string& uid, double seconds = 0);
    // Calls block on the peer's thread after seconds, unless cancelled by a later call with the same key.
    void schedule(const std::string& key, double seconds, std::function<void()> block);
    void cancel(const std::string& key);

    // Hooks for tests.
    void refuseConnections(bool refuse);
    void setReply(int commandId, Reply reply);
    void setWriting(Writing writing);
    void inject(int64_t rid, const std::string& uid, std::vector<std::string> pieces);
    // Each line a client sent, its fields decoded once, in arrival order.
    std::vector<std::map<std::string, std::string>> receivedLines() const;
    // The same lines as they came, without their line ends.
    std::vector<std::string> receivedText() const;
    // Users of rid logged in and joined now.
    std::vector<std::string> joinedUsers(int64_t rid) const;

    // The element of a system event, as it goes over the wire.
    static std::string systemElement(int64_t rid, bool privately, const Fields& cdata);

private:
    struct Impl;
    std::shared_ptr<Impl> m_impl;
    int m_port = 0;
};

} // namespace devservice
