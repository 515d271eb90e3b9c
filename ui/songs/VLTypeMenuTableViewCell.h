#pragma once

#include "platform/ui/UITableViewCell.h"

#include <memory>
#include <vector>

class UIButton;

class TypeMenuDelegate {
public:
    virtual ~TypeMenuDelegate() = default;
    // 0 categories, 1 languages, 2 singers, 3 free singing.
    virtual void didSelectTypeButtonIndex(long index) = 0;
};

// The song library's row of four picture buttons, a quarter of the width
// each, over a thin line.
class VLTypeMenuTableViewCell : public UITableViewCell {
public:
    static constexpr double kHeight = 70;

    VLTypeMenuTableViewCell(UITableViewCellStyle style, const std::string& reuseIdentifier);

    void setDelegate(std::weak_ptr<TypeMenuDelegate> delegate) { m_delegate = std::move(delegate); }
    // Free singing is not offered while a song is picked for a live room.
    void disableLastItem();

    const std::vector<std::shared_ptr<UIButton>>& buttons() const { return m_buttons; }
    const std::shared_ptr<UIButton>& lastItemBtn() const { return m_lastItemBtn; }

private:
    void initViews();
    void buttonClick(long tag);

    std::vector<std::shared_ptr<UIButton>> m_buttons;
    std::shared_ptr<UIButton> m_lastItemBtn;
    std::weak_ptr<TypeMenuDelegate> m_delegate;
};
