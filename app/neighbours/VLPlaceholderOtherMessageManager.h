#pragma once

#include "app/neighbours/IVLOtherMessageManager.h"

// Stands for the notice counters: no notices, every fetch succeeds at once.
class VLPlaceholderOtherMessageManager : public IVLOtherMessageManager {
public:
    void updateMessageNotice(std::function<void(const NSErrorPtr& error)> completion) override {
        if (completion)
            completion(std::nullopt);
    }
    long getTotalNoticeCount() override { return 0; }
};
