/*
 * Builds the screen where the user picks a payment method for one amount in yuan, then takes the
 * chosen method through the pay server. viewDidLoad lays out the buttons, and a tap runs
 * payBtnClick, which maps the button to a type for payWithPlatformType. That asks for a customer
 * id, puts it in the pay URL and hands the URL to openPayPage or fetchAlipayOrder. The amount must
 * be set before a tap, since it is read at that moment and starts at 0.
 */
#include "ui/gifts/VLQudaoRechargeViewController.h"

#include "app/Web/VLWebViewController.h"
#include "base/ServiceProfile.h"
#include "base/Tools/GlobalFunctions.h"
#include "base/Tools/VLLog.h"
#include "base/account/LoginManager.h"
#include "base/alert/VLAlertView.h"
#include "base/category/UIImage+Extended.h"
#include "http/VLHTTPFactory.h"
#include "http/urlutil/VLUrlUtilFactory.h"
#include "platform/graphics/UIImage.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "ui/gifts/VLAlipayOrder.h"
#include "ui/gifts/VLRechargePacks.h"

namespace {

constexpr double kHeaderHeight = 30;
constexpr double kAlipayPanelHeight = 74;
constexpr double kCardPanelHeight = 148;
constexpr double kPanelGap = 15;

std::shared_ptr<UIView> whitePanel(double top, double height) {
    auto panel = std::make_shared<UIView>(CGRectMake(0, top, screenWidth(), height));
    panel->setBackgroundColor(UIColor::whiteColor());
    return panel;
}

// Font, line limit and text go in before sizeThatFits, because the measured size depends on them.
// The width offered leaves x free on both sides, e.g. 280 on a screen 320 wide with x = 20, and
// buildTips uses the resulting height to place the next label.
std::shared_ptr<UILabel> tipLabel(const std::string& text, double fontSize, double x, double top) {
    auto label = std::make_shared<UILabel>(CGRectZero);
    label->setFont(UIFont::systemFontOfSize(fontSize));
    label->setNumberOfLines(0);
    label->setText(text);
    const CGSize size = label->sizeThatFits(CGSizeMake(screenWidth() - 2 * x, 0));
    label->setFrame(CGRectMake(x, top, size.width, size.height));
    return label;
}

} // namespace

VLQudaoRechargeViewController::VLQudaoRechargeViewController() = default;

void VLQudaoRechargeViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setNavBarTitle("选择支付方式");
    addBackBottomBtn();
    view()->setBackgroundColor(HexColor(0xF2F2F2));
    // shared_from_this needs an owner, so the controller must already be held by a shared_ptr when
    // its view loads.
    VLAlixPayService::setDelegate(
        std::static_pointer_cast<VLQudaoRechargeViewController>(shared_from_this()));

    auto header = std::make_shared<UILabel>(CGRectMake(0, kNavBarHeight, screenWidth(), kHeaderHeight));
    header->setText("请选择充值方式:");
    header->setFont(UIFont::systemFontOfSize(15));
    header->setTextAlignment(NSTextAlignment::Left);
    view()->addSubview(header);

    const double alipayTop = kNavBarHeight + kHeaderHeight;
    auto alipayPanel = whitePanel(alipayTop, kAlipayPanelHeight);
    m_alipayBtn = makeMethodButton("alipay_btn");
    const CGSize alipaySize = m_alipayBtn->frame().size;
    m_alipayBtn->setFrame(CGRectMake((screenWidth() - alipaySize.width) / 2,
                                     (kAlipayPanelHeight - alipaySize.height) / 2, alipaySize.width,
                                     alipaySize.height));
    alipayPanel->addSubview(m_alipayBtn);
    view()->addSubview(alipayPanel);

    const double cardTop = alipayTop + kAlipayPanelHeight + kPanelGap;
    auto cardPanel = whitePanel(cardTop, kCardPanelHeight);
    m_yeepayDebitCardBtn = makeMethodButton("yeepay_debit_card_btn");
    const CGSize debit = m_yeepayDebitCardBtn->frame().size;
    const double cardX = (screenWidth() - debit.width) / 2;
    m_yeepayDebitCardBtn->setFrame(CGRectMake(cardX, 11, debit.width, debit.height));
    cardPanel->addSubview(m_yeepayDebitCardBtn);
    auto separator =
        std::make_shared<UIView>(CGRectMake(cardX, kCardPanelHeight / 2, screenWidth() - cardX, 1));
    separator->setBackgroundColor(HexColor(0xF2F2F2));
    cardPanel->addSubview(separator);
    m_yeepayCreditCardBtn = makeMethodButton("yeepay_credit_card_btn");
    // The debit card's size is used for both, so the buttons line up whatever the second picture
    // measures. With a height of 52 the first spans 11 to 63 and this one 85 to 137, which leaves
    // 11 on either side of the separator at 74 and at the panel's edges.
    m_yeepayCreditCardBtn->setFrame(CGRectMake(cardX, 11 + debit.height + 22, debit.width, debit.height));
    cardPanel->addSubview(m_yeepayCreditCardBtn);
    view()->addSubview(cardPanel);

    buildTips(cardTop + kCardPanelHeight + 20);
}

