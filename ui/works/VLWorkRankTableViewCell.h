#pragma once

#include "app/neighbours/IVLWorkRankTableViewCell.h"
#include "platform/ui/UITableViewCell.h"

#include <cstdint>
#include <memory>

class OpusBaseInfo;
class UILabel;
class VLImageLabel;
class VLWebImageView;
class VLWorkPopularView;

// A work of a ranking: its place on a coloured circle on a red line that
// runs through the whole list, the round picture, the title, the singer
// with the hot value after the name, and the four counters.
class VLWorkRankTableViewCell : public UITableViewCell, public IVLWorkRankTableViewCell {
public:
    static constexpr double kHeight = 85;
    static constexpr double kLineLeft = 20;
    static constexpr double kRankSide = 20;
    static constexpr double kRankTop = 30;
    static constexpr double kHotGap = 5;
    static constexpr double kRightMargin = 20;

    VLWorkRankTableViewCell(UITableViewCellStyle style, const std::string& reuseIdentifier);

    // Shows work at position index (from 1) of totalNum rows.
    void updateContentWithOpusBaseInfo(const std::shared_ptr<OpusBaseInfo>& work, int64_t index,
                                       int64_t totalNum) override;

    // The colour of a place's circle.
    static UIColor rankColor(int64_t index);

    const std::shared_ptr<UIView>& lineView() const { return m_lineView; }
    const std::shared_ptr<UILabel>& rankLabel() const { return m_rankLabel; }
    const std::shared_ptr<VLWebImageView>& webImageView() const { return m_webImageView; }
    const std::shared_ptr<UILabel>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<UILabel>& nameLabel() const { return m_nameLabel; }
    const std::shared_ptr<VLImageLabel>& hotImageLabel() const { return m_hotImageLabel; }
    const std::shared_ptr<VLWorkPopularView>& popularView() const { return m_popularView; }
    CGRect maxNameFrame() const { return m_maxNameFrame; }

private:
    void placeName();

    std::shared_ptr<UIView> m_lineView;
    std::shared_ptr<UILabel> m_rankLabel;
    std::shared_ptr<VLWebImageView> m_webImageView;
    std::shared_ptr<UILabel> m_titleLabel;
    std::shared_ptr<UILabel> m_nameLabel;
    std::shared_ptr<VLImageLabel> m_hotImageLabel;
    std::shared_ptr<VLWorkPopularView> m_popularView;
    CGRect m_maxNameFrame = CGRectZero;
};
