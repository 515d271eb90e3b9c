/*
 * Puts the share front behind the IShareManager interface, so code that knows the interface can
 * share without including ShareManager.h. The class declares no fields, and its methods must keep
 * the signatures of the interface, which override makes the compiler check.
 */
#pragma once

#include "app/neighbours/IShareManager.h"

// The shell's way to the share front: every call goes to ShareManager as given.
class ShareManagerNeighbour : public IShareManager {
public:
    void shareWeiXinInAPP(int type, const std::string& title, const std::string& url,
                          const std::string& dataUrl, const std::string& description,
                          const std::shared_ptr<UIImage>& image, bool isToFriends,
                          Completion completion) override;
    // This overload and the next differ just in the type of the fifth argument. A bare nullptr
    // there is ambiguous, so pass a typed empty pointer for a share without a picture.
    void shareQQInAPP(int type, const std::string& title, const std::string& url,
                      const std::string& description, const std::string& imageUrl, bool isToZone,
                      Completion completion) override;
    void shareQQInAPP(int type, const std::string& title, const std::string& url,
                      const std::string& description, const std::shared_ptr<UIImage>& image, bool isToZone,
                      Completion completion) override;
    void shareWeiBoInAPPWithText(const std::string& text, const std::shared_ptr<UIImage>& image,
                                 Completion completion) override;
    void shareWeiBoInBackgroundWithText(const std::string& text, Completion completion) override;
    void fetchTransOpusData(const std::string& comment, int platformType, const std::string& wid,
                            Completion completion) override;
};
