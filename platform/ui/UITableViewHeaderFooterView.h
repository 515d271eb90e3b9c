#pragma once

#include "platform/ui/UIView.h"

#include <memory>
#include <string>

class UILabel;

// A section's header or footer, reusable by identifier like cells: a content
// view for the screen's own views and a built-in title label.
class UITableViewHeaderFooterView : public UIView {
public:
    explicit UITableViewHeaderFooterView(const std::string& reuseIdentifier);
    ~UITableViewHeaderFooterView() override;

    const std::string& reuseIdentifier() const { return m_reuseIdentifier; }
    UIView* contentView() const { return m_contentView.get(); }
    UILabel* textLabel() const { return m_textLabel.get(); }

    virtual void prepareForReuse() {}
    void layoutSubviews() override;

private:
    std::string m_reuseIdentifier;
    std::shared_ptr<UIView> m_contentView;
    std::shared_ptr<UILabel> m_textLabel;
};
