/*
 * Shows one gift with its price and effects and collects how many to send. The constructor places
 * all parts once from the starting frame, and updateUIWithGiftInfo later fills them for a chosen
 * gift. Taps on the two bottom buttons go to the delegate, which reads the gift and count back
 * from the bar. The count field normally asks the delegate for its picker; the typing button sets
 * a tag on the field that lets the keyboard through once. Keyboard notes and background taps move
 * the whole bar without laying its parts out again.
 */
#include "ui/gifts/VLGiftDetailView.h"

#include "base/Tools/GlobalFunctions.h"
#include "base/category/UIImage+Extended.h"
#include "platform/foundation/FormatString.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/Readings.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/KeyboardPresenter.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UITouch.h"
#include "ui/Common/Views/VLImageLabel.h"
#include "ui/gifts/VLGiftManager.h"

#include <any>

namespace {

constexpr double kBottomStripHeight = 44;
const UIColor kLightGrey = HexColor(0xD9D9D9);

// Taps on the bar's own controls stay theirs: the background tap never sees them.
class ControlTouchFilter : public UIGestureRecognizerDelegate {
public:
    // The touch may land on a label or image inside a button, so the ancestors are checked too.
    // The walk goes on past the bar to the top, so a bar placed inside a UIControl would get no
    // background taps at all.
    bool gestureRecognizerShouldReceiveTouch(UIGestureRecognizer*, UITouch* touch) override {
        for (auto view = touch->view(); view; view = view->superview())
            if (std::dynamic_pointer_cast<UIControl>(view))
                return false;
        return true;
    }
};

// The count field's questions go to the bar, which the field never outlives.
class CountFieldDelegate : public UITextFieldDelegate {
public:
    explicit CountFieldDelegate(VLGiftDetailView& bar) : m_bar(bar) {}
    bool textFieldShouldBeginEditing(UITextField& field) override {
        return m_bar.textFieldShouldBeginEditing(field);
    }

private:
    VLGiftDetailView& m_bar;
};

std::shared_ptr<UILabel> makeLabel(CGRect frame, double fontSize, const UIColor& color) {
    auto label = std::make_shared<UILabel>(frame);
    label->setFont(UIFont::systemFontOfSize(fontSize));
    label->setTextColor(color);
    label->setBackgroundColor(UIColor::clearColor());
    return label;
}

CGPoint screenCentre() {
    const CGRect screen = UIScreen::mainScreen().bounds();
    return CGPointMake(screen.size.width / 2, screen.size.height / 2);
}

} // namespace

// m_oldFrameOfCountField keeps the bar's own starting frame, not the field's; keyboardWillShow
// takes the height from it.
VLGiftDetailView::VLGiftDetailView(CGRect frame) : UIToolbar(frame), m_oldFrameOfCountField(frame) {
    layer()->setCornerRadius(5);
    setClipsToBounds(true);
    auto& center = NSNotificationCenter::defaultCenter();
    center.addObserver(this, UIKeyboardWillShowNotification, [this](const NSNotification& note) {
        auto end = note.userInfo.find(UIKeyboardFrameEndUserInfoKey);
        // A frame that is missing or of another type is skipped, since any_cast would throw on it.
        if (end != note.userInfo.end() && end->second.type() == typeid(CGRect))
            keyboardWillShow(std::any_cast<CGRect>(end->second));
    });
    // The keyboard's hiding moves nothing; the bar goes back on a background tap.
    center.addObserver(this, UIKeyboardWillHideNotification, [](const NSNotification&) {});
    buildGiftViews(frame.size.width);
    buildCountViews(frame.size.width);
    buildBottomStrip(frame.size.width, frame.size.height);
    m_tapFilter = std::make_shared<ControlTouchFilter>();
    m_backgroundTap = std::make_shared<UITapGestureRecognizer>([this](UIGestureRecognizer& recognizer) {
        // Acts on the recognised state alone, so other state changes of the gesture do not move
        // the bar.
        if (recognizer.state() == UIGestureRecognizerStateRecognized)
            touchBackgroundEvent();
    });
    m_backgroundTap->setDelegate(m_tapFilter);
    addGestureRecognizer(m_backgroundTap);
}

VLGiftDetailView::~VLGiftDetailView() {
    // The observer for the showing keyboard captures this unguarded and must be gone before the
    // bar is.
    NSNotificationCenter::defaultCenter().removeObserver(this);
}

