/*
 * Lets a second user act on the service by being polled: each poll reports an act already taken,
 * waits for a request on its way, or starts the next one. The login comes first and uses up a poll
 * of its own, and a refused or failed act leaves no mark, so a later poll asks again. The
 * callbacks write to the peer itself, so it must outlive its open requests.
 */
#include "FamilyPeer.h"

#include "RoadService.h"

#include "base/category/NSStringExtended.h"
#include "http/urlutil/VLUrlUtilFactory.h"

namespace {

const VLFamilyUrlUtil& urls() {
    return VLUrlUtilFactory::defaultFamilyUrlUtil();
}

// The id of the newest post that reads so, 0 when the page has none.
int64_t postReading(const nlohmann::json& reply, const std::string& text) {
    const auto list = reply.is_object() ? reply.find("actlist") : reply.end();
    if (list == reply.end() || !list->is_array())
        return 0;
    for (const auto& item : *list) {
        const auto content = item.find("content");
        if (item.value("type", 0) != 5 || content == item.end() || !content->is_object())
            continue;
        // The text is decoded before it is compared; one that can't be decoded counts as empty.
        if (stringDecode(content->value("txt", "")).value_or("") == text)
            return item.value("id", int64_t{0});
    }
    return 0;
}

} // namespace

bool FamilyPeer::applied(int64_t fid) {
    return once("apply", [this, fid](Done done) {
        ask(urls().buildApplyFamilyUrlStringWithUid(m_uid, m_sid, fid),
            [done](const nlohmann::json& reply) { done(taken(reply)); });
    });
}

bool FamilyPeer::commented(int64_t fid, const std::string& postText, const std::string& comment) {
    return once("comment on " + postText, [this, fid, postText, comment](Done done) {
        ask(urls().buildGetFamilyHomeDynamicUrlStringWithUid(m_uid, m_sid, fid, 1, 1),
            [this, postText, comment, done](const nlohmann::json& reply) {
                const int64_t post = postReading(reply, postText);
                if (post == 0)
                    return done(false);
                // The peer stays busy across both requests, because done is called only at the end
                // of the chain or when no post matches.
                ask(urls().buildPostFamilyDynamicCommentUrlStringWithUid(m_uid, m_sid, post, comment, ""),
                    [done](const nlohmann::json& answer) { done(taken(answer)); });
            });
    });
}

bool FamilyPeer::once(const std::string& name, std::function<void(Done)> act) {
    if (m_done.count(name))
        return true;
    if (m_busy)
        return false;
    m_busy = true;
    if (m_sid.empty()) {
        RoadService::logIn(m_account.name, m_account.password,
                           [this](const std::string& uid, const std::string& sid) {
                               m_uid = uid;
                               m_sid = sid;
                               m_busy = false;
                           });
        return false;
    }
    act([this, name](bool ok) {
        if (ok)
            m_done.insert(name);
        m_busy = false;
    });
    return false;
}

void FamilyPeer::ask(const std::string& url, std::function<void(const nlohmann::json& reply)> answer) {
    // A failed fetch is handed on as a null value, which is no object, so it counts as not taken
    // and the busy mark is still cleared.
    RoadService::fetch(url, [answer](const std::optional<nlohmann::json>& reply) {
        answer(reply ? *reply : nlohmann::json());
    });
}

bool FamilyPeer::taken(const nlohmann::json& reply) {
    return reply.is_object() && reply.value("status", 0) == 200;
}
