#include "ui/gifts/VLGiftMoneyView.h"

#include "base/Tools/GlobalFunctions.h"
#include "base/VLConfig.h"
#include "base/alert/VLAlertView.h"
#include "base/category/UIImage+Extended.h"
#include "http/VLHTTPOtherModel.h"
#include "platform/foundation/FormatString.h"
#include "platform/graphics/UIImage.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITapGestureRecognizer.h"

namespace {

constexpr unsigned kDimColor = 0x151012;
constexpr unsigned kCoinColor = 0xCC2626;

} // namespace

void VLGiftMoneyView::appearInView(const std::shared_ptr<UIView>& view, bool animated) {
    appearInView(view, animated, nullptr);
}

void VLGiftMoneyView::appearInView(const std::shared_ptr<UIView>& view, bool, std::function<void()> success) {
    if (!VLConfig::isHappyNewYear())
        return;
    VLAlertView::showLoadingHUD(std::string(kLoadingText));
    VLHTTPOtherModel::defaultModel().fetchRedEnvelopes(
        [view, success](const std::optional<nlohmann::json>& reply) {
            int64_t amount = reply ? VLHTTPBaseModel::integerOf(*reply, "msg", -1) : -1;
            if (amount < 0) {
                VLAlertView::showErrorHUD(kNoneLeftText);
            } else {
                VLAlertView::dismiss();
                showAmount(view, amount);
            }
            if (success)
                success();
        },
        [](const NSErrorPtr&) { VLAlertView::dismiss(); });
}

void VLGiftMoneyView::showAmount(const std::shared_ptr<UIView>& view, int64_t amount) {
    if (!view)
        return;
    CGSize screen = UIScreen::mainScreen().bounds().size;
    auto overlay = std::make_shared<VLGiftMoneyView>(CGRectMake(0, 0, screen.width, screen.height));
    CGRect bounds = view->bounds();
    overlay->setCenter(CGPointMake(bounds.size.width / 2, bounds.size.height / 2));
    overlay->m_coinLabel->setText(platform::FormatString("%ld", static_cast<long>(amount)));
    std::weak_ptr<UIView> weak = overlay;
    overlay->addGestureRecognizer(std::make_shared<UITapGestureRecognizer>([weak](UIGestureRecognizer&) {
        if (auto shown = weak.lock())
            shown->removeFromSuperview();
    }));
    view->addSubview(overlay);
}

VLGiftMoneyView::VLGiftMoneyView(CGRect frame) : UIView(frame) {
    setBackgroundColor(UIColor::clearColor());
    m_backgroundView = std::make_shared<UIView>(bounds());
    m_backgroundView->setBackgroundColor(HexColorWithAlpha(kDimColor, 153));
    addSubview(m_backgroundView);

    auto picture = imageFromCacheWithName("gift_money_bg");
    CGSize size = picture ? picture->size() : CGSizeMake(260, 320);
    CGPoint middle = CGPointMake(frame.size.width / 2, frame.size.height / 2);
    m_backgroundImageView = std::make_shared<UIImageView>(
        CGRectMake(middle.x - size.width / 2, middle.y - size.height / 2, size.width, size.height));
    m_backgroundImageView->setImage(picture);
    if (!picture)
        m_backgroundImageView->setBackgroundColor(HexColor(kCoinColor));
    addSubview(m_backgroundImageView);

    m_coinLabel = std::make_shared<UILabel>(CGRectMake(middle.x - 50, middle.y - 26.5, 100, 53));
    m_coinLabel->setFont(UIFont::systemFontOfSize(15));
    m_coinLabel->setTextColor(picture ? HexColor(kCoinColor) : UIColor::whiteColor());
    m_coinLabel->setTextAlignment(NSTextAlignment::Center);
    m_coinLabel->setText("0");
    addSubview(m_coinLabel);
}
