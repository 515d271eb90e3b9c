/*
 * Stands in for the message notices: an update answers within the call itself, without an error,
 * and is counted for tests to check.
 */
#pragma once

#include "app/neighbours/IVLOtherMessageManager.h"

// A notice counter whose total the test sets.
class CountingMessageManager : public IVLOtherMessageManager {
public:
    void updateMessageNotice(std::function<void(const NSErrorPtr& error)> completion) override {
        ++updates;
        if (completion)
            completion(std::nullopt);
    }
    long getTotalNoticeCount() override { return total; }

    long total = 0;
    int updates = 0;
};
