/*
 * Builds scripted replies and keeps them in one queue per role and path until a request takes
 * them. The factories set only the fields their behaviour needs and leave command empty, so a
 * caller that wants a reply for one command sets it before push. push, waiting, take and clear
 * share one mutex, so tests and request threads can call them at the same time.
 */
#include "devservice/server/ReplyScript.h"

#include <algorithm>

namespace devservice {

ScriptedReply ScriptedReply::stalled(size_t afterBytes, std::string body) {
    ScriptedReply reply(200, std::move(body), "text/plain");
    reply.stallAfterBytes = afterBytes;
    return reply;
}

ScriptedReply ScriptedReply::late(double seconds) {
    ScriptedReply reply;
    reply.delaySeconds = seconds;
    reply.routeAnswers = true;
    return reply;
}

ScriptedReply ScriptedReply::held(std::string holdName) {
    ScriptedReply reply;
    reply.hold = std::move(holdName);
    reply.routeAnswers = true;
    return reply;
}

ScriptedReply ScriptedReply::trickle(size_t bytes, double intervalSeconds, std::string body) {
    ScriptedReply reply(200, std::move(body), "text/plain");
    reply.trickleBytes = bytes;
    reply.trickleIntervalSeconds = intervalSeconds;
    return reply;
}

ScriptedReply ScriptedReply::dropped(size_t afterBytes, std::string body) {
    ScriptedReply reply(200, std::move(body), "text/plain");
    reply.dropAfterBytes = afterBytes;
    return reply;
}

ScriptedReply ScriptedReply::chunked(size_t bytes, std::string body) {
    ScriptedReply reply(200, std::move(body), "text/plain");
    // Zero would mean not chunked, so chunked(0, body) asks for one byte a chunk.
    reply.chunkBytes = std::max<size_t>(bytes, 1);
    return reply;
}

void ReplyScript::push(const std::string& role, const std::string& path, ScriptedReply reply) {
    std::lock_guard lock(m_mutex);
    m_replies[{role, path}].push_back(std::move(reply));
}

size_t ReplyScript::waiting(const std::string& role, const std::string& path) {
    std::lock_guard lock(m_mutex);
    auto found = m_replies.find({role, path});
    return found == m_replies.end() ? 0 : found->second.size();
}

// A reply meant for another command keeps its place: with one for "a" and then one for any command
// queued, a request for "b" takes the second and leaves the first. Search and removal share one
// lock, so two requests never get the same reply.
std::optional<ScriptedReply> ReplyScript::take(const std::string& role, const std::string& path,
                                               const std::string& command) {
    std::lock_guard lock(m_mutex);
    auto found = m_replies.find({role, path});
    if (found == m_replies.end())
        return std::nullopt;
    auto& replies = found->second;
    auto mine = std::find_if(replies.begin(), replies.end(), [&](const ScriptedReply& reply) {
        return reply.command.empty() || reply.command == command;
    });
    if (mine == replies.end())
        return std::nullopt;
    ScriptedReply reply = std::move(*mine);
    replies.erase(mine);
    return reply;
}

void ReplyScript::clear() {
    std::lock_guard lock(m_mutex);
    m_replies.clear();
}

} // namespace devservice
