/*
 * Builds a tuning sheet over the whole screen and passes on what the user sets there. Construction
 * lays everything out once: buildSheet makes the two volume rows, then buildEchoRow or
 * buildOffsetRow may add a third, so the later steps and the headset lock can rely on the second
 * row's controls. Sliders act on release: the value is cut by a static rule, stored in the shared
 * CRecordTask and handed to the delegate if one is still alive. Headset events lock or unlock the
 * voice controls in the variant that needs a headset. Closing slides the panel out and tells the
 * delegate at once.
 */
#include "ui/sing/VLTurningAideView.h"

#include "base/Tools/GlobalFunctions.h"
#include "base/VLColorConfig.h"
#include "base/category/UIImage+Extended.h"
#include "media/Core/Audio/AudioHelper.h"
#include "media/Core/Observer/IObserverApp.h"
#include "media/Core/RecordTask/CRecordTask.h"
#include "media/Core/other/MessageManager/CMessageManager.h"
#include "platform/graphics/UIImage.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "platform/ui/UIToolbar.h"
#include "ui/Common/Controls/VLSlider.h"

#include <cmath>

namespace {

constexpr double kTitleHeight = 30;
constexpr double kRowHeight = 32;
constexpr double kRowGap = 15;
// Measured from the sheet's top: the first row covers 50 to 82 and, after the 15 point gap, the
// second covers 97 to 129.
constexpr double kFirstRowOffset = 50;
// Measured from the top of the smallest sheet, 130 high, where the only row then covers 60 to 92.
constexpr double kPlainFreeSingRowOffset = 60;
constexpr double kRowTitleWidth = 50;
constexpr double kRowTitleHeight = 20;
constexpr double kEchoWidth = 55;
constexpr double kEchoHeight = 80;

std::shared_ptr<UILabel> smallWhiteLabel(CGRect frame, const std::string& text) {
    auto label = std::make_shared<UILabel>(frame);
    label->setText(text);
    label->setFont(UIFont::systemFontOfSize(11));
    label->setTextColor(UIColor::whiteColor());
    label->setBackgroundColor(UIColor::clearColor());
    return label;
}

} // namespace

std::shared_ptr<VLTurningAideView> VLTurningAideView::initWithNeedHeadSet(bool needHeadSet) {
    // The constructor is private, so make_shared cannot reach it. Attaching has to wait until here
    // because no shared_ptr to the panel exists while its constructor runs.
    std::shared_ptr<VLTurningAideView> panel(new VLTurningAideView(needHeadSet));
    CMessageManager::GetInstance().AttachMessage(kMessageTypeApp, IObserverApp::GetDefault(), panel);
    return panel;
}

VLTurningAideView::VLTurningAideView(bool needHeadSet)
    : UIView(CGRectMake(0, 0, screenSize().width, screenSize().height)), m_isNeedHeadSet(needHeadSet) {
    initSubViews();
}

VLTurningAideView::~VLTurningAideView() {
    // The raw pointer identifies the observer, as no new shared_ptr can be taken from an object
    // under destruction.
    CMessageManager::GetInstance().DetachMessage(kMessageTypeApp, IObserverApp::GetDefault(), this);
}

int VLTurningAideView::echoTypeForTag(long tag) {
    // Tags 126 to 129 give 1 to 4. Tag 130, the fifth button, and tags outside the row give 0.
    return tag >= kFirstEchoTag && tag < kFirstEchoTag + 4 ? static_cast<int>(tag - kFirstEchoTag + 1) : 0;
}

float VLTurningAideView::volumeForSliderValue(double value) {
    // In float throughout, as the take keeps it: 0.57 stays 0.57 and is stored as 57.
    const float v = static_cast<float>(value);
    // The inner cast drops the fraction instead of rounding: 0.579 becomes 57.9, then 57, and
    // returns as 0.57.
    return static_cast<float>(static_cast<int>(v * 100.0f)) / 100.0f;
}

double VLTurningAideView::offsetForSliderValue(double value) {
    // Maps 0..1 to -1..+1 seconds with the middle at 0: 0.75 gives 500 and so 0.5. The cast cuts
    // toward zero on both sides, so 0.2503 gives -499.4, then -499 and -0.499.
    return static_cast<int>(value * 2000 - 1000) / 1000.0;
}

std::shared_ptr<UIButton> VLTurningAideView::echoButton(int number) const {
    if (number < 1 || number > kEchoButtonCount)
        return nullptr;
    return m_singModels[static_cast<size_t>(number - 1)];
}

