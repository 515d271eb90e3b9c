/*
 * Runs a feed screen that shows stored items first and replaces them when a fetch answers. Each
 * trigger (opening, pull, login change, new gender) goes through beginToPullDownRefresh to
 * fetchFeed, whose answer ends in showFeed or feedFailed. The gender in force lives in m_gender
 * and is mirrored in the settings; the button title, the panel's marker and the request all read
 * it, so it must change before they are refreshed. The feed is also written to the database, from
 * which a tapped row takes its play list.
 */
#include "ui/square/VLFriendsViewController.h"

#include "app/Main/VLMainViewController.h"
#include "app/Root/VLBaseNavigationController.h"
#include "app/VLAppDelegate.h"
#include "app/VLShellNotifications.h"
#include "app/neighbours/IPersonHomePageViewController.h"
#include "app/neighbours/VLNeighbours.h"
#include "base/Tools/GlobalFunctions.h"
#include "base/Tools/VLUmengManager.h"
#include "base/VLColorConfig.h"
#include "base/account/LoginManager.h"
#include "base/alert/VLAlertView.h"
#include "base/db/ConfigDBManager.h"
#include "base/db/DBManagerFactory.h"
#include "base/db/FriendsDynamicDBManager.h"
#include "base/model/FriendsDynamicInfo.h"
#include "http/VLHTTPFactory.h"
#include "http/square/VLHTTPSquareModel.h"
#include "platform/foundation/FormatString.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/graphics/UIImage.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "ui/square/VLSearchUserViewController.h"

namespace {

constexpr unsigned kFocusButtonColor = 0x07D37F;
constexpr double kFilterWidth = 120;
constexpr double kFilterGap = 5;

} // namespace

// Index is the position in the panel, not the gender value: position 1 holds gender 2. An index
// outside 0 to 3 falls back to the first entry, so the returned reference is valid for any
// argument.
const VLFriendsViewController::GenderEntry& VLFriendsViewController::genderEntry(int index) {
    static const GenderEntry kEntries[kGenderCount] = {{"全部", "s_fd_all", -1},
                                                       {"只看女生", "s_fd_female", 2},
                                                       {"只看男生", "s_fd_male", 1},
                                                       {"保密", "s_fd_secret", 0}};
    return kEntries[index >= 0 && index < kGenderCount ? index : 0];
}

// Turns a gender value into its panel position, which sets the marker's column: 2 gives 1, 0 gives
// 3, and an unknown 7 gives 0.
int VLFriendsViewController::indexForGenderNum(int64_t gender) {
    for (int index = 0; index < kGenderCount; ++index)
        if (genderEntry(index).gender == gender)
            return index;
    return 0;
}

std::string VLFriendsViewController::genderStringWithGenderNum(int64_t gender) {
    return genderEntry(indexForGenderNum(gender)).title;
}

// Starts with the gender chosen last time, so the first fetch and the first button title already
// agree with the settings.
VLFriendsViewController::VLFriendsViewController()
    : m_gender(DBManagerFactory::getConfigDBManager()->friendsDynamicGender()) {}

VLFriendsViewController::~VLFriendsViewController() {
    // Pairs with addObserver in viewDidLoad, which registers under the same this pointer.
    NSNotificationCenter::defaultCenter().removeObserver(this);
}

void VLFriendsViewController::viewDidLoad() {
    VLBaseTableViewController::viewDidLoad();
    setNavBarTitle("好友动态");
    // Loaded before the table is set up, so the first rows come from the stored feed while the
    // fetch is still running.
    m_dynamicInfoList = DBManagerFactory::getFriendsDynamicDBManager()->getFriendsDynamicInfoList();
    initTableView();
    addBackBottomBtn();
    beginToPullDownRefresh();
    // A weak pointer can be taken here but not in the constructor, where no shared pointer owns
    // the object yet.
    std::weak_ptr<UIResponder> weakSelf = weak_from_this();
    NSNotificationCenter::defaultCenter().addObserver(
        this, VLShellNotifications::kLoginStateChanged, [weakSelf](const NSNotification&) {
            // The cast down is sound because the pointer was taken from this very object. If the
            // screen is gone, lock gives null and the notification is ignored.
            if (auto self = std::static_pointer_cast<VLFriendsViewController>(weakSelf.lock()))
                self->beginToPullDownRefresh();
        });
}

