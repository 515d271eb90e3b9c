#pragma once

#include "platform/ui/UIView.h"

#include <cstddef>
#include <memory>
#include <string>

class EmojiLabel;
class UIImageView;

// One bubble of the barrage: the author's round picture and one line of the
// comment, on a translucent black pill as wide as the text needs.
class VLBarrageItemView : public UIView {
public:
    static constexpr double kAvatarSize = 30;
    static constexpr double kContentLeft = 35;
    // The bubble's width beyond its text.
    static constexpr double kExtraWidth = 43;

    explicit VLBarrageItemView(CGRect frame);

    // Loads the picture over "defaultImage" and sizes the bubble to the text,
    // a text wider than the screen cut to the screen's width.
    void setAvatarUrl(const std::string& url, const std::string& content);

    size_t itemIndex() const { return m_itemIndex; }
    void setItemIndex(size_t index) { m_itemIndex = index; }
    const std::shared_ptr<UIImageView>& avatarView() const { return m_avatarView; }
    const std::shared_ptr<EmojiLabel>& contentLabel() const { return m_contentLabel; }

private:
    std::shared_ptr<UIImageView> m_avatarView;
    std::shared_ptr<EmojiLabel> m_contentLabel;
    size_t m_itemIndex = 0;
};
