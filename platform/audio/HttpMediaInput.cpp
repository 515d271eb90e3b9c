/*
 * Feeds libavformat an HTTP body through a custom I/O context whose callbacks read and seek on an
 * inner request. Both share m_position, the next byte to deliver, so a request that stalls can be
 * dropped and opened again at the same place. The interrupt callback ends blocking calls on a quit
 * or a stall, and asksAgainAfter and failure then tell the two apart.
 */
#include "platform/audio/HttpMediaInput.h"

#include "platform/foundation/Clock.h"

extern "C" {
#include <libavformat/avio.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
#include <libavutil/mem.h>
}

#include <cerrno>
#include <cstdio>

namespace platform {

namespace {
constexpr int kBufferBytes = 32768;
} // namespace

HttpMediaInput::HttpMediaInput(std::string url, const AVDictionary* options, std::function<bool()> quit,
                               std::shared_ptr<Clock> clock)
    : m_url(std::move(url)), m_quit(std::move(quit)), m_clock(std::move(clock)) {
    av_dict_copy(&m_options, options, 0);
}

// avio_context_free leaves the buffer alone, so it is freed first, and through the context because
// libavformat may have replaced the one allocated in open.
HttpMediaInput::~HttpMediaInput() {
    if (m_context) {
        av_freep(&m_context->buffer);
        avio_context_free(&m_context);
    }
    dropRequest();
    av_dict_free(&m_options);
}

int HttpMediaInput::open() {
    int ret = request();
    if (ret < 0)
        return ret;
    auto* buffer = static_cast<unsigned char*>(av_malloc(kBufferBytes));
    if (buffer)
        m_context = avio_alloc_context(buffer, kBufferBytes, 0, this, &readPacket, nullptr, &seekTo);
    if (!m_context) {
        av_free(buffer);
        return AVERROR(ENOMEM);
    }
    // Copied from the request so that libavformat tries to seek only where the server's body
    // allows it.
    m_context->seekable = m_request->seekable;
    return 0;
}

int HttpMediaInput::readPacket(void* self, uint8_t* buffer, int size) {
    return static_cast<HttpMediaInput*>(self)->read(buffer, size);
}

int64_t HttpMediaInput::seekTo(void* self, int64_t offset, int whence) {
    return static_cast<HttpMediaInput*>(self)->seek(offset, whence);
}

// A nonzero result makes the blocking call return AVERROR_EXIT, whichever of the two reasons ended
// it.
int HttpMediaInput::interrupted(void* self) {
    auto* input = static_cast<HttpMediaInput*>(self);
    return input->m_quit() || input->stalled() ? 1 : 0;
}

bool HttpMediaInput::stalled() const {
    return m_clock->now() - m_lastByteAt >= kStallSeconds;
}

// With kAttempts at 3, a first request that stalls is followed by three more, and the fourth stall
// in a row is reported. A read that brings bytes sets the count back to 0.
bool HttpMediaInput::asksAgainAfter(int error) {
    if (error != AVERROR_EXIT || m_quit() || !stalled() || m_attempts == kAttempts)
        return false;
    ++m_attempts;
    return true;
}

int HttpMediaInput::failure(int error) const {
    // A wait the stall ended is a time-out, not the quit the interruption reports.
    return error == AVERROR_EXIT && !m_quit() && stalled() ? AVERROR(ETIMEDOUT) : error;
}

int HttpMediaInput::request() {
    while (true) {
        dropRequest();
        // avio_open2 takes out the options it uses, so each request gets a fresh copy and
        // m_options stays whole.
        AVDictionary* options = nullptr;
        av_dict_copy(&options, m_options, 0);
        if (m_position > 0)
            av_dict_set_int(&options, "offset", m_position, 0);
        const AVIOInterruptCB callback{&HttpMediaInput::interrupted, this};
        // The stall is timed from the start of this request; otherwise a retry would count as
        // stalled at once.
        m_lastByteAt = m_clock->now();
        const int ret = avio_open2(&m_request, m_url.c_str(), AVIO_FLAG_READ, &callback, &options);
        av_dict_free(&options);
        if (ret >= 0)
            return 0;
        if (!asksAgainAfter(ret))
            return failure(ret);
    }
}

int HttpMediaInput::read(uint8_t* buffer, int size) {
    while (true) {
        if (!m_request) {
            if (int ret = request(); ret < 0)
                return ret;
        }
        const int n = avio_read_partial(m_request, buffer, size);
        if (n > 0) {
            m_position += n;
            m_lastByteAt = m_clock->now();
            m_attempts = 0;
            return n;
        }
        if (n == 0)
            return AVERROR_EOF;
        if (!asksAgainAfter(n))
            return failure(n);
        dropRequest();
    }
}

int64_t HttpMediaInput::seek(int64_t offset, int whence) {
    if (!m_request) {
        if (int ret = request(); ret < 0)
            return ret;
    }
    // A size query moves nothing, so it is answered before the position is worked out.
    if (whence & AVSEEK_SIZE)
        return avio_size(m_request);
    whence &= ~AVSEEK_FORCE;
    int64_t target = -1;
    if (whence == SEEK_SET) {
        target = offset;
    } else if (whence == SEEK_CUR) {
        target = m_position + offset;
    } else if (whence == SEEK_END) {
        const int64_t size = avio_size(m_request);
        if (size < 0)
            return size;
        target = size + offset;
    }
    if (target < 0)
        return AVERROR(EINVAL);
    if (target == m_position)
        return target;
    m_lastByteAt = m_clock->now();
    const int64_t at = avio_seek(m_request, target, SEEK_SET);
    if (at >= 0) {
        m_position = at;
        return at;
    }
    if (!asksAgainAfter(static_cast<int>(at)))
        return failure(static_cast<int>(at));
    // The request for the new place stalled: the next read asks again from there.
    m_position = target;
    dropRequest();
    return target;
}

void HttpMediaInput::dropRequest() {
    avio_closep(&m_request);
}

} // namespace platform
