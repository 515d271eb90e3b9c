#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

struct AVDictionary;
struct AVIOContext;

namespace platform {

class Clock;

// The bytes of an http or https body for libavformat, through an I/O context
// of its own. A body that stops coming, no byte for kStallSeconds on the
// app's clock (the main run loop's), is asked for again from where it
// stopped; after kAttempts such attempts in a row that bring nothing, reading
// gives up. The app's clock decides it rather than the wall's, so that play
// stands as long on a slow machine as on a fast one, and a test's clock
// decides it as a person's time does. A body that breaks off is asked for
// again by libavformat itself (the options given).
class HttpMediaInput {
public:
    static constexpr double kStallSeconds = 15;
    static constexpr int kAttempts = 3;

    // `options` are copied and given to every request; `quit` ends a wait at once.
    HttpMediaInput(std::string url, const AVDictionary* options, std::function<bool()> quit,
                   std::shared_ptr<Clock> clock);
    ~HttpMediaInput();
    HttpMediaInput(const HttpMediaInput&) = delete;
    HttpMediaInput& operator=(const HttpMediaInput&) = delete;

    // Asks for the body; on failure the error of libavformat.
    int open();
    // The context for AVFormatContext::pb, owned here; null until opened.
    AVIOContext* context() const { return m_context; }

private:
    static int readPacket(void* self, uint8_t* buffer, int size);
    static int64_t seekTo(void* self, int64_t offset, int whence);
    static int interrupted(void* self);
    int read(uint8_t* buffer, int size);
    int64_t seek(int64_t offset, int whence);
    // A request for the body from m_position, asked again while it stalls and attempts are left.
    int request();
    bool stalled() const;
    // True, counting the attempt, when `error` is a stall that may be asked for again.
    bool asksAgainAfter(int error);
    // What a read or seek that ended with `error` reports.
    int failure(int error) const;
    void dropRequest();

    std::string m_url;
    AVDictionary* m_options = nullptr;
    std::function<bool()> m_quit;
    std::shared_ptr<Clock> m_clock;
    AVIOContext* m_request = nullptr; // the current request's body
    AVIOContext* m_context = nullptr; // what libavformat reads
    int64_t m_position = 0;           // the next byte libavformat reads
    double m_lastByteAt = 0;          // on m_clock
    int m_attempts = 0;               // requests in a row that brought nothing
};

} // namespace platform
