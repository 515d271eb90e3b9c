#pragma once

#include "ui/live/VLLiveRoomBaseControlBar.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

class VLMicOrderInfo;

// The bar over the bottom of the room's picture: who sings now and what, the
// singer's photo, and a right button that is the follow toggle (two images)
// or, for the singer, a text button. The entry's texts arrive escaped and are
// decoded when shown.
class VLLiveRoomBottomControlBar : public VLLiveRoomBaseControlBar {
public:
    static double viewHeight() { return 60; }
    static constexpr const char* kNobodyText = "点击排麦按钮进行排麦";
    static constexpr const char* kNoSongText = "暂无演唱歌曲";

    explicit VLLiveRoomBottomControlBar(CGRect frame = CGRectZero);

    // Null shows the empty microphone.
    void updateUIWithMicOrderInfo(std::shared_ptr<VLMicOrderInfo> info);
    // The "micinfo" of the enter reply; empty or not an object shows the empty microphone.
    void updateUIWithMicInfoDict(const nlohmann::json& dict);
    // Shows info unless it is the entry held already.
    void setMicOrderInfo(std::shared_ptr<VLMicOrderInfo> info);
    const std::shared_ptr<VLMicOrderInfo>& micOrderInfo() const { return m_micOrderInfo; }

    bool focusBtnState() const;
    void updateFocusBtnWithState(bool selected);
    // The right button shows the title alone for that state.
    void updateFocusBtnTitle(const std::string& title, unsigned state);
    // The follow images again, without the normal title.
    void updateFocusBtnFocusImage();
    void setFocusBtnHidden(bool hidden);

    void layoutSubviews() override;

    UIButton* userPhotoBtn() const { return m_userPhotoBtn.get(); }
    UIButton* focusBtn() const { return m_focusBtn.get(); }
    UILabel* userNameLabel() const { return m_userNameLabel.get(); }
    UILabel* songNameLabel() const { return m_songNameLabel.get(); }

private:
    // The photo at address, "defaultImage" until it has loaded or when there is none.
    void showPhoto(const std::string& address);

    std::shared_ptr<UIButton> m_userPhotoBtn;
    std::shared_ptr<UILabel> m_userNameLabel;
    std::shared_ptr<UILabel> m_songNameLabel;
    std::shared_ptr<UIButton> m_focusBtn;
    std::shared_ptr<VLMicOrderInfo> m_micOrderInfo;
};
