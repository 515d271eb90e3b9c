/*
 * Declares a table cell whose subviews are built once in the constructor, while configCellWithInfo
 * replaces the text each time the cell is used for a row.
 */
#pragma once

#include "platform/ui/UITableViewCell.h"

#include <memory>
#include <string>

class AnnounceInfo;
class UILabel;

// One announcement in the list: its title after a red mark.
class AnnounceTableViewCell : public UITableViewCell {
public:
    AnnounceTableViewCell(UITableViewCellStyle style, const std::string& reuseIdentifier);

    // Copies nothing but the title; the record is not kept.
    void configCellWithInfo(const AnnounceInfo& info);

    const std::shared_ptr<UILabel>& lbTitle() const { return m_lbTitle; }
    const std::shared_ptr<UIView>& gapLine() const { return m_gapLine; }

private:
    std::shared_ptr<UILabel> m_lbTitle;
    std::shared_ptr<UIView> m_gapLine;
};