void VLTurningAideView::initSubViews() {
    const CGSize screen = screenSize();
    // Added first so that it lies behind the sheet and its controls. A tap that reaches it closes
    // the panel.
    m_background = std::make_shared<UIView>(bounds());
    m_background->setBackgroundColor(UIColor::colorWithWhite(0, 76 / 255.0));
    m_background->setUserInteractionEnabled(true);
    m_background->addGestureRecognizer(
        std::make_shared<UITapGestureRecognizer>([this](UIGestureRecognizer&) { didViewSelected(); }));
    addSubview(m_background);

    const double sheetTop = screen.height - kSheetHeight;
    // Five points wider than the screen on each side, which keeps the bar's side edges out of
    // sight.
    m_backgroundView = std::make_shared<UIToolbar>(CGRectMake(-5, sheetTop, screen.width + 10, kSheetHeight));
    m_backgroundView->setBarStyle(UIBarStyle::BlackTranslucent);
    addSubview(m_backgroundView);
    m_titleLabel = std::make_shared<UILabel>(CGRectMake(0, sheetTop, screen.width, kTitleHeight));
    m_titleLabel->setText("调音助手");
    m_titleLabel->setBackgroundColor(UIColor::colorWithWhite(1, 0.2));
    m_titleLabel->setTextColor(UIColor::whiteColor());
    m_titleLabel->setTextAlignment(NSTextAlignment::Center);
    addSubview(m_titleLabel);

    buildSheet(sheetTop);
    // A take in free singing without the headset variant gets neither row, only the voice volume.
    if (m_isNeedHeadSet)
        buildEchoRow();
    else if (!CRecordTask::GetInstance().m_freeSing)
        buildOffsetRow();
    // Headset events report later changes only, so the state at opening is applied here. It must
    // follow the building steps, because the lock touches the second row, the tip and the echo
    // buttons.
    if (m_isNeedHeadSet && !AudioHelper::getInstance().hasHeadset())
        lockVoiceControls(true);
}

void VLTurningAideView::buildSheet(double sheetTop) {
    const CGSize screen = screenSize();
    const CRecordTask& task = CRecordTask::GetInstance();
    auto rowPicture = imageFromCacheWithName("s_turnSiderBackground");
    // A missing picture leaves this null, and the rows then simply get no image.
    auto stretched = rowPicture ? rowPicture->stretchableImageWithLeftCapWidth(15, 15) : nullptr;

    m_sliderBackground1 = std::make_shared<UIImageView>(
        CGRectMake(20, sheetTop + kFirstRowOffset, screen.width - 40, kRowHeight));
    m_slider1 = buildRow(m_sliderBackground1, "伴奏音量", m_sliderTitle1, task.GetAccompanyVolume());
    m_slider1->addTarget(
        this, [this](UIControl&, UIEvent*) { accompanyReleased(); },
        UIControlEventTouchUpInside | UIControlEventTouchUpOutside);

    // Sits directly under the first row, from 82 to 102 below the sheet's top, and so ends just
    // above the second row's title, which starts at 103. Only lockVoiceControls shows it.
    m_turnTipLabel = smallWhiteLabel(
        CGRectMake(20, CGRectGetMaxY(m_sliderBackground1->frame()), screen.width - 40, kRowTitleHeight),
        "请插入耳塞，调节人声模式");
    m_turnTipLabel->setTextColor(UIColor::redColor());
    m_turnTipLabel->setHidden(true);
    addSubview(m_turnTipLabel);

    // Placed from the first row's frame, so that row must have its final position by now.
    m_sliderBackground2 = std::make_shared<UIImageView>(
        CGRectMake(20, CGRectGetMaxY(m_sliderBackground1->frame()) + kRowGap, screen.width - 40, kRowHeight));
    m_slider2 = buildRow(m_sliderBackground2, "人声音量", m_sliderTitle2, task.GetSingVolume());
    m_slider2->addTarget(
        this, [this](UIControl&, UIEvent*) { singReleased(); },
        UIControlEventTouchUpInside | UIControlEventTouchUpOutside);
    for (const auto& row : {m_sliderBackground1, m_sliderBackground2})
        row->setImage(stretched);

    if (!task.m_freeSing)
        return;
    // Free singing has no accompaniment: its row goes and the sheet shrinks.
    m_sliderTitle1->setHidden(true);
    m_slider1->setHidden(true);
    // With echo buttons the second row keeps its place: 133 above the screen's bottom, which is 47
    // below the top of the 180 high sheet. Only the plain variant has to move it.
    const double height = m_isNeedHeadSet ? kFreeSingSheetHeight : kFreeSingPlainSheetHeight;
    const double top = screen.height - height;
    m_backgroundView->setFrame(CGRectMake(-5, top, screen.width + 10, height));
    CGRect title = m_titleLabel->frame();
    title.origin.y = top;
    m_titleLabel->setFrame(title);
    if (m_isNeedHeadSet)
        return;
    // Taken once, before any frame changes, so the three views move by the same distance and stay
    // aligned. The row goes from 133 to 70 above the screen's bottom, a shift of 63.
    const double shift = top + kPlainFreeSingRowOffset - m_sliderBackground2->frame().origin.y;
    for (UIView* view : {static_cast<UIView*>(m_sliderBackground2.get()),
                         static_cast<UIView*>(m_sliderTitle2.get()), static_cast<UIView*>(m_slider2.get())}) {
        CGRect frame = view->frame();
        frame.origin.y += shift;
        view->setFrame(frame);
    }
}