// These parts are placed from the top and end at 120, just above the count row at 130, so a
// further line here means moving that row.
void VLGiftDetailView::buildGiftViews(double width) {
    m_giftImgView = std::make_shared<UIImageView>(CGRectMake(20, 20, 60, 60));
    addSubview(m_giftImgView);
    m_giftNameLabel = makeLabel(CGRectMake(100, 20, width - 120, 30), 17, UIColor::blackColor());
    addSubview(m_giftNameLabel);
    m_giftPriceImgLabel = std::make_shared<VLImageLabel>(CGRectMake(100, 50, width - 120, 18));
    m_giftPriceImgLabel->setAlignment(0);
    m_giftPriceImgLabel->setImageOnLeft(false);
    m_giftPriceImgLabel->setImage(imageFromCacheWithName("yun_coin_tiny"));
    addSubview(m_giftPriceImgLabel);
    m_hotLevelLabel = makeLabel(CGRectMake(20, 80, width - 40, 20), 13, HexColor(0x848484));
    addSubview(m_hotLevelLabel);
    m_wealthLevelLabel = makeLabel(CGRectMake(20, 100, width - 40, 20), 13, HexColor(0x848484));
    addSubview(m_wealthLevelLabel);
}

// Field and typing button share one row: at width 280 the field runs from 20 to 220 and the button
// from 220 to 260.
void VLGiftDetailView::buildCountViews(double width) {
    m_sendGiftCountField = std::make_shared<UITextField>(CGRectMake(20, 130, width - 80, 30));
    m_sendGiftCountField->setBackgroundColor(HexColor(0xF6F6F7));
    m_sendGiftCountField->layer()->setCornerRadius(5);
    m_sendGiftCountField->setClipsToBounds(true);
    m_sendGiftCountField->setTextAlignment(NSTextAlignment::Center);
    m_sendGiftCountField->setTextColor(UIColor::redColor());
    // Makes getSendGiftNum give 1 until another count is picked or typed.
    m_sendGiftCountField->setText("1");
    m_sendGiftCountField->setKeyboardType(UIKeyboardType::NumberPad);
    // The member keeps the delegate alive as long as the bar it refers to.
    m_fieldDelegate = std::make_shared<CountFieldDelegate>(*this);
    m_sendGiftCountField->setDelegate(m_fieldDelegate);
    auto arrow = std::make_shared<UIImageView>(CGRectMake(0, 0, 30, 30));
    arrow->setContentMode(UIViewContentMode::Center);
    arrow->setImage(imageFromCacheWithName("np_gift_arrow"));
    m_sendGiftCountField->setRightView(arrow);
    m_sendGiftCountField->setRightViewMode(UITextFieldViewMode::Always);
    addSubview(m_sendGiftCountField);

    m_inputNumBtn = std::make_shared<UIButton>(CGRectMake(width - 60, 130, 40, 30));
    m_inputNumBtn->setImage(imageFromCacheWithName("ToolViewInputText"), UIControlStateNormal);
    m_inputNumBtn->setImage(imageFromCacheWithName("ToolViewInputText_H"), UIControlStateHighlighted);
    m_inputNumBtn->addTarget(
        this, [this](UIControl&, UIEvent*) { otherButtonClickEvent(); }, UIControlEventTouchUpInside);
    addSubview(m_inputNumBtn);
}

// Placed from the bottom edge, unlike the parts above. The count row ends at 160 and the tips
// start at height - 74, so the bar needs a height of at least 234 to keep them apart; at 250 the
// tips run from 176 to 196 and the strip starts at 206.
void VLGiftDetailView::buildBottomStrip(double width, double height) {
    m_giftTipsLabel = makeLabel(CGRectMake(0, height - 74, width, 20), 12, HexColor(0xF97157));
    m_giftTipsLabel->setTextAlignment(NSTextAlignment::Center);
    addSubview(m_giftTipsLabel);

    auto strip =
        std::make_shared<UIView>(CGRectMake(0, height - kBottomStripHeight, width, kBottomStripHeight));
    auto topLine = std::make_shared<UIView>(CGRectMake(0, 0, width, 1));
    topLine->setBackgroundColor(kLightGrey);
    strip->addSubview(topLine);
    auto makeButton = [&](double x, const std::string& title) {
        auto button = std::make_shared<UIButton>(CGRectMake(x, 0, width / 2, kBottomStripHeight));
        button->setTitle(title, UIControlStateNormal);
        button->setTitleColor(UIColor::blackColor(), UIControlStateNormal);
        // The handler outlives this method, so it captures this alone and none of the locals. The
        // cast to UIButton holds because the handler is attached to nothing but the buttons made
        // here.
        button->addTarget(
            this, [this](UIControl& sender, UIEvent*) { buttonClickEvent(static_cast<UIButton&>(sender)); },
            UIControlEventTouchUpInside);
        strip->addSubview(button);
        return button;
    };
    m_gotoRechargeBtn = makeButton(0, "去充值");
    m_sendGiftBtn = makeButton(width / 2, "送出礼物");
    // Centred on the seam, from 139.5 to 140.5 at width 280, and added after the buttons so that
    // it lies above them.
    auto divider = std::make_shared<UIView>(CGRectMake(width / 2 - 0.5, 0, 1, kBottomStripHeight));
    divider->setBackgroundColor(kLightGrey);
    strip->addSubview(divider);
    addSubview(strip);
}

