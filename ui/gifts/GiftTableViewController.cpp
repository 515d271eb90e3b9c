#include "ui/gifts/GiftTableViewController.h"

#include "base/model/ModelReader.h"
#include "http/VLHTTPFactory.h"
#include "http/urlutil/VLUrlUtilFactory.h"
#include "platform/foundation/FormatString.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITableViewCell.h"

namespace {

constexpr const char* kCellId = "sGiftRowIdentifier";

} // namespace

void GiftTableViewController::viewDidLoad() {
    UIViewController::viewDidLoad();
    m_tableView = std::make_shared<UITableView>(view()->bounds(), UITableViewStyle::Plain);
    m_tableView->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    m_tableView->registerClass(kCellId, [](const std::string& identifier) {
        auto cell = std::make_shared<UITableViewCell>(UITableViewCellStyle::Default, identifier);
        cell->setSelectionStyle(UITableViewCellSelectionStyle::None);
        return cell;
    });
    auto self = std::dynamic_pointer_cast<GiftTableViewController>(shared_from_this());
    m_tableView->setDataSource(std::static_pointer_cast<UITableViewDataSource>(self));
    m_tableView->setTableDelegate(std::static_pointer_cast<UITableViewDelegate>(self));
    view()->addSubview(m_tableView);
    fetchReceivedGifts();
    auto& urls = VLUrlUtilFactory::defaultFansAndPayattUrlUtil();
    fetchRanking(kWeekSection, urls.buildGetRankingFansWeekURLString(m_curUserID, 1, kRankPageSize));
    fetchRanking(kMonthSection, urls.buildGetRankingFansMonthURLString(m_curUserID, 1, kRankPageSize));
}

void GiftTableViewController::fetchReceivedGifts() {
    std::weak_ptr<GiftTableViewController> weak =
        std::dynamic_pointer_cast<GiftTableViewController>(shared_from_this());
    std::string url =
        m_curUserID.empty()
            ? std::string()
            : VLUrlUtilFactory::defaultGiftUrlUtil().buildGetUserReceiveGiftListURLString(m_curUserID);
    VLHTTPFactory::defaultOtherModel().fetchJsonDataWithURL(
        url, 0,
        [weak](const std::optional<nlohmann::json>& reply) {
            auto self = weak.lock();
            if (!self || !reply)
                return;
            const auto& list = ModelReader::list(*reply, "msg");
            self->m_gifts.assign(list.begin(), list.end());
            self->m_tableView->reloadData();
        },
        [](const NSErrorPtr&) {});
}

void GiftTableViewController::fetchRanking(long section, const std::string& url) {
    std::weak_ptr<GiftTableViewController> weak =
        std::dynamic_pointer_cast<GiftTableViewController>(shared_from_this());
    VLHTTPFactory::defaultOtherModel().fetchJsonDataWithURL(
        url, 0,
        [weak, section](const std::optional<nlohmann::json>& reply) {
            auto self = weak.lock();
            if (!self || !reply)
                return;
            const auto& list = ModelReader::list(ModelReader::dictionary(*reply, "msg"), "ph");
            auto& rows = section == kWeekSection ? self->m_weekFans : self->m_monthFans;
            rows.assign(list.begin(), list.end());
            self->m_tableView->reloadData();
        },
        [](const NSErrorPtr&) {});
}

long GiftTableViewController::numberOfRowsInSection(UITableView&, long section) {
    switch (section) {
    case kGiftSection:
        return static_cast<long>(m_gifts.size());
    case kWeekSection:
        return static_cast<long>(m_weekFans.size());
    default:
        return static_cast<long>(m_monthFans.size());
    }
}

std::string GiftTableViewController::titleForHeaderInSection(UITableView&, long section) {
    if (section == kGiftSection) {
        int64_t count = 0;
        for (const auto& gift : m_gifts)
            count += ModelReader::integer(gift, "num");
        return platform::FormatString("礼物清单 %ld个", static_cast<long>(count));
    }
    return section == kWeekSection ? "周粉丝榜" : "月粉丝榜";
}

std::string GiftTableViewController::rowText(long section, long row) const {
    const auto& rows = section == kGiftSection ? m_gifts : section == kWeekSection ? m_weekFans : m_monthFans;
    if (row < 0 || row >= static_cast<long>(rows.size()))
        return {};
    const auto& entry = rows[static_cast<size_t>(row)];
    if (section == kGiftSection)
        return ModelReader::text(entry, "GIFT_NAME").value_or("") + " ×" +
               std::to_string(ModelReader::integer(entry, "num"));
    return std::to_string(ModelReader::integer(entry, "pm")) + ". " +
           ModelReader::decoded(entry, "USER_NAME").value_or("");
}

std::shared_ptr<UITableViewCell> GiftTableViewController::cellForRowAtIndexPath(UITableView& table,
                                                                                NSIndexPath path) {
    auto cell = table.dequeueReusableCellWithIdentifier(kCellId);
    cell->textLabel()->setText(rowText(path.section, path.row));
    return cell;
}