void VLFriendsViewController::initTableView() {
    setScrollToTop(false);
    auto table = tableView();
    const CGRect bounds = view()->bounds();
    // The table fills what lies between the navigation bar and the bottom bar.
    table->setFrame(CGRectMake(0, kNavBarHeight, bounds.size.width,
                               bounds.size.height - kNavBarHeight - kBottomBarHeight));
    table->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
    setEnableHeaderRefresh(true);
    updateContentInset();
}

// The feed.

void VLFriendsViewController::beginToPullDownRefresh() {
    fetchFeed();
}

// Requests the feed for m_gender as it stands at the call. Both handlers hold the screen weakly,
// so an answer that comes after it has gone is dropped and neither shown nor stored.
void VLFriendsViewController::fetchFeed() {
    std::weak_ptr<UIResponder> weakSelf = weak_from_this();
    VLHTTPFactory::defaultSquareModel().fetchFriendsDynamicListWithGender(
        m_gender,
        [weakSelf](const std::vector<std::shared_ptr<FriendsDynamicInfo>>& feed) {
            if (auto self = std::static_pointer_cast<VLFriendsViewController>(weakSelf.lock()))
                self->showFeed(feed);
        },
        [weakSelf](const auto&) {
            if (auto self = std::static_pointer_cast<VLFriendsViewController>(weakSelf.lock()))
                self->feedFailed();
        });
}

void VLFriendsViewController::showFeed(std::vector<std::shared_ptr<FriendsDynamicInfo>> feed) {
    // An empty feed replaces the old one too, which brings up the hint row. The list must also
    // reach the database, because didSelectRowAtIndexPath looks up the tapped work there.
    m_dynamicInfoList = std::move(feed);
    // The next opening shows this feed before its own fetch answers.
    DBManagerFactory::getFriendsDynamicDBManager()->setFriendsDynamicInfoList(m_dynamicInfoList);
    tableView()->reloadData();
    // Closes the loading display that genderBtnClick opened; feedFailed does the same, so either
    // outcome ends it.
    VLAlertView::dismiss();
    endPullDownRefresh();
    updateContentInset();
}

// Leaves m_dynamicInfoList and the stored feed alone: after a failed fetch the rows already on
// screen stay.
void VLFriendsViewController::feedFailed() {
    endPullDownRefresh();
    updateContentInset();
    VLAlertView::dismiss();
}

// The gender filter.

const std::shared_ptr<UIButton>& VLFriendsViewController::filterBtn() {
    // Built on the first call only, while everything below this block runs on each call. That is
    // why genderBtnClick can call this getter just to refresh the title.
    if (!m_filterBtn) {
        m_filterBtn = UIButton::buttonWithType(UIButtonType::Custom);
        m_filterBtn->setTitleColor(UIColor::blackColor(), UIControlStateNormal);
        m_filterBtn->titleLabel()->setFont(UIFont::systemFontOfSize(12));
        if (auto background = UIImage::imageNamed("s_fd_bg"))
            m_filterBtn->setBackgroundImage(background->stretchableImageWithLeftCapWidth(5, 10),
                                            UIControlStateNormal);
        m_filterBtn->setImage(UIImage::imageNamed("s_fd_triangle"), UIControlStateNormal);
        m_filterBtn->addTarget(
            this, [this](UIControl&, UIEvent*) { filterButtonClick(); }, UIControlEventTouchUpInside);
    }
    m_filterBtn->setTitle(platform::FormatString("筛选(%@)", genderStringWithGenderNum(m_gender)),
                          UIControlStateNormal);
    m_filterBtn->sizeToFit();
    // The title stands left of the triangle.
    auto image = m_filterBtn->imageForState(UIControlStateNormal);
    const double imageWidth = image ? image->size().width : 0;
    const double titleWidth = m_filterBtn->titleLabel()->sizeThatFits(CGSizeMake(0, 0)).width;
    // A button normally draws its image to the left of the title, so opposite insets swap them
    // without changing their sizes. With an image 10 wide and a title 60 wide, the title moves
    // left by 15 and the image right by 65, which leaves 10 points between them.
    m_filterBtn->setTitleEdgeInsets(
        UIEdgeInsetsMake(0, -kFilterGap - imageWidth, 0, imageWidth + kFilterGap));
    m_filterBtn->setImageEdgeInsets(
        UIEdgeInsetsMake(0, titleWidth + kFilterGap, 0, -kFilterGap - titleWidth));
    // Replaces the size from sizeToFit with a fixed 120 points, centred: on a 320-point screen it
    // starts at 100.
    m_filterBtn->setFrame(
        CGRectMake(screenSize().width / 2 - kFilterWidth / 2, 0, kFilterWidth, kHeaderHeight));
    return m_filterBtn;
}

