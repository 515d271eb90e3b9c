#pragma once

#include "platform/system/SdkMessage.h"

#include <string>

namespace platform {

// The one request an SDK waits on. An answer counts only when it comes on
// the app's own scheme and names the waiting request; it then ends the wait,
// so a repeated answer counts no more. A new request replaces the old one.
class SdkPendingRequest {
public:
    // Starts waiting on a new request; returns its id.
    std::string begin(const std::string& action);
    // True when the answer settles the waiting request.
    bool settle(const SdkMessage& answer, const std::string& appScheme);
    bool isPending() const { return !m_id.empty(); }
    const std::string& action() const { return m_action; }
    void clear();

private:
    std::string m_id;
    std::string m_action;
};

} // namespace platform
