#pragma once

#include "app/Base/VLBaseTableViewCell.h"

#include <memory>

class UILabel;
class VLImageLabel;
class VLSuperStarInfo;
class VLWebImageView;

// A super star's row: the round avatar, the decoded name, the popularity and
// wealth badges, the fans and, along the bottom, the works and visits.
class VLSuperStarCell : public VLBaseTableViewCell {
public:
    static constexpr double kCellHeight = 100;

    VLSuperStarCell(UITableViewCellStyle style, const std::string& reuseIdentifier);

    static double cellHeight() { return kCellHeight; }
    void updateCellWithData(const std::shared_ptr<VLSuperStarInfo>& info);
    // The same record as the base class hands it on, for list code that knows rows only as
    // VLBaseTableViewCell; a record of another kind leaves the row as it is.
    void updateCellWithData(const std::any& data) override;

    const std::shared_ptr<VLWebImageView>& userPicImageView() const { return m_userPicImageView; }
    const std::shared_ptr<UILabel>& userNameLabel() const { return m_userNameLabel; }
    const std::shared_ptr<VLImageLabel>& hotLevelLabel() const { return m_hotLevelLabel; }
    const std::shared_ptr<VLImageLabel>& richLevelLabel() const { return m_richLevelLabel; }
    const std::shared_ptr<UILabel>& attionCountLabel() const { return m_attionCountLabel; }
    const std::shared_ptr<UILabel>& workCountLabel() const { return m_workCountLabel; }
    const std::shared_ptr<UILabel>& visitCountLabel() const { return m_visitCountLabel; }

private:
    std::shared_ptr<VLImageLabel> makeLevelLabel(CGRect frame, const std::string& title);

    std::shared_ptr<VLWebImageView> m_userPicImageView;
    std::shared_ptr<UILabel> m_userNameLabel;
    std::shared_ptr<VLImageLabel> m_hotLevelLabel;
    std::shared_ptr<VLImageLabel> m_richLevelLabel;
    std::shared_ptr<UILabel> m_attionCountLabel;
    std::shared_ptr<UILabel> m_workCountLabel;
    std::shared_ptr<UILabel> m_visitCountLabel;
};