// Makes the title and slider of one row from the row view's frame. The title comes back through
// the reference parameter and the slider as the result; the caller adds the release handler.
std::shared_ptr<VLSlider> VLTurningAideView::buildRow(const std::shared_ptr<UIImageView>& row,
                                                      const std::string& title,
                                                      std::shared_ptr<UILabel>& titleLabel, double value) {
    const CGRect frame = row->frame();
    // The row view stays hidden and serves as the layout frame for the other two.
    row->setHidden(true);
    addSubview(row);
    // Centred in the row: (32 - 20) / 2 puts the title 6 points below the row's top.
    titleLabel =
        smallWhiteLabel(CGRectMake(frame.origin.x, frame.origin.y + (frame.size.height - kRowTitleHeight) / 2,
                                   kRowTitleWidth, kRowTitleHeight),
                        title);
    addSubview(titleLabel);
    // Starts at 20 + 50 + 10 = 80 and is 100 narrower than the screen, so it ends 20 before the
    // right edge, level with the row.
    auto slider =
        std::make_shared<VLSlider>(CGRectMake(CGRectGetMaxX(titleLabel->frame()) + 10, frame.origin.y,
                                              screenSize().width - 100, frame.size.height));
    slider->setValue(value);
    addSubview(slider);
    return slider;
}

void VLTurningAideView::buildEchoRow() {
    const CGSize screen = screenSize();
    // Five buttons leave six gaps, counting both margins. At a width of 320 that is (320 - 275) /
    // 6 = 7.5, cut to 7 so that positions stay whole; the remainder falls on the right.
    const double gap = std::floor((screen.width - kEchoWidth * kEchoButtonCount) / 6);
    // The reverse of echoTypeForTag: 1 to 4 select their own button, and 0 or an unknown type
    // selects the fifth.
    const int selected = [] {
        const int type = CRecordTask::GetInstance().GetEchoType();
        return type >= 1 && type <= 4 ? type : kEchoButtonCount;
    }();
    double x = gap;
    for (int n = 1; n <= kEchoButtonCount; ++n) {
        auto button = UIButton::buttonWithType(UIButtonType::Custom);
        button->setFrame(CGRectMake(x, bounds().size.height - 90, kEchoWidth, kEchoHeight));
        const std::string picture = "s_singModel" + std::to_string(n);
        button->setImage(imageFromCacheWithName(picture), UIControlStateNormal);
        // The chosen preset stays marked while the voice controls are locked.
        for (unsigned state :
             {unsigned(UIControlStateSelected), UIControlStateSelected | UIControlStateDisabled})
            button->setImage(imageFromCacheWithName(picture + "selected"), state);
        // Tags run from 126 to 130 in button order, which echoTypeForTag depends on.
        button->setTag(kFirstEchoTag + n - 1);
        button->setSelected(n == selected);
        button->addTarget(
            this, [this](UIControl& sender, UIEvent*) { modelButtonClick(static_cast<UIButton&>(sender)); },
            UIControlEventTouchUpInside);
        addSubview(button);
        m_singModels[static_cast<size_t>(n - 1)] = button;
        x += kEchoWidth + gap;
    }
}

