#pragma once

#include "base/db/VLErrorLogDBManager.h"

#include <functional>
#include <memory>
#include <mutex>

// Sends the kept recharge reports again, once per launch. The delivery
// request belongs to the request layer, which installs it as the sender.
class VLErrorLogManager {
public:
    // Sends one kept report; success or failure is called on the main queue.
    using FeedbackSender = std::function<void(const VLErrorLogInfo& log, std::function<void()> success,
                                              std::function<void()> failure)>;

    static VLErrorLogManager& defaultManager();
    explicit VLErrorLogManager(std::shared_ptr<VLErrorLogDBManager> table);

    void setFeedbackSender(FeedbackSender sender);

    // Returns at once; on the global queue it reads the kept reports and
    // sends each. A delivered report is deleted; one that fails stays for
    // the next launch. Without a sender nothing is sent.
    void uploadErrorLogFeedback();

private:
    FeedbackSender sender() const;

    std::shared_ptr<VLErrorLogDBManager> m_table;
    mutable std::mutex m_mutex;
    FeedbackSender m_sender;
};
