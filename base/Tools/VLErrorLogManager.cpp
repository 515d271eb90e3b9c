/*
 * Resends stored error reports from a background queue and deletes each one when its sender
 * reports success. The table and the sender are copied before the task is queued, so the task
 * never touches the manager, and a sender installed later serves only later uploads.
 */
#include "base/Tools/VLErrorLogManager.h"

#include "base/Tools/VLLog.h"
#include "platform/foundation/DispatchQueue.h"

VLErrorLogManager& VLErrorLogManager::defaultManager() {
    static VLErrorLogManager manager(VLErrorLogDBManager::defaultManager());
    return manager;
}

VLErrorLogManager::VLErrorLogManager(std::shared_ptr<VLErrorLogDBManager> table)
    : m_table(std::move(table)) {}

void VLErrorLogManager::setFeedbackSender(FeedbackSender sender) {
    std::lock_guard lock(m_mutex);
    m_sender = std::move(sender);
}

VLErrorLogManager::FeedbackSender VLErrorLogManager::sender() const {
    std::lock_guard lock(m_mutex);
    // Hands out a copy, so the lock is not held while reports are being sent.
    return m_sender;
}

void VLErrorLogManager::uploadErrorLogFeedback() {
    auto table = m_table;
    auto send = sender();
    DispatchQueue::global()->async([table, send] {
        VLLOG(" 开始发送充值反馈 ");
        if (!send)
            return;
        for (const auto& log : table->getErrorLogList()) {
            // Copied out because the success callback may run after the loop has moved on.
            const int64_t logId = log->logId;
            // A delivered report holds the session id and the receipt in
            // clear and has no further use: it is deleted, not marked.
            send(
                *log,
                [table, logId] {
                    VLLOG(" 发送充值反馈成功 ");
                    table->deleteErrorLogWithId(logId);
                },
                [] { VLLOG(" 发送充值反馈失败 "); });
        }
    });
}