// Called once, on the first opening of the filter. It leaves both views in their closed state,
// transparent or off screen and hidden, from which filterButtonClick animates.
void VLFriendsViewController::makeGenderPanel() {
    const CGSize screen = screenSize();
    m_modelView = std::make_shared<UIView>(CGRectMake(0, kNavBarHeight, screen.width, screen.height));
    m_modelView->setBackgroundColor(UIColor::blackColor());
    m_modelView->setAlpha(0);
    m_modelView->setHidden(true);
    m_modelView->addGestureRecognizer(
        std::make_shared<UITapGestureRecognizer>([this](UIGestureRecognizer&) { touchBackground(); }));
    view()->addSubview(m_modelView);

    m_filterView = std::make_shared<UIView>(CGRectMake(0, kNavBarHeight, screen.width, kPanelHeight));
    m_filterView->setBackgroundColor(UIColor::whiteColor());
    view()->addSubview(m_filterView);
    // Four equal columns: 80 points each on a 320-point screen. The marker gets the same width, so
    // column times width is its x position.
    const double itemWidth = screen.width / kGenderCount;
    for (int index = 0; index < kGenderCount; ++index)
        m_filterView->addSubview(makeGenderItem(index, itemWidth));
    // A strip 4 points high along the panel's lower edge, from 76 to 80.
    m_tipView = std::make_shared<UIView>(CGRectMake(0, kPanelHeight - kTipHeight, itemWidth, kTipHeight));
    m_tipView->setBackgroundColor(VLColorConfig::colorWithSystemHotRed());
    m_filterView->addSubview(m_tipView);
    // Hidden above the screen until the button opens it.
    m_filterView->setHidden(true);
    m_filterView->setFrame(CGRectMake(0, -kPanelHeight, screen.width, kPanelHeight));
}

std::shared_ptr<UIView> VLFriendsViewController::makeGenderItem(int index, double width) {
    const GenderEntry& entry = genderEntry(index);
    auto item = std::make_shared<UIView>(CGRectMake(index * width, 0, width, kPanelHeight));
    item->setUserInteractionEnabled(true);
    // The tag carries the gender value, not the position: the entries get 2999, 3002, 3001 and
    // 3000. genderBtnClick takes the base off again.
    item->setTag(entry.gender + kGenderTagBase);
    auto picture = std::make_shared<UIImageView>(CGRectMake(0, 10, width, kPanelHeight / 2));
    picture->setContentMode(UIViewContentMode::Center);
    picture->setImage(UIImage::imageNamed(entry.image));
    item->addSubview(picture);
    auto title = std::make_shared<UILabel>(CGRectMake(0, kPanelHeight / 2, width, kPanelHeight / 2));
    title->setText(entry.title);
    title->setTextAlignment(NSTextAlignment::Center);
    title->setFont(UIFont::systemFontOfSize(14));
    item->addSubview(title);
    // Copied into the handler by value, so the recogniser needs no reference back to the item that
    // owns it.
    const int64_t tag = item->tag();
    item->addGestureRecognizer(
        std::make_shared<UITapGestureRecognizer>([this, tag](UIGestureRecognizer&) { genderBtnClick(tag); }));
    return item;
}

void VLFriendsViewController::filterButtonClick() {
    if (!m_filterView)
        makeGenderPanel();
    // Placed without animation before the panel shows, so it opens with the marker already under
    // the gender in force. With gender 2 and columns of 80 the marker starts at 80.
    m_tipView->setFrame(CGRectMake(m_tipView->frame().size.width * indexForGenderNum(m_gender),
                                   m_tipView->frame().origin.y, m_tipView->frame().size.width, kTipHeight));
    // The order matters: the panel is raised last and so lies above the dimming view, where its
    // items can be tapped.
    view()->bringSubviewToFront(m_modelView.get());
    view()->bringSubviewToFront(m_filterView.get());
    // Shown before the animation starts, since a hidden view would not be seen sliding or fading
    // in.
    m_modelView->setHidden(false);
    m_filterView->setHidden(false);
    UIView::animateWithDuration(kPanelSeconds, [this] {
        m_modelView->setAlpha(kDimmedAlpha);
        CGRect panel = m_filterView->frame();
        panel.origin.y = 0;
        m_filterView->setFrame(panel);
    });
}

