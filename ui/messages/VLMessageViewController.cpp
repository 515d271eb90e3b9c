#include "ui/messages/VLMessageViewController.h"

#include "app/VLShellNotifications.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/graphics/UIImage.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationBar.h"
#include "platform/ui/UINavigationController.h"
#include "ui/Common/Controls/VLSegmentedControl.h"
#include "ui/Common/Views/VLMessageTipView.h"
#include "ui/messages/VLChatManager.h"
#include "ui/messages/VLMessageListViewController.h"
#include "ui/messages/VLMessageManagerFactory.h"
#include "ui/messages/VLMessageTableViewCell.h"
#include "ui/messages/VLOtherMessageManager.h"

#include <algorithm>
#include <climits>

namespace {

constexpr double kSegmentDrop = 10;
constexpr double kTipRise = 7;

enum Segment : long { kChatSegment = 0, kNoticeSegment = 1, kFamilySegment = 2 };

struct NoticeRow {
    const char* image;
    const char* title;
    int32_t kind;
};

// The notice kinds in their rows; level-ups have none.
constexpr NoticeRow kRows[] = {
    {"message_star", "关注", VLOtherMessageKindFollow},
    {"message_comment", "评论", VLOtherMessageKindComment},
    {"message_gift", "礼物", VLOtherMessageKindGift},
    {"message_forward", "分享", VLOtherMessageKindShare},
    {"message_system", "系统消息", VLOtherMessageKindSystem},
};

int32_t clampCount(int64_t count) {
    return static_cast<int32_t>(std::clamp<int64_t>(count, INT32_MIN, INT32_MAX));
}

} // namespace

VLMessageViewController::~VLMessageViewController() {
    NSNotificationCenter::defaultCenter().removeObserver(this);
}

void VLMessageViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    addBackBottomBtn();
    initTableView();
    initTitleBtton();
    NSNotificationCenter::defaultCenter().addObserver(this, VLShellNotifications::kRecvMessage,
                                                      [this](const NSNotification&) { reloadMessage(); });
}

void VLMessageViewController::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    updateUnReadMessageCount();
}

void VLMessageViewController::initTableView() {
    m_tableView = std::make_shared<UITableView>(
        CGRectMake(0, kNavBarHeight, UIScreen::mainScreen().bounds().size.width,
                   view()->bounds().size.height - kNavBarHeight - kBottomBarHeight));
    auto self = std::dynamic_pointer_cast<VLMessageViewController>(shared_from_this());
    m_tableView->setDataSource(std::static_pointer_cast<UITableViewDataSource>(self));
    m_tableView->setTableDelegate(std::static_pointer_cast<UITableViewDelegate>(self));
    m_tableView->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
    m_tableView->registerClass(kCellIdentifier, [](const std::string& identifier) {
        auto cell = std::make_shared<VLMessageTableViewCell>(UITableViewCellStyle::Default, identifier);
        cell->setSeparatorLineHidden(false);
        return cell;
    });
    view()->addSubview(m_tableView);
}

void VLMessageViewController::initTitleBtton() {
    m_segmentedControl =
        std::make_shared<VLSegmentedControl>(CGRectZero, std::vector<std::string>{"私聊", "通知", "家族"}, 0);
    const CGPoint barCenter = navBar()->center();
    m_segmentedControl->setCenter(CGPointMake(barCenter.x, barCenter.y + kSegmentDrop));
    m_segmentedControl->setSelectedSegmentIndex(kChatSegment);
    m_segmentedControl->addTarget(
        this, [this](UIControl&, UIEvent*) { segmentAction(*m_segmentedControl); },
        UIControlEventValueChanged);
    navBar()->addSubview(m_segmentedControl);
    view()->bringSubviewToFront(navBar().get());

    segmentAction(*m_segmentedControl);

    // One badge at the right end of each third of the switch.
    const CGRect frame = m_segmentedControl->frame();
    const double third = frame.size.width / 3;
    const double top = frame.origin.y - kTipRise;
    m_chatTipView = makeTipView(frame.origin.x + third, top);
    m_notiTipView = makeTipView(frame.origin.x + 2 * third, top);
    m_familyTipView = makeTipView(frame.origin.x + frame.size.width, top);
}

