#pragma once

#include "app/Base/VLBaseTableViewCell.h"

#include <memory>

class UILabel;
class VLFamilyDividendReocdInfo;
class VLImageLabel;

// One past dividend of the family: "分给", the receiver, the coins and the
// shells, and the time under them. The receiver's name takes at most 95
// points; the amounts share what is left of the row.
class VLFamilyHomeDividendRecordCell : public VLBaseTableViewCell {
public:
    static constexpr double kHeight = 85;
    static constexpr double kNameLimit = 95;

    VLFamilyHomeDividendRecordCell(UITableViewCellStyle style, const std::string& reuseIdentifier);

    // A std::shared_ptr<VLFamilyDividendReocdInfo>; anything else fills nothing.
    void updateCellWithData(const std::any& data) override;
    void layoutSubviews() override;

    const std::shared_ptr<UILabel>& introLabel() const { return m_introLabel; }
    const std::shared_ptr<UILabel>& userNameLabel() const { return m_userNameLabel; }
    const std::shared_ptr<VLImageLabel>& qcImageLabel() const { return m_qcImageLabel; }
    const std::shared_ptr<VLImageLabel>& shellImageLabel() const { return m_shellImageLabel; }
    const std::shared_ptr<UILabel>& timeLabel() const { return m_timeLabel; }

private:
    std::shared_ptr<UILabel> m_introLabel;
    std::shared_ptr<UILabel> m_userNameLabel;
    std::shared_ptr<VLImageLabel> m_qcImageLabel;
    std::shared_ptr<VLImageLabel> m_shellImageLabel;
    std::shared_ptr<UILabel> m_timeLabel;
};
