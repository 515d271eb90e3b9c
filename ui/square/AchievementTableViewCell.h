#pragma once

#include "platform/ui/UITableViewCell.h"

#include <cstdint>
#include <memory>
#include <string>

class RichTextLabel;
class UIImageView;
class UILabel;

// One card of a home page's achievements: the ribbon with the board's title,
// the big level badge, the place on the board, what is missing to the next
// level and a bar of the way there. 200 points high; it does not react to taps.
class AchievementTableViewCell : public UITableViewCell {
public:
    static constexpr int64_t kWealthType = 0;
    static constexpr int64_t kRankOutsideBoard = -1;

    AchievementTableViewCell(UITableViewCellStyle style, const std::string& reuseIdentifier);

    void setLevelTitle(const std::string& title);
    // Type 0 is wealth, any other popularity.
    void setLevelInfo(int64_t level, int64_t value, int64_t type);
    void setWleathRank(int64_t rank);
    void setTipInfo(const std::string& markup);
    void setTipInfo2(const std::string& markup);

    void layoutSubviews() override;

    float progress() const { return m_progress; }
    UIImageView* cardView() const { return imageView(); }
    const std::shared_ptr<UIImageView>& fgImageView() const { return m_fgImageView; }
    const std::shared_ptr<UILabel>& levelTitleLabel() const { return m_levelTitleLabel; }
    const std::shared_ptr<UIImageView>& levelInfoView() const { return m_levelInfoView; }
    const std::shared_ptr<RichTextLabel>& tipInfoLabel() const { return m_tipInfoLabel; }
    const std::shared_ptr<RichTextLabel>& tipInfoLabel2() const { return m_tipInfoLabel2; }
    const std::shared_ptr<UIImageView>& progressBgView() const { return m_progressBgView; }
    const std::shared_ptr<UIImageView>& progressFgView() const { return m_progressFgView; }

private:
    std::shared_ptr<RichTextLabel> makeTipLabel(const UIColor& color, const std::string& placeholder);
    std::shared_ptr<UIImageView> makeBarView(const std::string& imageName);
    void layoutFill();

    std::shared_ptr<UIImageView> m_fgImageView;
    std::shared_ptr<UILabel> m_levelTitleLabel;
    std::shared_ptr<UIImageView> m_levelInfoView;
    std::shared_ptr<RichTextLabel> m_tipInfoLabel;
    std::shared_ptr<RichTextLabel> m_tipInfoLabel2;
    std::shared_ptr<UIImageView> m_progressBgView;
    std::shared_ptr<UIImageView> m_progressFgView;
    float m_progress = 0;
};