// Closes the panel, both for a tap beside it and after a choice. Does nothing if the panel was
// never built.
void VLFriendsViewController::touchBackground() {
    if (!m_filterView)
        return;
    // The completion runs after the animation, when the screen may be gone, so it holds the two
    // views weakly and does not touch the controller.
    std::weak_ptr<UIView> dim = m_modelView, panel = m_filterView;
    UIView::animateWithDuration(
        kPanelSeconds,
        [this] {
            CGRect tip = m_tipView->frame();
            // Slides the marker to the gender in force while the panel leaves; after a choice this
            // shows the new column, provided m_gender was set first.
            tip.origin.x = tip.size.width * indexForGenderNum(m_gender);
            m_tipView->setFrame(tip);
            m_modelView->setAlpha(0);
            CGRect frame = m_filterView->frame();
            frame.origin.y = -frame.size.height;
            m_filterView->setFrame(frame);
        },
        [dim, panel](bool) {
            // Hidden only at the end, so that the fade and the slide stay visible. A hidden
            // dimming view also stops catching touches meant for the table.
            if (auto view = dim.lock())
                view->setHidden(true);
            if (auto view = panel.lock())
                view->setHidden(true);
        });
}

// A tag of 3002 becomes gender 2: it is saved, the button reads 筛选(只看女生), the feed is fetched for
// it and the marker slides to column 1.
void VLFriendsViewController::genderBtnClick(int64_t tag) {
    // Opened before the request, so the answer's dismiss comes after it.
    VLAlertView::showLoadingHUD(kLoadingText);
    auto config = DBManagerFactory::getConfigDBManager();
    config->setFriednsDynamicGender(tag - kGenderTagBase);
    // Read back from the settings, so the screen works with the value they hold; the three calls
    // below depend on it.
    m_gender = config->friendsDynamicGender();
    // Called for its effect on the title; the returned button is not needed.
    filterBtn();
    beginToPullDownRefresh();
    touchBackground();
}

// Rows.

long VLFriendsViewController::numberOfRowsInSection(UITableView&, long) {
    // An empty feed still has one row, which carries the hint and the button. The row methods
    // below treat an empty list the same way, and all of them must agree.
    return m_dynamicInfoList.empty() ? 1 : static_cast<long>(m_dynamicInfoList.size());
}

double VLFriendsViewController::heightForRowAtIndexPath(UITableView&, NSIndexPath path) {
    if (m_dynamicInfoList.empty() || path.row < 0 ||
        static_cast<size_t>(path.row) >= m_dynamicInfoList.size())
        return kEmptyRowHeight;
    // The same calculation places the cell's separator, so row and separator match.
    return VLFriendsTableViewCell::heightForCellWithFriendDynamicInfo(m_dynamicInfoList[size_t(path.row)]);
}

std::shared_ptr<UITableViewCell> VLFriendsViewController::cellForRowAtIndexPath(UITableView& table,
                                                                                NSIndexPath path) {
    if (m_dynamicInfoList.empty() || path.row < 0 ||
        static_cast<size_t>(path.row) >= m_dynamicInfoList.size())
        return emptyCell();
    // Null when no cell is waiting for reuse, or when it is of another class; either way a new one
    // is made.
    auto cell = std::dynamic_pointer_cast<VLFriendsTableViewCell>(
        table.dequeueReusableCellWithIdentifier(kCellReuseID));
    if (!cell) {
        cell = std::make_shared<VLFriendsTableViewCell>(UITableViewCellStyle::Default, kCellReuseID);
        cell->setSelectionStyle(UITableViewCellSelectionStyle::None);
        cell->setBackgroundColor(UIColor::clearColor());
        // Set once per cell, as this controller serves all rows of the table. The dynamic cast is
        // needed to cross from the responder base to the delegate interface, and the cell keeps
        // the result weakly.
        cell->setDelegate(std::dynamic_pointer_cast<VLFriendsTableViewCellDelegate>(shared_from_this()));
    }
    // Runs for new and reused cells alike, so a reused one loses its former item.
    cell->setContentsWithFriendDynamicInfo(m_dynamicInfoList[static_cast<size_t>(path.row)]);
    return cell;
}

