#include "opensource/NSBubble/NSBubbleData.h"

#include "base/category/UIImage+Extended.h"
#include "platform/net/UIImageView+WebCache.h"
#include "platform/net/WebImageOptions.h"
#include "platform/ui/UIImageView.h"

std::shared_ptr<NSBubbleData> NSBubbleData::byAuthor(std::shared_ptr<UserInfo> user, NSDate date,
                                                     int32_t type, int32_t statu, const std::string& msgID) {
    auto data = std::make_shared<NSBubbleData>();
    data->m_user = std::move(user);
    data->m_date = date;
    data->m_type = type;
    data->m_sendStatu = statu;
    data->m_msgID = msgID;
    return data;
}

std::shared_ptr<NSBubbleData> NSBubbleData::dataWithText(const std::optional<std::string>& text,
                                                         std::shared_ptr<UserInfo> user, NSDate date,
                                                         int32_t type, int32_t statu,
                                                         const std::string& msgID) {
    auto data = byAuthor(std::move(user), date, type, statu, msgID);
    data->m_isTextMsg = true;
    data->m_text = text && !text->empty() ? *text : std::string(" ");
    return data;
}

std::shared_ptr<NSBubbleData> NSBubbleData::dataWithImage(std::shared_ptr<UIImage> image,
                                                          std::shared_ptr<UserInfo> user, NSDate date,
                                                          int32_t type, int32_t statu,
                                                          const std::string& msgID) {
    auto data = byAuthor(std::move(user), date, type, statu, msgID);
    data->m_isPictureMsg = true;
    data->m_imageView = std::make_shared<UIImageView>(image);
    data->m_imageSource = std::move(image);
    return data;
}

std::shared_ptr<NSBubbleData> NSBubbleData::dataWithImageUrl(const std::string& url,
                                                             std::shared_ptr<UserInfo> user, NSDate date,
                                                             int32_t type, int32_t statu,
                                                             const std::string& msgID) {
    auto data = byAuthor(std::move(user), date, type, statu, msgID);
    data->m_isPictureMsg = true;
    data->m_imageUrl = url;
    data->m_imageView = std::make_shared<UIImageView>();
    sd_setImageWithURL(data->m_imageView, url, imageFromCacheWithName(kPicturePlaceholder),
                       platform::kWebImageRetryFailed);
    return data;
}

std::shared_ptr<NSBubbleData> NSBubbleData::dataWithSystemText(const std::optional<std::string>& text,
                                                               NSDate date) {
    auto data = byAuthor(nullptr, date, BubbleTypeMine, 0, "");
    data->m_isSystemMsg = true;
    data->m_text = text.value_or("");
    return data;
}