void VLTurningAideView::buildOffsetRow() {
    // Hangs below the second row's title, so buildSheet must have run.
    const CGRect title2 = m_sliderTitle2->frame();
    m_lineTitle = smallWhiteLabel(
        CGRectMake(title2.origin.x, CGRectGetMaxY(title2) + 30, title2.size.width, kRowTitleHeight),
        "移动人声");
    addSubview(m_lineTitle);
    // Centred on the title's middle, since the slider is 32 high and the title 20.
    m_lineSlider = std::make_shared<VLSlider>(CGRectMake(CGRectGetMaxX(m_lineTitle->frame()) + 10,
                                                         CGRectGetMidY(m_lineTitle->frame()) - kRowHeight / 2,
                                                         screenSize().width - 100, kRowHeight));
    // The middle is the position that offsetForSliderValue turns into 0.
    m_lineSlider->setValue(0.5);
    auto stretch = [](const char* name, int left, int top) {
        auto image = imageFromCacheWithName(name);
        return image ? image->stretchableImageWithLeftCapWidth(left, top) : nullptr;
    };
    m_lineSlider->setMaximumTrackImage(stretch("s_slidermax", 5, 2), UIControlStateNormal);
    m_lineSlider->setMinimumTrackImage(stretch("s_slidermin", 5, 2), UIControlStateNormal);
    m_lineSlider->setThumbImage(imageFromCacheWithName("s_slidertumb"), UIControlStateNormal);
    m_lineSlider->setNewSliderTumb();
    m_lineSlider->addTarget(
        this, [this](UIControl&, UIEvent*) { offsetReleased(); },
        UIControlEventTouchUpInside | UIControlEventTouchUpOutside);
    addSubview(m_lineSlider);
}

// Switches the voice volume, the echo buttons and the tip together. The accompaniment slider stays
// usable without a headset.
void VLTurningAideView::lockVoiceControls(bool locked) {
    m_sliderTitle2->setTextColor(locked ? VLColorConfig::colorWithFont() : UIColor::whiteColor());
    // Entries are null unless buildEchoRow has filled the array.
    for (const auto& button : m_singModels)
        if (button)
            button->setEnabled(!locked);
    m_slider2->setEnabled(!locked);
    m_turnTipLabel->setHidden(!locked);
}

void VLTurningAideView::IObserverApp_HeadsetStatusChanged(bool headset) {
    // The other variant receives the event too, but its voice volume does not depend on a headset.
    if (m_isNeedHeadSet)
        lockVoiceControls(!headset);
}

void VLTurningAideView::modelButtonClick(UIButton& sender) {
    // Needs no null check: only buttons made by buildEchoRow call this, and by the time of a tap
    // all five exist.
    for (const auto& button : m_singModels)
        button->setSelected(false);
    const int type = echoTypeForTag(sender.tag());
    // Here the delegate hears of the type before the take stores it; the slider handlers store
    // first.
    if (auto owner = m_delegate.lock())
        owner->setEchoType(type);
    CRecordTask::GetInstance().SetEchoType(type);
    sender.setSelected(true);
}

void VLTurningAideView::accompanyReleased() {
    // Runs when the finger lifts, inside or outside the slider, so positions passed while dragging
    // are not stored.
    const float volume = volumeForSliderValue(m_slider1->value());
    CRecordTask::GetInstance().SetAccompanyVolume(volume);
    if (auto owner = m_delegate.lock())
        owner->setAccompanyVolume(volume);
}

void VLTurningAideView::singReleased() {
    // The same cut value goes to the take and to the delegate, so the two cannot differ by a
    // fraction.
    const float volume = volumeForSliderValue(m_slider2->value());
    CRecordTask::GetInstance().SetSingVolume(volume);
    if (auto owner = m_delegate.lock())
        owner->setSingVolume(volume);
}

void VLTurningAideView::offsetReleased() {
    const double offset = offsetForSliderValue(m_lineSlider->value());
    // The take receives a float, the delegate the double.
    CRecordTask::GetInstance().SetVoiceOffset(static_cast<float>(offset));
    if (auto owner = m_delegate.lock())
        owner->setMoveSing(offset);
}

void VLTurningAideView::didViewSelected() {
    m_background->setAlpha(0);
    // The completion block holds only a weak pointer, so the panel may be released before the
    // slide ends; hiding is then skipped.
    std::weak_ptr<UIResponder> weakSelf = weak_from_this();
    UIView::animateWithDuration(
        kSlideSeconds,
        [this] {
            CGRect frame = this->frame();
            // Moves the whole panel down, and its subviews go with it.
            frame.origin.y = screenSize().height;
            setFrame(frame);
        },
        [weakSelf](bool) {
            if (auto self = std::dynamic_pointer_cast<UIView>(weakSelf.lock()))
                self->setHidden(true);
        });
    // Called without waiting for the completion block, so the delegate must not take it as a sign
    // that the slide is over.
    if (auto owner = m_delegate.lock())
        owner->didViewRemoved();
}
