/*
 * Keeps the id and action of one outstanding request, and takes its entry out of SdkExchange when
 * the wait ends or is replaced.
 */
#include "platform/system/SdkPendingRequest.h"

#include "platform/system/SdkExchange.h"

namespace platform {

std::string SdkPendingRequest::begin(const std::string& action) {
    if (!m_id.empty())
        SdkExchange::take(m_id);
    m_id = SdkExchange::newRequestId();
    m_action = action;
    return m_id;
}

bool SdkPendingRequest::settle(const SdkMessage& answer, const std::string& appScheme) {
    // A missing id reads as "", which would equal the cleared m_id.
    if (m_id.empty() || appScheme.empty() || answer.scheme != appScheme || answer.action != m_action ||
        answer.field("id") != m_id)
        return false;
    clear();
    return true;
}

void SdkPendingRequest::clear() {
    if (!m_id.empty())
        SdkExchange::take(m_id);
    m_id.clear();
    m_action.clear();
}

} // namespace platform
