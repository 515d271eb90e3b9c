#pragma once

#include "base/model/GiftInfo.h"
#include "platform/ui/UIToolbar.h"

#include <cstdint>
#include <memory>
#include <string>

class UIButton;
class UIGestureRecognizerDelegate;
class UIImageView;
class UILabel;
class UITapGestureRecognizer;
class UITextField;
class UITextFieldDelegate;
class VLGiftDetailView;
class VLImageLabel;

// What the gift panel hears from its detail bar.
class VLGiftDetailViewDelegate {
public:
    virtual ~VLGiftDetailViewDelegate() = default;
    // hidden NO: the count field asks for the count picker; YES: the bar's background was tapped.
    virtual void showGiftPickerView(VLGiftDetailView& view, bool hidden) = 0;
    virtual void gotoRechargeBtnClick(VLGiftDetailView&) {}
    virtual void sendGiftBtnClick(VLGiftDetailView&) {}
};

// The bar in which a gift is read and given: picture (from its file only),
// name, price, what each gift brings both sides, the count (chosen on the
// panel's picker, or typed after the typing button), and the recharge and
// send buttons. On a phone the bar lifts above the keyboard while the count
// is typed; a tap on its background puts it back in the middle of the screen.
class VLGiftDetailView : public UIToolbar {
public:
    static constexpr long kTypingTag = 1;

    explicit VLGiftDetailView(CGRect frame);
    ~VLGiftDetailView() override;

    void updateUIWithGiftInfo(const std::shared_ptr<GiftInfo>& info);
    void setGiftCount(const std::string& count);
    // The count field's text read as a number (sign and leading digits, 0
    // without any, held at the 64-bit limits).
    int64_t getSendGiftNum() const;
    void enableSendGiftBtn(bool enabled);

    const std::shared_ptr<GiftInfo>& giftInfo() const { return m_giftInfo; }
    int64_t giftID() const { return m_giftID; }
    std::shared_ptr<VLGiftDetailViewDelegate> detaiViewDelegate() const { return m_delegate.lock(); }
    void setDetaiViewDelegate(std::weak_ptr<VLGiftDetailViewDelegate> delegate) {
        m_delegate = std::move(delegate);
    }

    // The parts, for the panel and its tests.
    const std::shared_ptr<UIImageView>& giftImgView() const { return m_giftImgView; }
    const std::shared_ptr<UILabel>& giftNameLabel() const { return m_giftNameLabel; }
    const std::shared_ptr<VLImageLabel>& giftPriceImgLabel() const { return m_giftPriceImgLabel; }
    const std::shared_ptr<UILabel>& hotLevelLabel() const { return m_hotLevelLabel; }
    const std::shared_ptr<UILabel>& wealthLevelLabel() const { return m_wealthLevelLabel; }
    const std::shared_ptr<UILabel>& giftTipsLabel() const { return m_giftTipsLabel; }
    const std::shared_ptr<UITextField>& sendGiftCountField() const { return m_sendGiftCountField; }
    const std::shared_ptr<UIButton>& inputNumBtn() const { return m_inputNumBtn; }
    const std::shared_ptr<UIButton>& gotoRechargeBtn() const { return m_gotoRechargeBtn; }
    const std::shared_ptr<UIButton>& sendGiftBtn() const { return m_sendGiftBtn; }

    // The count field is about to be edited: only after the typing button.
    bool textFieldShouldBeginEditing(UITextField& field);

private:
    void buildGiftViews(double width);
    void buildCountViews(double width);
    void buildBottomStrip(double width, double height);
    void buttonClickEvent(const UIButton& sender);
    void otherButtonClickEvent();
    void keyboardWillShow(CGRect keyboardEnd);
    void touchBackgroundEvent();

    CGRect m_oldFrameOfCountField;
    std::shared_ptr<UIImageView> m_giftImgView;
    std::shared_ptr<UILabel> m_giftNameLabel;
    std::shared_ptr<VLImageLabel> m_giftPriceImgLabel;
    std::shared_ptr<UILabel> m_hotLevelLabel;
    std::shared_ptr<UILabel> m_wealthLevelLabel;
    std::shared_ptr<UITextField> m_sendGiftCountField;
    std::shared_ptr<UIButton> m_inputNumBtn;
    std::shared_ptr<UILabel> m_giftTipsLabel;
    std::shared_ptr<UIButton> m_gotoRechargeBtn;
    std::shared_ptr<UIButton> m_sendGiftBtn;
    std::shared_ptr<UITapGestureRecognizer> m_backgroundTap;
    std::shared_ptr<UIGestureRecognizerDelegate> m_tapFilter;
    std::shared_ptr<UITextFieldDelegate> m_fieldDelegate;
    std::shared_ptr<GiftInfo> m_giftInfo;
    int64_t m_giftID = 0;
    std::weak_ptr<VLGiftDetailViewDelegate> m_delegate;
};
