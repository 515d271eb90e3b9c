#pragma once

#include "app/Base/VLBaseTableViewCell.h"

#include <memory>
#include <string>

class UILabel;
class UserInfo;
class VLImageLabel;
class VLWebImageView;

// One row of a home page's fans or follows: the round avatar, the nickname,
// the popularity and wealth levels with their icons and the wealth title.
// 60 points high; it does not react to taps.
class FansTableViewCell : public VLBaseTableViewCell {
public:
    static constexpr double kLevelIconSide = 20;

    FansTableViewCell(UITableViewCellStyle style, const std::string& reuseIdentifier);

    void setFansData(const std::shared_ptr<UserInfo>& user);
    // The follows list shows its users as the fans list does.
    void setPayattData(const std::shared_ptr<UserInfo>& user);

    void layoutSubviews() override;

    const std::shared_ptr<VLWebImageView>& userImgView() const { return m_userImgView; }
    const std::shared_ptr<UILabel>& userNameLabel() const { return m_userNameLabel; }
    const std::shared_ptr<VLImageLabel>& hotLevelLabel() const { return m_hotLevelLabel; }
    const std::shared_ptr<VLImageLabel>& richLevelLabel() const { return m_richLevelLabel; }
    const std::shared_ptr<UILabel>& richLevelNameLabel() const { return m_richLevelNameLabel; }

private:
    std::shared_ptr<VLImageLabel> makeLevelLabel(const std::string& title);
    void showLevels(long hotLevel, long richLevel);

    std::shared_ptr<VLWebImageView> m_userImgView;
    std::shared_ptr<UILabel> m_userNameLabel;
    std::shared_ptr<VLImageLabel> m_hotLevelLabel;
    std::shared_ptr<VLImageLabel> m_richLevelLabel;
    std::shared_ptr<UILabel> m_richLevelNameLabel;
};
