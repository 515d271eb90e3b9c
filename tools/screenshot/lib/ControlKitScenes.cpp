/*
 * Stages the app's own controls and alerts: segmented controls, sliders, text views, rolling
 * digits and the self-drawn alerts. Builders whose widget animates end with SceneRenderer::runFor,
 * which moves the scene on to the moment the picture should show; text views and the popup stand
 * still and need no such run. A widget is configured before the call that starts it, as limits,
 * digits and images are taken up at that point. The alert builders go through showOnWindow first.
 */
#include "ControlKitScenes.h"
#include "SceneRenderer.h"

#include "ui/Common/Alert/VLCountDownAlertView.h"
#include "ui/Common/Alert/VLCustomAlertView.h"
#include "ui/Common/Alert/VLPopupView.h"
#include "ui/Common/Category/RectFunctions.h"
#include "ui/Common/Controls/StreamingProgressBar.h"
#include "ui/Common/Controls/TbqScrollNumView.h"
#include "ui/Common/Controls/VLLabelEdgeInsets.h"
#include "ui/Common/Controls/VLSegmentedControl.h"
#include "ui/Common/Controls/VLSlider.h"
#include "ui/Common/Controls/VLTextView.h"

#include "base/Tools/GlobalFunctions.h"
#include "base/VLColorConfig.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIWindow.h"