std::shared_ptr<VLMessageTipView> VLMessageViewController::makeTipView(double right, double top) {
    auto tip = std::make_shared<VLMessageTipView>(CGRectMake(right - kTipSide, top, kTipSide, kTipSide));
    tip->layer()->setBorderColor(UIColor::whiteColor());
    tip->layer()->setBorderWidth(1);
    tip->layer()->setCornerRadius(kTipSide / 2);
    tip->setCount(0);
    navBar()->addSubview(tip);
    return tip;
}

std::shared_ptr<VLMessageListViewController>& VLMessageViewController::embeddedList(int32_t kind) {
    auto& list = kind == 0 ? m_chatMessageViewController : m_familyMessageViewController;
    if (!list) {
        list = std::make_shared<VLMessageListViewController>();
        list->setMessageType(kind);
        addChildViewController(list);
    }
    return list;
}

// A list shown or hidden while this screen is on view appears or disappears
// itself, as an embedded screen does: its table reloads and shows its empty
// view. Lists shown before this screen appears appear with it.
void VLMessageViewController::showEmbedded(const std::shared_ptr<VLMessageListViewController>& list) {
    const bool onView = isAppearing();
    if (onView)
        list->beginAppearanceTransition(true, false);
    view()->addSubview(list->view());
    // The switch stays on top of the list's own title bar.
    view()->bringSubviewToFront(navBar().get());
    if (onView)
        list->endAppearanceTransition();
}

void VLMessageViewController::segmentAction(VLSegmentedControl& control) {
    for (const auto& list : {m_chatMessageViewController, m_familyMessageViewController})
        if (list && list->isViewLoaded() && list->view()->superview()) {
            list->beginAppearanceTransition(false, false);
            list->view()->removeFromSuperview();
            list->endAppearanceTransition();
        }
    switch (control.selectedSegmentIndex()) {
    case kChatSegment:
        showEmbedded(embeddedList(0));
        break;
    case kFamilySegment:
        showEmbedded(embeddedList(VLOtherMessageKindFamily));
        break;
    default:
        // The notice table lies under the lists.
        break;
    }
}

void VLMessageViewController::updateUnReadMessageCount() {
    auto notices = VLMessageManagerFactory::getOtherMessageManager();
    m_notiTipView->setCount(notices->getNotiNoticeCount());
    m_chatTipView->setCount(VLMessageManagerFactory::getChatManager()->getUnreadChatMessageCount());
    m_familyTipView->setCount(clampCount(notices->familyCnt()));
    m_tableView->reloadData();
}

void VLMessageViewController::reloadMessage() {
    updateUnReadMessageCount();
}

int32_t VLMessageViewController::kindOfRow(long row) {
    return row >= 0 && row < kRowCount ? kRows[row].kind : 0;
}

long VLMessageViewController::numberOfRowsInSection(UITableView&, long) {
    return kRowCount;
}

std::shared_ptr<UITableViewCell> VLMessageViewController::cellForRowAtIndexPath(UITableView& table,
                                                                                NSIndexPath path) {
    auto cell = std::static_pointer_cast<VLMessageTableViewCell>(
        table.dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (path.row < 0 || path.row >= kRowCount)
        return cell;
    const NoticeRow& row = kRows[path.row];
    cell->iconImageView()->setImage(UIImage::imageNamed(row.image));
    cell->messageTitleLabel()->setText(row.title);
    cell->setTipCount(VLMessageManagerFactory::getOtherMessageManager()->getUnreadCount(row.kind));
    cell->setAccessoryType(UITableViewCellAccessoryType::DisclosureIndicator);
    return cell;
}

void VLMessageViewController::didSelectRowAtIndexPath(UITableView& table, NSIndexPath path) {
    table.deselectRowAtIndexPath(path, true);
    if (path.row < 0 || path.row >= kRowCount)
        return;
    auto list = std::make_shared<VLMessageListViewController>();
    list->setMessageType(kRows[path.row].kind);
    if (auto* nav = navigationController())
        nav->pushViewController(list, true);
}