// Built anew on each call rather than taken from the reuse queue.
std::shared_ptr<UITableViewCell> VLFriendsViewController::emptyCell() {
    const double width = screenSize().width;
    auto cell = std::make_shared<UITableViewCell>(UITableViewCellStyle::Default, "");
    cell->setFrame(CGRectMake(0, 0, width, kEmptyRowHeight));
    cell->setSelectionStyle(UITableViewCellSelectionStyle::None);
    auto hint = std::make_shared<UILabel>(CGRectMake(20, 10, width - 40, 50));
    hint->setNumberOfLines(0);
    hint->setFont(UIFont::systemFontOfSize(13));
    hint->setTextColor(UIColor::redColor());
    hint->setText(kEmptyHint);
    cell->contentView()->addSubview(hint);
    auto focus = UIButton::buttonWithType(UIButtonType::Custom);
    // The hint ends at 60, so the button spans 70 to 100 and ends exactly at kEmptyRowHeight; a
    // taller hint needs a taller row.
    focus->setFrame(CGRectMake(40, CGRectGetMaxY(hint->frame()) + 10, width - 80, 30));
    focus->setTitle(kFocusTitle, UIControlStateNormal);
    focus->titleLabel()->setFont(UIFont::systemFontOfSize(15));
    focus->layer()->setCornerRadius(3);
    focus->setBackgroundColor(HexColor(kFocusButtonColor));
    std::weak_ptr<UIResponder> weakSelf = weak_from_this();
    focus->addTarget(
        this,
        [weakSelf](UIControl&, UIEvent*) {
            if (auto self = std::static_pointer_cast<VLFriendsViewController>(weakSelf.lock()))
                self->focusBtnClick();
        },
        UIControlEventTouchUpInside);
    cell->contentView()->addSubview(focus);
    return cell;
}

double VLFriendsViewController::heightForHeaderInSection(UITableView&, long) {
    return kHeaderHeight;
}

std::shared_ptr<UIView> VLFriendsViewController::viewForHeaderInSection(UITableView&, long) {
    auto header = std::make_shared<UIView>(CGRectMake(0, 0, screenSize().width, kHeaderHeight));
    // The header is new on each call but the button is shared. A view has one parent at a time, so
    // adding it here takes it out of an earlier header.
    header->addSubview(filterBtn());
    return header;
}

void VLFriendsViewController::didSelectRowAtIndexPath(UITableView&, NSIndexPath path) {
    // Also catches a tap on the hint row, which has no work behind it.
    if (m_dynamicInfoList.empty() || path.row < 0 ||
        static_cast<size_t>(path.row) >= m_dynamicInfoList.size())
        return;
    // The work is looked up by its id because the stored list need not have the same positions as
    // the rows.
    const int64_t wid = m_dynamicInfoList[static_cast<size_t>(path.row)]->wid;
    // The play list is the feed as kept, so a work shared twice starts at its first row.
    auto works = DBManagerFactory::getFriendsDynamicDBManager()->getOpusBaseInfoList();
    for (size_t index = 0; index < works.size(); ++index) {
        if (works[index]->wid != wid)
            continue;
        // Set before the player opens, so that the play is counted under this source.
        VLUmengManager::setPlayUmengType(kPlaySourceFriends);
        if (auto main = VLAppDelegate::mainViewController())
            main->showPlayCenterViewControllerWithOpusArray(works, static_cast<long>(index));
        // Stops at the first match; if no stored work has the id, the loop runs out and nothing is
        // played.
        return;
    }
}

// Other screens.

void VLFriendsViewController::focusBtnClick() {
    if (LoginManager::defaultManager().isLogin()) {
        pushOnRoot(std::make_shared<VLSearchUserViewController>());
        return;
    }
    // The handler captures nothing from this screen, so the answer can be handled even after the
    // screen has closed.
    VLAlertView::shareAlertView().showChoiceAlert(kLoginText, [](long buttonIndex) {
        // Only button 1 leads to the login screen; any other answer just closes the question.
        if (buttonIndex != 1)
            return;
        if (auto root = VLAppDelegate::rootNavController())
            root->pushViewController(VLNeighbours::shared().makeLoginViewController(), true);
    });
}

void VLFriendsViewController::didSelectUser(const std::string& uid,
                                            const std::optional<std::string>& nickname) {
    auto screen = VLNeighbours::shared().makePersonHomePageViewController();
    // The user is handed over before the push, so loading starts before the page appears. If the
    // screen lacks this interface, it is pushed without a user.
    if (auto page = std::dynamic_pointer_cast<IPersonHomePageViewController>(screen))
        page->loadDataWithUID(uid, nickname);
    pushOnRoot(screen);
}

// Does nothing when the root controller or the screen is null, which spares the callers their own
// checks.
void VLFriendsViewController::pushOnRoot(const std::shared_ptr<UIViewController>& screen) {
    if (auto root = VLAppDelegate::rootNavController(); root && screen)
        root->pushViewController(screen, true);
}
