#pragma once

#include <functional>
#include <memory>
#include <string>

class UIImage;

// The shared front of the QQ, WeChat and Weibo share wrappers, as the shell's
// web screens use it. The caller checks the platform's app first.
class IShareManager {
public:
    using Completion = std::function<void(bool success)>;

    virtual ~IShareManager() = default;
    virtual void shareWeiXinInAPP(int type, const std::string& title, const std::string& url,
                                  const std::string& dataUrl, const std::string& description,
                                  const std::shared_ptr<UIImage>& image, bool isToFriends,
                                  Completion completion) = 0;
    virtual void shareQQInAPP(int type, const std::string& title, const std::string& url,
                              const std::string& description, const std::string& imageUrl, bool isToZone,
                              Completion completion) = 0;
    // The same with the picture itself in place of its address.
    virtual void shareQQInAPP(int type, const std::string& title, const std::string& url,
                              const std::string& description, const std::shared_ptr<UIImage>& image,
                              bool isToZone, Completion completion) = 0;
    virtual void shareWeiBoInAPPWithText(const std::string& text, const std::shared_ptr<UIImage>& image,
                                         Completion completion) = 0;
    // Posts the text to the bound Weibo account without opening the Weibo
    // app. A front that cannot post this way refuses.
    virtual void shareWeiBoInBackgroundWithText(const std::string&, Completion completion) {
        if (completion)
            completion(false);
    }
    // Tells the service that a work (its id as text) was shared to a
    // platform with a comment; true once the service took it. A front that
    // cannot report refuses.
    virtual void fetchTransOpusData(const std::string&, int, const std::string&, Completion completion) {
        if (completion)
            completion(false);
    }
};
