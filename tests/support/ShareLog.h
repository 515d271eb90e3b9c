/*
 * Records share calls for a test to inspect. Each override turns its arguments into one entry
 * appended to a shared list, so entries stand in call order. The completions are ignored, so code
 * that waits for a share result never gets one here.
 */
#pragma once

#include "app/neighbours/IShareManager.h"

#include <memory>
#include <string>
#include <vector>

// A share front that keeps what reached it, one line per call, and answers
// nothing: screens' share texts and links are read from it.
class ShareLog : public IShareManager {
public:
    // Filled by position in the overrides below, so a change in the order of fields must be made
    // there too.
    struct Call {
        std::string platform;
        int type = 0;
        std::string title, url, imageUrl;
        std::shared_ptr<UIImage> image;
        // Holds isToFriends for WeChat and isToZone for both QQ calls; false for Weibo, which has
        // no such choice.
        bool toFriendsOrZone = false;
        std::string description, dataUrl;
    };
    void shareWeiXinInAPP(int type, const std::string& title, const std::string& url, const std::string& dataUrl,
                          const std::string& description, const std::shared_ptr<UIImage>& image, bool isToFriends,
                          Completion) override {
        // The description goes before dataUrl here, the reverse of the parameter order.
        calls.push_back({"wechat", type, title, url, "", image, isToFriends, description, dataUrl});
    }
    void shareQQInAPP(int type, const std::string& title, const std::string& url, const std::string& description,
                      const std::string& imageUrl, bool isToZone, Completion) override {
        calls.push_back({"qq", type, title, url, imageUrl, nullptr, isToZone, description, ""});
    }
    void shareQQInAPP(int type, const std::string& title, const std::string& url, const std::string& description,
                      const std::shared_ptr<UIImage>& image, bool isToZone, Completion) override {
        calls.push_back({"qq-picture", type, title, url, "", image, isToZone, description, ""});
    }
    void shareWeiBoInAPPWithText(const std::string& text, const std::shared_ptr<UIImage>& image,
                                 Completion) override {
        // Weibo has a single text, kept as the title.
        calls.push_back({"weibo", 0, text, "", "", image, false, "", ""});
    }
    std::vector<Call> calls;
};