namespace {

// One dark tone for the bars behind the segmented controls and for the backdrop of the slider,
// digit and alert scenes.
UIColor barColor() {
    return RGBColor(40, 30, 56);
}

// Makes the label but does not add it; the caller puts it into the window.
std::shared_ptr<UILabel> caption(CGRect frame, const std::string& text) {
    auto label = std::make_shared<UILabel>(frame);
    label->setFont(UIFont::systemFontOfSize(12));
    label->setTextColor(UIColor::darkGrayColor());
    label->setText(text);
    return label;
}

void buildSegments(UIWindow& window) {
    const double width = window.bounds().size.width;
    // Puts a control on a dark bar of its own. The control becomes a child of the bar, so its
    // frame counts from the bar's corner and not from the window's: a control at y 0 on the second
    // bar stands at 130.
    auto addOnBar = [&](double y, double height, const std::shared_ptr<VLSegmentedControl>& control) {
        auto bar = std::make_shared<UIView>(CGRectMake(0, y, width, height));
        bar->setBackgroundColor(barColor());
        window.addSubview(bar);
        bar->addSubview(control);
    };
    window.addSubview(caption(CGRectMake(10, 30, width - 20, 20), "样式 0：平台外观"));
    auto plain = std::make_shared<VLSegmentedControl>(CGRectMake(0.15 * width, 7, width, 44),
                                                      std::vector<std::string>{"私聊", "通知", "家族"}, 0);
    plain->setSelectedSegmentIndex(0);
    addOnBar(50, 44, plain);

    window.addSubview(caption(CGRectMake(10, 110, width - 20, 20), "样式 1：滑动红条"));
    auto sliding = std::make_shared<VLSegmentedControl>(CGRectMake(0, 0, width, 40),
                                                        std::vector<std::string>{"日榜", "周榜", "月榜"}, 1);
    sliding->setSelectedSegmentIndex(1);
    addOnBar(130, 40, sliding);

    window.addSubview(caption(CGRectMake(10, 190, width - 20, 20), "样式 2：第三项带箭头"));
    // Five items in style 2, with the third one selected because that is the item with the arrow.
    auto arrow = std::make_shared<VLSegmentedControl>(
        CGRectMake(0, 0, width, 40), std::vector<std::string>{"全部", "成员", "作品", "动态", "排行"}, 2);
    arrow->setSelectedSegmentIndex(2);
    addOnBar(210, 40, arrow);

    window.addSubview(caption(CGRectMake(10, 270, width - 20, 20), "样式 3：标签页与提示点"));
    // Goes straight into the window without a bar, hence the y of 290 in its own frame. The tip is
    // put on the third tab while the first is selected, so both marks can be seen apart.
    auto tabs = std::make_shared<VLSegmentedControl>(
        CGRectMake(0, 290, width, 44), std::vector<std::string>{"聊天", "观众", "麦序", "礼物"}, 3);
    tabs->setSelectedSegmentIndex(0);
    tabs->showTipViewAtIndex(2);
    window.addSubview(tabs);
    // Lets the movement set off by the selections run before the picture is taken.
    SceneRenderer::runFor(0.6);
}

void buildSliders(UIWindow& window) {
    const double width = window.bounds().size.width;
    window.setBackgroundColor(barColor());
    auto percent = std::make_shared<VLSlider>(CGRectMake(40, 120, width - 80, 30));
    auto offset = std::make_shared<VLSlider>(CGRectMake(40, 220, width - 80, 30));
    // Turns the second slider into the kind whose tip shows an offset; the first keeps the percent
    // tip.
    offset->setNewSliderTumb();
    const double values[] = {0.62, 0.3};
    int i = 0;
    for (const auto& slider : {percent, offset}) {
        window.addSubview(slider);
        slider->setValue(values[i++]);
        // Laid out now, so the thumb stands at its value before the touch below makes the tip
        // appear.
        slider->layoutIfNeeded();
        // As a finger on the thumb: the tip fades in and shows the value.
        slider->sendActionsForControlEvents(UIControlEventTouchDown | UIControlEventValueChanged);
    }

    auto bar = std::make_shared<StreamingProgressBar>(CGRectMake(20, 340, width - 40, 30));
    // Clear images hide the slider's own two tracks. What is seen instead are the three layers set
    // below: background, progress and value.
    auto clear = ImageFromColor(UIColor::clearColor(), CGRectMake(0, 0, 11, 6));
    bar->setMaximumTrackImage(clear, UIControlStateNormal);
    bar->setMinimumTrackImage(clear, UIControlStateNormal);
    bar->setThumbImage(ImageFromColor(VLColorConfig::colorWithSystemHotRed(), CGRectMake(0, 0, 44, 18)),
                       UIControlStateNormal);
    // Half of the thumb's height of 18, which makes its ends round. The corners are cut off the
    // image because the view clips.
    bar->thumbView()->layer()->setCornerRadius(9);
    bar->thumbView()->setClipsToBounds(true);
    bar->setProgressBackgroundImage(ImageFromColor(UIColor::colorWithWhite(1, 0.25), CGRectMake(0, 0, 11, 6)),
                                    5, 2);
    bar->setProgressImage(ImageFromColor(UIColor::colorWithWhite(1, 0.55), CGRectMake(0, 0, 11, 6)), 5, 2);
    bar->setValueImage(ImageFromColor(VLColorConfig::colorWithSystemHotRed(), CGRectMake(0, 0, 11, 6)), 5, 2);
    window.addSubview(bar);
    // The progress lies ahead of the value so that no layer hides another: red up to 35 %, the
    // lighter white up to 70 %, the faint background after that.
    bar->setProgress(0.7f);
    bar->setValue(0.35f);
    // Thumb and layers get their places before the value label is shown. The label's text is a
    // fixed one and is not worked out from the value.
    bar->layoutIfNeeded();
    bar->showValueLabel();
    bar->valueLabel()->setTextColor(UIColor::whiteColor());
    bar->setValueLabelText("01:24");
    SceneRenderer::runFor(1.1);
}

void buildTextViews(UIWindow& window) {
    const double width = window.bounds().size.width;
    window.setBackgroundColor(RGBColor(239, 239, 244));
    auto empty = std::make_shared<VLTextView>(CGRectMake(15, 80, width - 30, 100));
    empty->setBackgroundColor(UIColor::whiteColor());
    empty->setFont(UIFont::systemFontOfSize(14));
    empty->setPlaceholder("请输入房间公告，最多100字");
    // The view stays empty, so it shows the placeholder and a counter for the full limit.
    empty->setCharNumLimits(100);
    window.addSubview(empty);

    auto filled = std::make_shared<VLTextView>(CGRectMake(15, 200, width - 30, 100));
    filled->setBackgroundColor(UIColor::whiteColor());
    filled->setFont(UIFont::systemFontOfSize(14));
    filled->setPlaceholder("家族简介");
    // The limit must be set before the text, so that the text is cut as it goes in. The text has
    // 38 characters with the line break; the first 30 end at the full stop after 报到, and the eight
    // of the last sentence fall away.
    filled->setCharNumLimits(30);
    filled->setText("欢迎来到我们的家族！每晚八点\n一起唱歌，新人请先在群里报到。多余的字会被截掉");
    window.addSubview(filled);

    // Insets of 5 above and below and 10 at the sides, in the order top, left, bottom, right; the
    // white background makes the margin around the text visible.
    auto inset =
        std::make_shared<VLLabelEdgeInsets>(CGRectMake(15, 330, width - 30, 30), UIEdgeInsets{5, 10, 5, 10});
    inset->setBackgroundColor(UIColor::whiteColor());
    inset->setFont(UIFont::systemFontOfSize(14));
    inset->setText("家族号 10086 · 留白的标签");
    window.addSubview(inset);
}

void buildRollingDigits(UIWindow& window) {
    const double width = window.bounds().size.width;
    window.setBackgroundColor(barColor());
    auto score = std::make_shared<TbqScrollNumView>(CGRectMake((width - 200) / 2, 150, 200, 64));
    // Four places for a number of three digits, so the scene also shows how a spare place in front
    // looks.
    score->setNumberSize(4);
    score->setSplitSpaceWidth(6);
    score->setDigitFont(UIFont::boldSystemFontOfSize(36));
    score->setDigitColor(UIColor::whiteColor());
    auto tile = std::make_shared<UIView>(CGRectMake(0, 0, 10, 10));
    tile->setBackgroundColor(VLColorConfig::colorWithSystemHotRed());
    tile->layer()->setCornerRadius(6);
    score->setDigitBackgroundView(tile);
    window.addSubview(score);
    // Closes the configuration. Size, spacing, font, colour and tile must be set before it, and
    // the number after it.
    score->didConfigFinish();
    // The roll takes 1.0 s and the run below stops after 0.5, so the digits are caught between two
    // values.
    score->setNumber(728, 1, 1.0);
    SceneRenderer::runFor(0.5);
}

// The alerts below are shown without being told a window, so this one is made visible and key
// beforehand.
void showOnWindow(UIWindow& window) {
    window.setBackgroundColor(barColor());
    window.makeKeyAndVisible();
}

void buildCountDown(UIWindow& window) {
    showOnWindow(window);
    // The message needs its %d, where the seconds left are put in. No pointer to the alert is kept
    // here, so it lives on through whatever holds it while it is shown. With 10 s to go and 3 s
    // run, about 7 remain in the picture.
    std::make_shared<VLCountDownAlertView>()->showWithTimeInterval(
        10, "亲，该轮到你上麦了，请在%d秒内去演唱，否则就要重新排麦了", nullptr);
    SceneRenderer::runFor(3);
}

void buildCustomAlert(UIWindow& window) {
    showOnWindow(window);
    auto alert =
        std::make_shared<VLCustomAlertView>("退出家族", "确定要退出这个家族吗？退出后将不再收到家族的消息。",
                                            std::vector<std::string>{"取消", "退出"}, nullptr);
    alert->show();
    // Long enough for the alert to come in before the picture is taken.
    SceneRenderer::runFor(0.3);
}

void buildPopup(UIWindow& window) {
    showOnWindow(window);
    // Shown as doModal shows it, without waiting for an answer.
    window.addSubview(
        std::make_shared<VLPopupView>("网络不稳定，是否继续上传？", "继续", std::string("取消")));
}

} // namespace

// The builders are plain functions that fit a scene as they are. A new one has to leave its widget
// in the state to be pictured when it returns, running the clock itself if something moves.
std::vector<ScreenshotScenes::Scene> controlKitScenes() {
    return {
        {"segments", "segmented styles 0 to 3: platform look, sliding bar, arrow, tabs with a tip",
         buildSegments},
        {"sliders", "sliders with their tips shown, as percent and as offset; the seek bar with three layers",
         buildSliders},
        {"text-views", "text views: placeholder with counter, a cut text at its limit; the inset label",
         buildTextViews},
        {"rolling-digits", "score digits half-way through a roll from 0 to 728", buildRollingDigits},
        {"alert-countdown", "the microphone count-down three seconds in", buildCountDown},
        {"alert-custom", "the self-drawn alert with two buttons", buildCustomAlert},
        {"popup", "the message panel with OK and cancel", buildPopup},
    };
}
