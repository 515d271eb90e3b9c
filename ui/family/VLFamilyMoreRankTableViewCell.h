#pragma once

#include "app/Base/VLBaseTableViewCell.h"

#include <cstdint>
#include <memory>

class UIImageView;
class UILabel;
class VLFamilyBadgeView;
class VLFamilyHeaderImageView;
class VLFamilyInfo;

// One family of a full rank list: a vertical rank line down the left with
// the rank in a coloured circle on it, the family's picture, its name with
// its badge, its id, member and work counts and level, and the level's
// emblem. The line runs on past the first and the last row, so the rows read
// as one line down the list.
class VLFamilyMoreRankTableViewCell : public VLBaseTableViewCell {
public:
    static constexpr double kRowHeight = 114;
    static constexpr uint32_t kLineColor = 0xE13138;

    VLFamilyMoreRankTableViewCell(UITableViewCellStyle style, const std::string& reuseIdentifier);

    // Fills the row from a family; rowNumber counts from 1 and stands in for
    // a family without a place of its own.
    void updateCellWithFamily(const std::shared_ptr<VLFamilyInfo>& data, int64_t rowNumber);
    // The circle's colour of a rank: red, green and orange for the first three, blue after.
    static uint32_t circleColorForRank(int64_t rank);

    void layoutSubviews() override;

    int64_t rank() const { return m_rank; }
    int64_t totalNumberOfCell() const { return m_totalNumberOfCell; }
    void setTotalNumberOfCell(int64_t total) { m_totalNumberOfCell = total; }
    const std::shared_ptr<UIView>& lineView() const { return m_lineView; }
    const std::shared_ptr<UILabel>& rankLabel() const { return m_rankLabel; }
    const std::shared_ptr<VLFamilyHeaderImageView>& headerView() const { return m_headerView; }
    const std::shared_ptr<VLFamilyBadgeView>& familyNameImageLabel() const { return m_familyNameImageLabel; }
    const std::shared_ptr<UILabel>& familyIDLabel() const { return m_familyIDLabel; }
    const std::shared_ptr<UILabel>& memberCountLabel() const { return m_memberCountLabel; }
    const std::shared_ptr<UILabel>& opusCountLabel() const { return m_opusCountLabel; }
    const std::shared_ptr<UILabel>& familyGradeLabel() const { return m_familyGradeLabel; }
    const std::shared_ptr<UIImageView>& familyGradeImageView() const { return m_familyGradeImageView; }

private:
    void setupSubViews();
    std::shared_ptr<UILabel> addTextLine();
    void placeRankLine();

    std::shared_ptr<UIView> m_lineView;
    std::shared_ptr<UILabel> m_rankLabel;
    int64_t m_rank = 0;
    int64_t m_totalNumberOfCell = 0;
    std::shared_ptr<VLFamilyHeaderImageView> m_headerView;
    std::shared_ptr<VLFamilyBadgeView> m_familyNameImageLabel;
    std::shared_ptr<UILabel> m_familyIDLabel;
    std::shared_ptr<UILabel> m_memberCountLabel;
    std::shared_ptr<UILabel> m_opusCountLabel;
    std::shared_ptr<UILabel> m_familyGradeLabel;
    std::shared_ptr<UIImageView> m_familyGradeImageView;
};
