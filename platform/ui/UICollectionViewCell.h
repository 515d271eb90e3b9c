#pragma once

#include "platform/ui/UIView.h"

#include <memory>
#include <string>

// One item of a collection view. Reused cells keep what they showed until set anew.
class UICollectionViewCell : public UIView {
public:
    explicit UICollectionViewCell(const std::string& reuseIdentifier);
    ~UICollectionViewCell() override;

    const std::string& reuseIdentifier() const { return m_reuseIdentifier; }
    UIView* contentView() const { return m_contentView.get(); }
    bool isSelected() const { return m_selected; }
    virtual void setSelected(bool selected) { m_selected = selected; }

    virtual void prepareForReuse() {}
    void layoutSubviews() override;

private:
    std::string m_reuseIdentifier;
    std::shared_ptr<UIView> m_contentView;
    bool m_selected = false;
};
