#pragma once

#include "base/model/UserInfo.h"
#include "platform/foundation/NSDate.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class UIImage;
class UIImageView;

// The sides of a bubble.
enum NSBubbleType : int32_t {
    BubbleTypeMine = 0,
    BubbleTypeSomeoneElse = 1,
};

// One message as the bubble table shows it: a text, a picture (a local
// image or a web address) or a centred system line, with its side, time,
// author and, for own messages, its send state (0 sending, 1 sent, 2 failed).
class NSBubbleData {
public:
    static constexpr const char* kPicturePlaceholder = "defaultImageSomeone";

    // An empty text becomes one blank, so the bubble keeps its shape.
    static std::shared_ptr<NSBubbleData> dataWithText(const std::optional<std::string>& text,
                                                      std::shared_ptr<UserInfo> user, NSDate date,
                                                      int32_t type, int32_t statu, const std::string& msgID);
    static std::shared_ptr<NSBubbleData> dataWithImage(std::shared_ptr<UIImage> image,
                                                       std::shared_ptr<UserInfo> user, NSDate date,
                                                       int32_t type, int32_t statu, const std::string& msgID);
    // The picture loads through the web-image cache, with a placeholder meanwhile.
    static std::shared_ptr<NSBubbleData> dataWithImageUrl(const std::string& url,
                                                          std::shared_ptr<UserInfo> user, NSDate date,
                                                          int32_t type, int32_t statu,
                                                          const std::string& msgID);
    static std::shared_ptr<NSBubbleData> dataWithSystemText(const std::optional<std::string>& text,
                                                            NSDate date);

    bool isSystemMsg() const { return m_isSystemMsg; }
    bool isPictureMsg() const { return m_isPictureMsg; }
    bool isTextMsg() const { return m_isTextMsg; }
    int32_t type() const { return m_type; }
    int32_t sendStatu() const { return m_sendStatu; }
    void setSendStatu(int32_t statu) { m_sendStatu = statu; }
    const NSDate& date() const { return m_date; }
    // No text in a picture record.
    const std::optional<std::string>& text() const { return m_text; }
    const std::shared_ptr<UserInfo>& user() const { return m_user; }
    const std::shared_ptr<UIImage>& imageSource() const { return m_imageSource; }
    const std::optional<std::string>& imageUrl() const { return m_imageUrl; }
    // The picture's view belongs to the record and moves into the cell that shows it.
    const std::shared_ptr<UIImageView>& imageView() const { return m_imageView; }
    const std::string& msgID() const { return m_msgID; }
    void setMsgID(const std::string& msgID) { m_msgID = msgID; }

private:
    // A record of no kind yet, with its author, time, side, state and id.
    static std::shared_ptr<NSBubbleData> byAuthor(std::shared_ptr<UserInfo> user, NSDate date, int32_t type,
                                                  int32_t statu, const std::string& msgID);

    bool m_isSystemMsg = false;
    bool m_isPictureMsg = false;
    bool m_isTextMsg = false;
    int32_t m_type = BubbleTypeMine;
    int32_t m_sendStatu = 0;
    NSDate m_date;
    std::optional<std::string> m_text;
    std::shared_ptr<UserInfo> m_user;
    std::shared_ptr<UIImage> m_imageSource;
    std::optional<std::string> m_imageUrl;
    std::shared_ptr<UIImageView> m_imageView;
    std::string m_msgID;
};
