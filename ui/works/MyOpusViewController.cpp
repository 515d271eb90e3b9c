#include "ui/works/MyOpusViewController.h"

#include "base/VLColorConfig.h"
#include "platform/foundation/NSDate.h"
#include "platform/foundation/NSDateFormatter.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/UILabel.h"
#include "ui/Common/Views/VLErrorView.h"
#include "ui/works/MyOpusManager.h"

#include <algorithm>

namespace {

constexpr const char* kCellId = "opusCellIdentify";

} // namespace

void MyOpusViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    initTableView();
    reloadMySongTableData();
}

// The tab bar of the music tab lies over the list's last 48 points.
void MyOpusViewController::initTableView() {
    CGSize screen = UIScreen::mainScreen().bounds().size;
    CGRect frame = CGRectMake(0, kNavBarHeight, screen.width, screen.height - kNavBarHeight);
    m_tableView = std::make_shared<UITableView>(frame, UITableViewStyle::Plain);
    m_tableView->setBackgroundColor(VLColorConfig::colorWithTableViewBackground());
    m_tableView->setContentInset({0, 0, kBottomBarHeight, 0});
    m_tableView->registerClass(kCellId, [](const std::string& identifier) {
        auto cell = std::make_shared<UITableViewCell>(UITableViewCellStyle::Subtitle, identifier);
        cell->setSelectionStyle(UITableViewCellSelectionStyle::None);
        return cell;
    });
    auto self = std::static_pointer_cast<MyOpusViewController>(shared_from_this());
    m_tableView->setDataSource(std::static_pointer_cast<UITableViewDataSource>(self));
    m_tableView->setTableDelegate(std::static_pointer_cast<UITableViewDelegate>(self));
    view()->addSubview(m_tableView);
    m_errorView = std::make_shared<VLErrorView>(frame, kEmptyTitle);
    m_errorView->setHidden(true);
    view()->addSubview(m_errorView);
}

void MyOpusViewController::reloadMySongTableData() {
    m_opusArray = MyOpusManager::defaultManager()->getUserOpusArray();
    std::stable_sort(m_opusArray.begin(), m_opusArray.end(), [](const auto& a, const auto& b) {
        return a->recordDate.value_or(0) > b->recordDate.value_or(0);
    });
    if (!m_tableView)
        return;
    m_errorView->setHidden(!m_opusArray.empty());
    m_tableView->reloadData();
}

void MyOpusViewController::setScrollToTop(bool scrollToTop) {
    if (m_tableView)
        m_tableView->setScrollsToTop(scrollToTop);
}

long MyOpusViewController::numberOfRowsInSection(UITableView&, long) {
    return static_cast<long>(m_opusArray.size());
}

std::shared_ptr<UITableViewCell> MyOpusViewController::cellForRowAtIndexPath(UITableView& table,
                                                                             NSIndexPath path) {
    auto cell = table.dequeueReusableCellWithIdentifier(kCellId);
    if (!cell || path.row >= static_cast<long>(m_opusArray.size()))
        return cell;
    const auto& opus = m_opusArray[static_cast<size_t>(path.row)];
    cell->textLabel()->setText(opus->name.value_or(""));
    static const NSDateFormatter formatter("yyyy-MM-dd HH:mm");
    cell->detailTextLabel()->setText(
        opus->recordDate ? formatter.stringFromDate(NSDate::dateWithTimeIntervalSince1970(*opus->recordDate))
                         : "");
    return cell;
}
