/*
 * Shows the title through one label that fills the view, and drops the second string passed with
 * it. The label is created and added in the constructor, so titleLabel() is never null, whereas
 * badgeView() always is, and callers must check it.
 */
#pragma once

#include "app/neighbours/IVLFamilyBadgeView.h"
#include "platform/ui/UILabel.h"

// Stands for the name with its family badge: the name alone.
class VLPlaceholderFamilyBadgeView : public UIView, public IVLFamilyBadgeView {
public:
    VLPlaceholderFamilyBadgeView() : m_label(std::make_shared<UILabel>()) { addSubview(m_label); }

    void setTitle(const std::string& title, const std::string&) override { m_label->setText(title); }
    std::shared_ptr<UILabel> titleLabel() const override { return m_label; }
    // The space is only handed back; layoutSubviews does not use it.
    void setSpaceBetweenImgAndTitle(double space) override { m_space = space; }
    double spaceBetweenImgAndTitle() const override { return m_space; }
    // 1 centres the title, 2 sets it right, and any other value sets it left.
    void setAlignment(int32_t alignment) override {
        m_label->setTextAlignment(alignment == 1   ? NSTextAlignment::Center
                                  : alignment == 2 ? NSTextAlignment::Right
                                                   : NSTextAlignment::Left);
    }
    void setBadgeToFamilyGesture(int64_t) override {}
    bool isBadgeTappable() const override { return false; }
    std::shared_ptr<UIView> badgeView() const override { return nullptr; }
    void layoutSubviews() override { m_label->setFrame(bounds()); }

private:
    std::shared_ptr<UILabel> m_label;
    double m_space = 0;
};
