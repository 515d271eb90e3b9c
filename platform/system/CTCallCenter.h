#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>

extern const char* const CTCallStateDialing;
extern const char* const CTCallStateIncoming;
extern const char* const CTCallStateConnected;
extern const char* const CTCallStateDisconnected;

// One phone call as the telephony service reports it: an identifier and its
// state, one of the four CTCallState texts or another the service may add.
struct CTCall {
    std::string callID;
    std::string callState;
};

// The telephony call centre: each call event reaches callEventHandler on a
// thread of the telephony service's own, never the main thread. A desktop
// has no telephony source, so a real start never reports; tests hand events
// in with deliverCallEventForTesting from a thread of theirs.
class CTCallCenter : public std::enable_shared_from_this<CTCallCenter> {
public:
    using CallEventHandler = std::function<void(const CTCall& call)>;

    static std::shared_ptr<CTCallCenter> create();
    ~CTCallCenter();

    void setCallEventHandler(CallEventHandler handler);

    // Sends the event to every call centre alive, on the calling thread.
    static void deliverCallEventForTesting(const CTCall& call);

private:
    CTCallCenter() = default;
    void deliver(const CTCall& call);

    std::mutex m_mutex;
    CallEventHandler m_handler;
};