// A null info clears giftInfo() alone: the picture, the texts and giftID() stay at the last gift.
// The count is not touched either way, so a caller that wants it back at 1 must set it.
void VLGiftDetailView::updateUIWithGiftInfo(const std::shared_ptr<GiftInfo>& info) {
    m_giftInfo = info;
    if (!info)
        return;
    m_giftImgView->setImage(VLGiftManager::giftImageFromDisk(info->giftID));
    m_giftNameLabel->setText(info->giftName.value_or(""));
    m_giftPriceImgLabel->setTitle(platform::FormatString("%ld", static_cast<long>(info->qc_value)));
    m_hotLevelLabel->setText(
        platform::FormatString("人气：每个礼物为对方增加%ld点人气", static_cast<long>(info->popular_point)));
    m_wealthLevelLabel->setText(
        platform::FormatString("财富：每个礼物为自己增加%ld财富", static_cast<long>(info->wealth_value)));
    m_giftTipsLabel->setText(platform::FormatString("每个礼物会为对方增加%ld金币+%ld贝壳",
                                                    static_cast<long>(info->fan_qc),
                                                    static_cast<long>(info->fan_bk)));
    m_giftID = info->giftID;
}

void VLGiftDetailView::setGiftCount(const std::string& count) {
    m_sendGiftCountField->setText(count);
}

int64_t VLGiftDetailView::getSendGiftNum() const {
    return platform::Readings::integerValue(m_sendGiftCountField->text());
}

void VLGiftDetailView::enableSendGiftBtn(bool enabled) {
    m_sendGiftBtn->setEnabled(enabled);
}

// The delegate is locked once and held through the call, so it cannot vanish halfway. The two
// buttons are told apart by address, and without a delegate the tap does nothing.
void VLGiftDetailView::buttonClickEvent(const UIButton& sender) {
    auto delegate = detaiViewDelegate();
    if (!delegate)
        return;
    if (&sender == m_gotoRechargeBtn.get())
        delegate->gotoRechargeBtnClick(*this);
    else if (&sender == m_sendGiftBtn.get())
        delegate->sendGiftBtnClick(*this);
}

void VLGiftDetailView::otherButtonClickEvent() {
    // The tag must be set before the field is asked to become first responder, because that
    // request leads to textFieldShouldBeginEditing, which reads it.
    m_sendGiftCountField->setTag(kTypingTag);
    m_sendGiftCountField->becomeFirstResponder();
}

bool VLGiftDetailView::textFieldShouldBeginEditing(UITextField& field) {
    if (field.tag() == kTypingTag) {
        // Clearing the tag makes the permission last for one start of editing; the next direct tap
        // on the field brings the picker again.
        field.setTag(0);
        return true;
    }
    // The count comes from the panel's picker; no keyboard comes up.
    if (auto delegate = detaiViewDelegate())
        delegate->showGiftPickerView(*this, false);
    return false;
}

// Rests the bar 2 points above the keyboard: with the keyboard's top at 300 and a height of 250
// the bar starts at 48. The place is worked out from the keyboard and not from the current
// position, so repeated notes do not add up. The screen position is used unconverted, which suits
// a parent that starts at the top of the screen.
void VLGiftDetailView::keyboardWillShow(CGRect keyboardEnd) {
    if (UIScreen::mainScreen().idiom() != platform::DeviceIdiom::Phone)
        return;
    CGRect frame = this->frame();
    frame.origin.y = keyboardEnd.origin.y - m_oldFrameOfCountField.size.height - 2;
    setFrame(frame);
}

// Puts the bar at the middle of the screen and not at its starting frame, whether or not the
// keyboard was up. The delegate is told to hide the picker on the same tap, without waiting for
// the animation.
void VLGiftDetailView::touchBackgroundEvent() {
    m_sendGiftCountField->resignFirstResponder();
    UIView::animateWithDuration(0.3, [this] { setCenter(screenCentre()); });
    if (auto delegate = detaiViewDelegate())
        delegate->showGiftPickerView(*this, true);
}
