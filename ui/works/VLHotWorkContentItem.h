#pragma once

#include "platform/ui/UIButton.h"

#include <cstdint>
#include <memory>

class OpusBaseInfo;
class HotWorkConrtentItemDelegate;
class UIImage;
class UIImageView;
class UILabel;
class VLWebImageView;

// One tile of a works grid: the work's picture as a square at the top (a
// badge box at its bottom-right, the video mark at its top-right), the
// work's name and singer below. A tap reports the index and section it was
// last filled with; a tile filled with no work hides itself.
class VLHotWorkContentItem : public UIButton {
public:
    static constexpr double kBadgeHeight = 15;
    static constexpr double kBadgeTextPadding = 10;
    static constexpr double kBadgeMargin = 1;
    static constexpr double kLineHeight = 20;
    static constexpr double kTextLeft = 10;
    static constexpr double kMarkWidth = 34;
    static constexpr double kMarkHeight = 18;

    explicit VLHotWorkContentItem(CGRect frame = CGRectZero);

    void setContent(const std::shared_ptr<OpusBaseInfo>& work, int64_t hotWorkIndex, int64_t section,
                    bool showBadge);
    void setDelegate(std::weak_ptr<HotWorkConrtentItemDelegate> delegate) {
        m_delegate = std::move(delegate);
    }
    std::weak_ptr<HotWorkConrtentItemDelegate> delegate() const { return m_delegate; }
    // Kept for the screens that call it; a tile has no family badge.
    void hideFamilyBadge(bool) {}
    // NO hides the video mark; YES leaves it as the last fill set it.
    void setHasMV(bool hasMV);

    int64_t hotWorkIndex() const { return m_hotWorkIndex; }
    int64_t section() const { return m_section; }
    const std::shared_ptr<VLWebImageView>& workImageView() const { return m_workImageView; }
    const std::shared_ptr<UIView>& badgeBgView() const { return m_badgeBgView; }
    const std::shared_ptr<UILabel>& badgeLabel() const { return m_badgeLabel; }
    const std::shared_ptr<UILabel>& workName() const { return m_workName; }
    const std::shared_ptr<UILabel>& authorName() const { return m_authorName; }
    const std::shared_ptr<UIImageView>& mvImg() const { return m_MVImg; }

    void layoutSubviews() override;

    // The picture redrawn on a square of side points so that it covers it,
    // its proportions kept, aligned to the top: a tall picture loses its
    // lower part, a wide one both sides.
    static std::shared_ptr<UIImage> coverSquare(const std::shared_ptr<UIImage>& picture, double side);

private:
    void showBadge(const std::string& text);
    void loadPicture(const std::string& url);
    void tapped();

    std::shared_ptr<VLWebImageView> m_workImageView;
    std::shared_ptr<UIView> m_badgeBgView;
    std::shared_ptr<UILabel> m_badgeLabel;
    std::shared_ptr<UILabel> m_workName;
    std::shared_ptr<UILabel> m_authorName;
    std::shared_ptr<UIImageView> m_MVImg;
    int64_t m_hotWorkIndex = 0;
    int64_t m_section = 0;
    double m_badgeTextWidth = 0;
    std::weak_ptr<HotWorkConrtentItemDelegate> m_delegate;
};
