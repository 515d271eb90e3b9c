/*
 * Shows one received message in a scrolling view and leads from its sender to that person's home
 * page. Loading the view reads the message record once, measures the text and sizes the bubble and
 * the scroll content from that measurement. Taps on picture and name share one helper, which ends
 * in gotoHomePage.
 */
#include "ui/family/VLFamilyGroupMessageViewController.h"

#include "app/neighbours/IPersonHomePageViewController.h"
#include "app/neighbours/VLNeighbours.h"
#include "base/Tools/GlobalFunctions.h"
#include "base/VLColorConfig.h"
#include "base/model/MessageInfo.h"
#include "platform/graphics/UIFont.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "ui/Common/Views/VLWebImageView.h"

#include <algorithm>

namespace {

constexpr double kBottomBar = 44;
constexpr double kBubbleMargin = 10;

} // namespace

// A null message is replaced by an empty record, so the other methods can dereference
// m_messageInfo without testing it.
VLFamilyGroupMessageViewController::VLFamilyGroupMessageViewController(
    std::shared_ptr<MessageInfo> messageInfo)
    : m_messageInfo(messageInfo ? std::move(messageInfo) : std::make_shared<MessageInfo>()) {}

void VLFamilyGroupMessageViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setNavBarTitle("群发消息");
    addBackBottomBtn();
    const CGRect bounds = view()->bounds();
    const double width = bounds.size.width;
    m_scrollView = std::make_shared<UIScrollView>(
        CGRectMake(0, kNavBarHeight, width, bounds.size.height - kBottomBar - kNavBarHeight));
    view()->addSubview(m_scrollView);

    m_headImageView = std::make_shared<VLWebImageView>(CGRectMake(20, 10, 40, 40));
    // Half of the 40 point side makes the picture a circle; clipping is what cuts the image to
    // that shape.
    m_headImageView->layer()->setCornerRadius(20);
    m_headImageView->layer()->setBorderColor(UIColor::whiteColor());
    m_headImageView->layer()->setBorderWidth(1);
    m_headImageView->setClipsToBounds(true);
    m_headImageView->sd_setImageWithURL(m_messageInfo->avatarUrl.value_or(""));
    addTapOpeningHomePage(*m_headImageView);
    m_scrollView->addSubview(m_headImageView);

    m_userNameLabel = std::make_shared<UILabel>(CGRectMake(70, 10, width - 80, 40));
    m_userNameLabel->setText(m_messageInfo->nickname.value_or(""));
    m_userNameLabel->setFont(UIFont::systemFontOfSize(15));
    m_userNameLabel->setTextColor(HexColor(0xF97157));
    addTapOpeningHomePage(*m_userNameLabel);
    m_scrollView->addSubview(m_userNameLabel);

    m_messageLabel = std::make_shared<UILabel>();
    m_messageLabel->setText(m_messageInfo->content.value_or(""));
    m_messageLabel->setFont(UIFont::systemFontOfSize(13));
    m_messageLabel->setNumberOfLines(0);
    // The huge height leaves only the width as a limit, so the text wraps and reports its full
    // height. With a view 320 wide and a fitted height of 50, the label starts at y 70, the bubble
    // is 280 by 70, and the content ends at 130.
    const CGSize fitted = m_messageLabel->sizeThatFits(CGSizeMake(width - 60, 1e6));
    m_messageLabel->setFrame(
        CGRectMake(25, 60 + kBubbleMargin, std::min(fitted.width, width - 60), fitted.height));

    m_bubbleView =
        std::make_shared<UIView>(CGRectMake(20, 60, width - 40, fitted.height + 2 * kBubbleMargin));
    m_bubbleView->setBackgroundColor(VLColorConfig::colorWithNormalWhite());
    // The bubble goes in before the label, otherwise its white background would cover the text.
    m_scrollView->addSubview(m_bubbleView);
    m_scrollView->addSubview(m_messageLabel);
    m_scrollView->setContentSize(CGSizeMake(width, CGRectGetMaxY(m_bubbleView->frame())));
}

void VLFamilyGroupMessageViewController::addTapOpeningHomePage(UIView& view) {
    // Held weakly because the view owns the recognizer and the recognizer owns the closure; a
    // strong pointer would keep the screen alive in a cycle. shared_from_this also needs an
    // existing shared_ptr owner, so this cannot run from the constructor.
    std::weak_ptr<VLFamilyGroupMessageViewController> weak =
        std::static_pointer_cast<VLFamilyGroupMessageViewController>(shared_from_this());
    // Labels and image views ignore touches by default, so without this the tap would never
    // arrive.
    view.setUserInteractionEnabled(true);
    view.addGestureRecognizer(std::make_shared<UITapGestureRecognizer>([weak](UIGestureRecognizer&) {
        if (auto screen = weak.lock())
            screen->gotoHomePage();
    }));
}

void VLFamilyGroupMessageViewController::gotoHomePage() {
    // The data is requested before the push. A controller that lacks the interface is still
    // pushed, only without loading, and a null one is not pushed at all.
    auto home = VLNeighbours::shared().makePersonHomePageViewController();
    if (auto page = std::dynamic_pointer_cast<IPersonHomePageViewController>(home))
        page->loadDataWithUID(m_messageInfo->uid.value_or(""), m_messageInfo->nickname);
    if (auto navigation = navigationController(); navigation && home)
        navigation->pushViewController(home, true);
}
