#pragma once

#include "platform/ui/UITableViewCell.h"

#include <any>
#include <memory>
#include <string>

class UIImageView;

// The base of the list rows: a thin separator line with a movable top and
// left inset, made when it is first shown, and fixed frames for the built-in
// picture and text. Main thread.
class VLBaseTableViewCell : public UITableViewCell {
public:
    static constexpr double kSeparatorHeight = 0.5;
    static constexpr double kDefaultSeparatorLeft = 15;

    VLBaseTableViewCell(UITableViewCellStyle style, const std::string& reuseIdentifier);

    void layoutSubviews() override;

    const std::shared_ptr<UIImageView>& separatorLineView() const { return m_separatorLineView; }
    bool separatorLineHidden() const { return m_separatorLineHidden; }
    // NO makes the line when it does not exist yet and brings it to the front.
    void setSeparatorLineHidden(bool hidden);
    double separatorLineLeft() const { return m_separatorLineLeft; }
    void setSeparatorTop(float top);
    // Kept for a line made later, too.
    void setSeparatorLeft(float left);

    CGRect imageViewFrame() const { return m_imageViewFrame; }
    void setImageViewFrame(CGRect frame) { m_imageViewFrame = frame; }
    CGRect textLabelFrame() const { return m_textLabelFrame; }
    void setTextLabelFrame(CGRect frame) { m_textLabelFrame = frame; }

    // Cells that show one model record fill themselves here.
    virtual void updateCellWithData(const std::any& data);

private:
    std::shared_ptr<UIImageView> m_separatorLineView;
    bool m_separatorLineHidden = true;
    double m_separatorLineLeft = kDefaultSeparatorLeft;
    CGRect m_imageViewFrame = CGRectZero;
    CGRect m_textLabelFrame = CGRectZero;
};
