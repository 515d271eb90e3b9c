#include "opensource/NSBubble/NSBubbleData.h"

#include "base/category/UIImage+Extended.h"
#include "platform/net/UIImageView+WebCache.h"
#include "platform/net/WebImageOptions.h"
#include "platform/ui/UIImageView.h"

std::shared_ptr<NSBubbleData> NSBubbleData::dataWithText(const std::optional<std::string>& text,
                                                         std::shared_ptr<UserInfo> user, NSDate date,
                                                         int32_t type, int32_t statu,
                                                         const std::string& msgID) {
    auto data = std::make_shared<NSBubbleData>();
    data->m_isTextMsg = true;
    data->m_text = text && !text->empty() ? *text : std::string(" ");
    data->m_user = std::move(user);
    data->m_date = date;
    data->m_type = type;
    data->m_sendStatu = statu;
    data->m_msgID = msgID;
    return data;
}

std::shared_ptr<NSBubbleData> NSBubbleData::dataWithImage(std::shared_ptr<UIImage> image,
                                                          std::shared_ptr<UserInfo> user, NSDate date,
                                                          int32_t type, int32_t statu,
                                                          const std::string& msgID) {
    auto data = std::make_shared<NSBubbleData>();
    data->m_isPictureMsg = true;
    data->m_imageView = std::make_shared<UIImageView>(image);
    data->m_imageSource = std::move(image);
    data->m_user = std::move(user);
    data->m_date = date;
    data->m_type = type;
    data->m_sendStatu = statu;
    data->m_msgID = msgID;
    return data;
}

std::shared_ptr<NSBubbleData> NSBubbleData::dataWithImageUrl(const std::string& url,
                                                             std::shared_ptr<UserInfo> user, NSDate date,
                                                             int32_t type, int32_t statu,
                                                             const std::string& msgID) {
    auto data = std::make_shared<NSBubbleData>();
    data->m_isPictureMsg = true;
    data->m_imageUrl = url;
    data->m_imageView = std::make_shared<UIImageView>();
    sd_setImageWithURL(data->m_imageView, url, imageFromCacheWithName(kPicturePlaceholder),
                       platform::kWebImageRetryFailed);
    data->m_user = std::move(user);
    data->m_date = date;
    data->m_type = type;
    data->m_sendStatu = statu;
    data->m_msgID = msgID;
    return data;
}

std::shared_ptr<NSBubbleData> NSBubbleData::dataWithSystemText(const std::optional<std::string>& text,
                                                               NSDate date) {
    auto data = std::make_shared<NSBubbleData>();
    data->m_isSystemMsg = true;
    data->m_text = text.value_or("");
    data->m_date = date;
    return data;
}