// A missing picture falls back to 280 by 52, so the button keeps an area that can be tapped. The
// frame starts at 0, 0 and the caller must move it into place.
std::shared_ptr<UIButton> VLQudaoRechargeViewController::makeMethodButton(const char* picture) {
    auto image = imageFromCacheWithName(picture);
    const CGSize size = image ? image->size() : CGSizeMake(280, 52);
    auto button = UIButton::buttonWithType(UIButtonType::Custom);
    button->setFrame(CGRectMake(0, 0, size.width, size.height));
    button->setBackgroundImage(image, UIControlStateNormal);
    button->addTarget(
        this, [this](UIControl& sender, UIEvent*) { payBtnClick(static_cast<UIButton&>(sender)); },
        UIControlEventTouchUpInside);
    return button;
}

// Stacks the labels downwards: each starts below the measured bottom of the one before, so a tip
// that wraps onto more lines pushes the next one down instead of overlapping it.
void VLQudaoRechargeViewController::buildTips(double top) {
    auto title = tipLabel("温馨提示", 15, 20, top);
    title->setTextColor(HexColor(0x484848));
    view()->addSubview(title);
    auto first = tipLabel("1、充值1元人民币获得100韵币", 12, 20,
                          title->frame().origin.y + title->frame().size.height + 10);
    view()->addSubview(first);
    const std::string qq = ServiceProfile::current()->constant("customer_service_qq");
    auto second = tipLabel("2、充值过程中如遇到问题请联系客服\n     (QQ：" + qq + ")", 12, 20,
                           first->frame().origin.y + first->frame().size.height + 8);
    view()->addSubview(second);
}

// Tells the buttons apart by address, so a sender that is none of the three starts nothing.
void VLQudaoRechargeViewController::payBtnClick(UIButton& sender) {
    if (&sender == m_alipayBtn.get())
        payWithPlatformType(kAlipay);
    else if (&sender == m_yeepayDebitCardBtn.get())
        payWithPlatformType(kYeepayDebitCard);
    else if (&sender == m_yeepayCreditCardBtn.get())
        payWithPlatformType(kYeepayCreditCard);
}

void VLQudaoRechargeViewController::payWithPlatformType(int64_t type) {
    const auto& login = LoginManager::defaultManager();
    const std::string uid = login.getUID();
    const std::string sid = login.getSID();
    const int64_t yuan = m_rechargeRMBNumber;
    // A pack of 6 yuan gives 6 * 100 = 600 coins here.
    const int64_t coins = yuan * VLRechargePacks::kChannelCoinsPerYuan;
    VLAlertView::shareAlertView().showLoadingPageInView(view());
    const auto& urls = VLUrlUtilFactory::defaultRechargeUrlUtil();
    // The reply handler holds the screen weakly and the amounts and ids by value: a reply after
    // the screen has gone is dropped, and the second URL carries the same sums as the first even
    // if the amount was changed meanwhile.
    std::weak_ptr<VLQudaoRechargeViewController> weak =
        std::static_pointer_cast<VLQudaoRechargeViewController>(shared_from_this());
    VLHTTPFactory::defaultOtherModel().fetchJsonDataWithURL(
        urls.buildGetCustomerIDURLString(uid, sid, coins, yuan, type), kCustomerIdKind,
        [weak, type, yuan, coins, uid, sid](const std::optional<nlohmann::json>& reply) {
            auto self = weak.lock();
            if (!self)
                return;
            const std::string customerId = reply ? VLHTTPBaseModel::stringOf(*reply, "msg") : std::string();
            // The amounts go in as yuan, coins, while the first URL took coins, yuan; both are
            // int64_t, so the compiler would not notice a swap.
            const std::string url = VLUrlUtilFactory::defaultRechargeUrlUtil().buildPayForZuvoURLString(
                yuan, coins, type, customerId, uid, sid, LoginManager::defaultManager().getUserName());
            if (type == kAlipay)
                self->fetchAlipayOrder(url);
            else
                self->openPayPage(url);
        },
        [](const NSErrorPtr&) {
            VLLOG("获取customid错误.");
            VLAlertView::shareAlertView().hideLoadingPage();
        });
}

void VLQudaoRechargeViewController::openPayPage(const std::string& url) {
    VLAlertView::shareAlertView().hideLoadingPage();
    auto web = VLWebViewController::initWithUrl(url);
    web->addBackBottomBtn();
    if (auto navigation = navigationController())
        navigation->pushViewController(web, true);
}

// The handlers capture nothing, as they only decode, log and hide the shared loading page, so they
// do not depend on this screen still being there.
void VLQudaoRechargeViewController::fetchAlipayOrder(const std::string& url) {
    VLHTTPFactory::defaultOtherModel().fetchStringDataUsePostWithURL(
        url,
        [](const std::string& reply) {
            const VLAlipayOrder decoded = VLAlipayOrder::decode(reply);
            VLLOG("%@", decoded.text);
            if (!decoded.order)
                VLLOG("数据返回异常，无法解析");
            VLAlertView::shareAlertView().hideLoadingPage();
        },
        [](const NSErrorPtr&) { VLAlertView::shareAlertView().hideLoadingPage(); });
}

void VLQudaoRechargeViewController::backBtnItemClick() {
    LoginManager::defaultManager().fetchRemainQCValue();
    BaseViewController::backBtnItemClick();
}
