#pragma once

#include "platform/ui/UITableViewCell.h"

#include <cstdint>
#include <memory>
#include <string>

class UIImageView;
class UILabel;
class VLMessageTipView;

// A row of the side menu: an icon with an unread badge on its corner, the
// title, and a line under the title. Main thread.
class VLLeftItemTableViewCell : public UITableViewCell {
public:
    static constexpr double kRowHeight = 55;

    VLLeftItemTableViewCell(UITableViewCellStyle style, const std::string& reuseIdentifier);

    // The icon by picture name, the title, and the badge's count (0 hides it).
    void setContent(const std::string& iconName, int32_t count, const std::string& title);
    // Pops the icon out from a tenth of its size over 0.5 s.
    void showImageViewAnimated();

    const std::shared_ptr<UIView>& separatorLine() const { return m_separatorLine; }
    const std::shared_ptr<UIImageView>& iconImg() const { return m_iconImg; }
    const std::shared_ptr<VLMessageTipView>& messTip() const { return m_messTip; }
    const std::shared_ptr<UILabel>& titleLab() const { return m_titleLab; }

    static constexpr double kIconPopSeconds = 0.5;
    static constexpr double kIconPopStartScale = 0.1;

private:
    std::shared_ptr<UIView> m_separatorLine;
    std::shared_ptr<UIImageView> m_iconImg;
    std::shared_ptr<VLMessageTipView> m_messTip;
    std::shared_ptr<UILabel> m_titleLab;
};
