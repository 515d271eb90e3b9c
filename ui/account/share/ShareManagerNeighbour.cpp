/*
 * Hands the shell's share calls to the ShareManager singleton, looked up afresh at each call.
 * Arguments pass unchanged and completions are moved along, so the outcome reaches the shell's
 * callback from the platform wrapper or the HTTP request without another step here.
 */
#include "ui/account/share/ShareManagerNeighbour.h"

#include "ui/account/share/ShareManager.h"

void ShareManagerNeighbour::shareWeiXinInAPP(int type, const std::string& title, const std::string& url,
                                             const std::string& dataUrl, const std::string& description,
                                             const std::shared_ptr<UIImage>& image, bool isToFriends,
                                             Completion completion) {
    // The interface has a plain string for dataUrl where ShareManager takes an optional, so the
    // value arrives there as present even when it is empty, never as none.
    ShareManager::defaultManager().shareWeiXinInAPP(type, title, url, dataUrl, description, image,
                                                    isToFriends, std::move(completion));
}

void ShareManagerNeighbour::shareQQInAPP(int type, const std::string& title, const std::string& url,
                                         const std::string& description, const std::string& imageUrl,
                                         bool isToZone, Completion completion) {
    // The string type of imageUrl selects the ShareManager overload that sends the preview as an
    // address.
    ShareManager::defaultManager().shareQQInAPP(type, title, url, description, imageUrl, isToZone,
                                                std::move(completion));
}

void ShareManagerNeighbour::shareQQInAPP(int type, const std::string& title, const std::string& url,
                                         const std::string& description,
                                         const std::shared_ptr<UIImage>& image, bool isToZone,
                                         Completion completion) {
    // The pointer type of image selects the overload that sends the preview as JPEG bytes.
    ShareManager::defaultManager().shareQQInAPP(type, title, url, description, image, isToZone,
                                                std::move(completion));
}

// The one in-app Weibo share on this route. For a post of text alone pass a null image, which the
// Weibo wrapper leaves out of the message.
void ShareManagerNeighbour::shareWeiBoInAPPWithText(const std::string& text,
                                                    const std::shared_ptr<UIImage>& image,
                                                    Completion completion) {
    ShareManager::defaultManager().shareWeiBoInAPPWithText(text, image, std::move(completion));
}

void ShareManagerNeighbour::shareWeiBoInBackgroundWithText(const std::string& text, Completion completion) {
    ShareManager::defaultManager().shareWeiBoInBackgroundWithText(text, std::move(completion));
}

// The completion gets true when the service replies and false when the request fails.
void ShareManagerNeighbour::fetchTransOpusData(const std::string& comment, int platformType,
                                               const std::string& wid, Completion completion) {
    ShareManager::defaultManager().fetchTransOpusData(comment, platformType, wid, std::move(completion));
}
