#pragma once

#include "platform/ui/UITableViewCell.h"

#include <memory>

class UILabel;
class VLWebImageView;

// A singer of the singer index: the round picture, the name and the number
// of songs.
class VLSingerLibraryTableViewCell : public UITableViewCell {
public:
    VLSingerLibraryTableViewCell(UITableViewCellStyle style, const std::string& reuseIdentifier);

    const std::shared_ptr<VLWebImageView>& iconImageView() const { return m_iconImageView; }
    const std::shared_ptr<UILabel>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<UILabel>& songCountLabel() const { return m_songCountLabel; }

private:
    std::shared_ptr<VLWebImageView> m_iconImageView;
    std::shared_ptr<UILabel> m_titleLabel;
    std::shared_ptr<UILabel> m_songCountLabel;
};
