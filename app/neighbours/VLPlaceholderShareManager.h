/*
 * Answers each share request with false through its completion, before the call returns. Callers
 * therefore take their failure path at once and must be ready for the completion to run inside
 * their own call. An empty completion is skipped.
 */
#pragma once

#include "app/neighbours/IShareManager.h"

// Stands for the share front until the account folder installs it: nothing is shared.
class VLPlaceholderShareManager : public IShareManager {
public:
    void shareWeiXinInAPP(int, const std::string&, const std::string&, const std::string&, const std::string&,
                          const std::shared_ptr<UIImage>&, bool, Completion completion) override {
        if (completion)
            completion(false);
    }
    void shareQQInAPP(int, const std::string&, const std::string&, const std::string&, const std::string&,
                      bool, Completion completion) override {
        if (completion)
            completion(false);
    }
    // Differs from the overload above in taking a picture in place of the fourth string.
    void shareQQInAPP(int, const std::string&, const std::string&, const std::string&,
                      const std::shared_ptr<UIImage>&, bool, Completion completion) override {
        if (completion)
            completion(false);
    }
    void shareWeiBoInAPPWithText(const std::string&, const std::shared_ptr<UIImage>&,
                                 Completion completion) override {
        if (completion)
            completion(false);
    }
};
