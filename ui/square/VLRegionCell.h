#pragma once

#include "app/Base/VLBaseTableViewCell.h"

#include <memory>
#include <string>
#include <vector>

class UIButton;
class VLRegionCell;

class VLRegionCellDelegate {
public:
    virtual ~VLRegionCellDelegate() = default;
    virtual void regionCellButtonClick(VLRegionCell& cell, const std::string& buttonTitle) = 0;
};

// A row of up to three bordered region buttons.
class VLRegionCell : public VLBaseTableViewCell {
public:
    VLRegionCell(UITableViewCellStyle style, const std::string& reuseIdentifier);

    void layoutButtons();
    // Shows the first three names; a missing one hides its button.
    void updateCellWithData(const std::vector<std::string>& names);
    // The same record as the base class hands it on, for list code that knows rows only as
    // VLBaseTableViewCell; a record of another kind leaves the row as it is.
    void updateCellWithData(const std::any& data) override;
    void setCellClickDelegate(std::weak_ptr<VLRegionCellDelegate> delegate) {
        m_cellClickDelegate = std::move(delegate);
    }

    const std::shared_ptr<UIButton>& leftButton() const { return m_leftButton; }
    const std::shared_ptr<UIButton>& midButton() const { return m_midButton; }
    const std::shared_ptr<UIButton>& rightButton() const { return m_rightButton; }

private:
    std::shared_ptr<UIButton> makeButton();
    void buttonClick(UIButton& button);

    std::shared_ptr<UIButton> m_leftButton, m_midButton, m_rightButton;
    std::weak_ptr<VLRegionCellDelegate> m_cellClickDelegate;
};
