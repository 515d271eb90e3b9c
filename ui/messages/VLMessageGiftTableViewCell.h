#pragma once

#include "app/Base/VLBaseTableViewCell.h"

#include <memory>

class UIImageView;
class UILabel;

// A row of the gift notices: the giver's round avatar, who gave, the work
// and the gift, what the user gained, and the time.
class VLMessageGiftTableViewCell : public VLBaseTableViewCell {
public:
    VLMessageGiftTableViewCell(UITableViewCellStyle style, const std::string& reuseIdentifier);

    // Read rows are grey.
    void setReadStyle(bool read);

    const std::shared_ptr<UIImageView>& iconImageView() const { return m_iconImageView; }
    const std::shared_ptr<UILabel>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<UILabel>& opusLabel() const { return m_opusLabel; }
    const std::shared_ptr<UILabel>& messageLabel() const { return m_messageLabel; }
    const std::shared_ptr<UILabel>& messageDateLabel() const { return m_messageDateLabel; }

private:
    void initViews();

    std::shared_ptr<UIImageView> m_iconImageView;
    std::shared_ptr<UILabel> m_titleLabel;
    std::shared_ptr<UILabel> m_opusLabel;
    std::shared_ptr<UILabel> m_messageLabel;
    std::shared_ptr<UILabel> m_messageDateLabel;
};
