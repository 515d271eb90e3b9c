#pragma once

#include "ui/account/share/ShareApiManagerBase.h"

#include <memory>
#include <optional>
#include <string>

class UIImage;

// The one entry through which screens share to WeChat, QQ, Qzone and Weibo
// and report a share to the service. Each share goes to its platform's
// wrapper as given; the Weibo ones add the Weibo token of the login record.
// It checks nothing itself: callers test the platforms' apps first. Main thread.
class ShareManager {
public:
    static constexpr int kShareCountKind = 37;

    static ShareManager& defaultManager();

    void shareWeiXinInAPP(int type, const std::string& title, const std::string& url,
                          const std::optional<std::string>& dataUrl, const std::string& description,
                          const std::shared_ptr<UIImage>& image, bool isToFriends,
                          ShareApiManagerBase::ShareCompletion completion);
    void shareQQInAPP(int type, const std::string& title, const std::string& url,
                      const std::string& description, const std::string& imageUrl, bool isToZone,
                      ShareApiManagerBase::ShareCompletion completion);
    void shareQQInAPP(int type, const std::string& title, const std::string& url,
                      const std::string& description, const std::shared_ptr<UIImage>& image, bool isToZone,
                      ShareApiManagerBase::ShareCompletion completion);
    void shareWeiBoInAPPWithText(const std::string& text, ShareApiManagerBase::ShareCompletion completion);
    void shareWeiBoInAPPWithText(const std::string& text, const std::shared_ptr<UIImage>& image,
                                 ShareApiManagerBase::ShareCompletion completion);
    void shareWeiBoInBackgroundWithText(const std::string& text,
                                        ShareApiManagerBase::ShareCompletion completion);
    // Tells the service that a work was shared to a platform (0 WeChat chat,
    // 1 timeline, 2 Weibo, 3 Qzone, 4 QQ); YES once it took the report.
    void fetchTransOpusData(const std::string& comment, int platformType, const std::string& wid,
                            ShareApiManagerBase::ShareCompletion completion);

private:
    ShareManager() = default;
    static std::optional<std::string> weiBoToken();
};
