#pragma once

#include "ui/live/VLLiveRoomBaseControlBar.h"

#include <string>

// The bar over the top of the room's picture: back, the room's name and
// number, and "更多". It shows what it is given and decodes nothing.
class VLLiveRoomTopControlBar : public VLLiveRoomBaseControlBar {
public:
    static double viewHeight() { return 60; }

    explicit VLLiveRoomTopControlBar(CGRect frame = CGRectZero);

    void updateUIWithName(const std::string& name, const std::string& rid);

    void layoutSubviews() override;

    UIButton* backBtn() const { return m_backBtn.get(); }
    UIButton* moreBtn() const { return m_moreBtn.get(); }
    UILabel* roomNameLabel() const { return m_roomNameLabel.get(); }
    UILabel* roomIDLabel() const { return m_roomIDLabel.get(); }

private:
    std::shared_ptr<UIButton> m_backBtn;
    std::shared_ptr<UIButton> m_moreBtn;
    std::shared_ptr<UILabel> m_roomNameLabel;
    std::shared_ptr<UILabel> m_roomIDLabel;
};
