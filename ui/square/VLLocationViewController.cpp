/*
 * Shows a table from which the user picks a region, either by a button in one of the area sections
 * or by the located position in the first row. Loading builds the table and asks the location
 * manager for the city; the answer, cut to a province name, lands in m_positionText and in that
 * first row. Both ways of choosing turn a text into an id through regionIDWithString and end in
 * chooseRegion, which tells the delegate and pops the screen. Id 0 means the whole country, but
 * also a name that was not found.
 */
#include "ui/square/VLLocationViewController.h"

#include "base/alert/VLAlertView.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UITableViewHeaderFooterView.h"
#include "ui/square/VLLocationManager.h"
#include "ui/square/VLRegionPositionCell.h"

namespace {

constexpr const char* kCellId = "sRegionCellReuseId";
// The position row has its own identifier, so that a dequeued cell has the type
// cellForRowAtIndexPath casts it to.
constexpr const char* kPositionCellId = "sRegionSpecialCellReuseId";
constexpr const char* kHeaderId = "sCellHeaderReuseId";
constexpr long kPerRow = 3;
constexpr long kPositionSection = 0;
// Must equal the index of the last name in regionIDOfMap, which has 35 names with ids 0 to 34.
constexpr int64_t kLastRegion = 34;

// Names a geocoder gives that the table spells otherwise, with the table's id.
const std::pair<const char*, int64_t> kStandardSpellings[] = {{"新疆维吾尔自治区", 31}};

// The province cut before its first "市", else before its first "省".
std::string provinceName(const std::string& state) {
    // "广东省" becomes "广东" and "北京市" becomes "北京"; "新疆维吾尔自治区" has neither mark and stays whole. The
    // cut is needed because regionIDWithString looks for the given text inside the table's names,
    // and "广东省" is in none of them.
    for (const char* cut : {"市", "省"})
        if (size_t at = state.find(cut); at != std::string::npos)
            return state.substr(0, at);
    return state;
}

} // namespace

// m_dataSource and m_sectionTitles run in parallel, one title per section, and must grow together.
// Each button name has to occur within a name of regionIDOfMap, as "广西" does in "广西壮族自治区". "GPS定位"
// merely gives the first section its one row; the cell shows m_positionText instead.
VLLocationViewController::VLLocationViewController(bool enableCountry)
    : m_enabledCountry(enableCountry), m_dataSource{{"GPS定位"},
                                                    {"全国"},
                                                    {"北京", "天津", "河北", "山西", "内蒙古"},
                                                    {"辽宁", "吉林", "黑龙江"},
                                                    {"山东", "江苏", "上海", "浙江", "福建", "广东", "广西",
                                                     "海南", "江西", "安徽"},
                                                    {"重庆", "四川", "贵州", "云南", "西藏"},
                                                    {"陕西", "甘肃", "青海", "宁夏", "新疆"},
                                                    {"湖北", "湖南", "河南"}},
      m_sectionTitles{"", "", "华北地区", "东北地区", "东南地区", "西南地区", "西北地区", "华中地区"} {}

// The id is the position in this array, so inserting or reordering names changes the ids handed to
// the delegate, and with them kLastRegion and the id in kStandardSpellings.
std::vector<std::pair<std::string, int64_t>> VLLocationViewController::regionIDOfMap() {
    static const char* const names[] = {
        "全国",         "北京",           "上海",           "天津",
        "重庆",         "河北",           "山西",           "辽宁",
        "吉林",         "黑龙江",         "江苏",           "浙江",
        "安徽",         "福建",           "江西",           "山东",
        "河南",         "湖北",           "湖南",           "广东",
        "海南",         "四川",           "贵州",           "云南",
        "陕西",         "甘肃",           "青海",           "台湾",
        "内蒙古自治区", "广西壮族自治区", "宁夏回族自治区", "新疆维吾尔族自治区",
        "西藏自治区",   "香港特别行政区", "澳门特别行政区"};
    std::vector<std::pair<std::string, int64_t>> map;
    for (int64_t id = 0; id < static_cast<int64_t>(std::size(names)); ++id)
        map.emplace_back(names[id], id);
    return map;
}

// Gives the table's full name, so 29 yields "广西壮族自治区" and not the "广西" of the button. An unknown
// id yields an empty string.
std::string VLLocationViewController::regionStringWithID(int64_t regionId) {
    for (const auto& [name, id] : regionIDOfMap())
        if (id == regionId)
            return name;
    return "";
}

// The given text may be any part of a table name, and the lowest id wins: "内蒙古" gives 28, while
// "海" alone would give 2 for "上海". The geocoder's "新疆维吾尔自治区" fails against the table but matches
// the extra spelling, giving 31.
int64_t VLLocationViewController::regionIDWithString(const std::optional<std::string>& given) {
    if (!given || given->empty())
        return 0;
    const std::string& name = *given;
    for (const auto& [tableName, id] : regionIDOfMap()) {
        if (tableName.find(name) != std::string::npos)
            return id;
        for (const auto& [spelling, spellingId] : kStandardSpellings)
            if (spellingId == id && std::string(spelling).find(name) != std::string::npos)
                return id;
    }
    // The same value as "全国", so callers cannot tell an unknown name from the whole country.
    return 0;
}

void VLLocationViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setNavBarTitle("选择地区");
    addBackUpBtn();
    initTableview();
    auto location = VLLocationManager::defaultLocationManager();
    // Set before the push so that the answer finds this screen. The manager has a single screen
    // delegate, held weakly, so this replaces the previous one.
    location->setDelegate(std::dynamic_pointer_cast<VLLocationFinishedDelegate>(shared_from_this()));
    location->pushRequestLocationWithType(IVLLocationManager::kRequestTypeCity);
}

void VLLocationViewController::initTableview() {
    CGSize screen = UIScreen::mainScreen().bounds().size;
    m_tableView = std::make_shared<UITableView>(
        CGRectMake(0, kNavBarHeight, screen.width, screen.height - kNavBarHeight), UITableViewStyle::Grouped);
    m_tableView->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
    auto self = std::static_pointer_cast<VLLocationViewController>(shared_from_this());
    // Weak, because the table keeps the factory and the cells while the controller keeps the
    // table; a strong pointer would close a cycle.
    std::weak_ptr<VLRegionCellDelegate> cellDelegate = std::static_pointer_cast<VLRegionCellDelegate>(self);
    m_tableView->registerClass(kCellId, [cellDelegate](const std::string& identifier) {
        auto cell = std::make_shared<VLRegionCell>(UITableViewCellStyle::Default, identifier);
        cell->setCellClickDelegate(cellDelegate);
        cell->layoutButtons();
        return cell;
    });
    m_tableView->registerClass(kPositionCellId, [](const std::string& identifier) {
        return std::make_shared<VLRegionPositionCell>(identifier);
    });
    m_tableView->registerHeaderFooterClass(kHeaderId, [](const std::string& identifier) {
        return std::make_shared<UITableViewHeaderFooterView>(identifier);
    });
    m_tableView->setDataSource(std::static_pointer_cast<UITableViewDataSource>(self));
    m_tableView->setTableDelegate(std::static_pointer_cast<UITableViewDelegate>(self));
    view()->addSubview(m_tableView);
    // Comes after the registrations and the data source, since loading rows dequeues cells by the
    // registered identifiers.
    m_tableView->reloadData();
}

long VLLocationViewController::numberOfSectionsInTableView(UITableView&) {
    return static_cast<long>(m_dataSource.size());
}

long VLLocationViewController::numberOfRowsInSection(UITableView&, long section) {
    long count = static_cast<long>(m_dataSource[static_cast<size_t>(section)].size());
    // Rounds up, so that a last row that is not full still counts: ten names need (10 + 2) / 3 = 4
    // rows, five need 2, and one needs 1.
    return (count + kPerRow - 1) / kPerRow;
}

std::shared_ptr<UITableViewCell> VLLocationViewController::cellForRowAtIndexPath(UITableView& table,
                                                                                 NSIndexPath path) {
    if (path.section == kPositionSection) {
        auto cell = std::static_pointer_cast<VLRegionPositionCell>(
            table.dequeueReusableCellWithIdentifier(kPositionCellId));
        // Reads the stored text, so an answer that came while the row was off screen shows up when
        // the row is next built.
        cell->setPositionText(m_positionText);
        return cell;
    }
    auto cell = std::static_pointer_cast<VLRegionCell>(table.dequeueReusableCellWithIdentifier(kCellId));
    const auto& group = m_dataSource[static_cast<size_t>(path.section)];
    // Row 1 of five names starts at index 3. The cell is handed all names from there to the end of
    // the group, not just three. The min keeps the iterator inside the group if the row lies past
    // it.
    auto from = group.begin() + std::min<long>(path.row * kPerRow, static_cast<long>(group.size()));
    cell->updateCellWithData(std::vector<std::string>(from, group.end()));
    return cell;
}

// An area's title needs a line of its own: ten points would cut it.
double VLLocationViewController::heightForHeaderInSection(UITableView&, long section) {
    // Sections 0 and 1 have empty titles. A height of 0 would make a grouped UIKit table fall back
    // to its default header height, hence 0.01.
    return section <= 1 ? 0.01 : 30;
}

std::shared_ptr<UIView> VLLocationViewController::viewForHeaderInSection(UITableView& table, long section) {
    if (section == kPositionSection)
        return nullptr;
    auto header = table.dequeueReusableHeaderFooterViewWithIdentifier(kHeaderId);
    // The text is set even when it is empty, as for section 1, because a reused header may still
    // carry another area's title.
    if (header && header->textLabel())
        header->textLabel()->setText(m_sectionTitles[static_cast<size_t>(section)]);
    return header;
}

void VLLocationViewController::regionCellButtonClick(VLRegionCell&, const std::string& buttonTitle) {
    int64_t regionId = regionIDWithString(buttonTitle);
    // With the country switched off, a tap on "全国" does nothing, and neither does a title the
    // table does not know. With it on, both go through as id 0.
    if (!m_enabledCountry && regionId == 0)
        return;
    chooseRegion(regionId, buttonTitle);
}

// Only a region the table knows can be returned from the position row.
void VLLocationViewController::didSelectRowAtIndexPath(UITableView&, NSIndexPath path) {
    if (path.section != kPositionSection)
        return;
    int64_t regionId = regionIDWithString(m_positionText);
    // Until a place is found the text resolves to 0: "定位失败" is in no table name, so a tap after a
    // failure shows the message and the screen stays open. "全国" is refused here too, even when the
    // country is enabled.
    if (regionId < 1 || regionId > kLastRegion)
        return VLAlertView::showTextHUD("位置错误！");
    chooseRegion(regionId, m_positionText);
}

// The pop comes first; the delegate hears of the choice in a later turn of the main queue.
void VLLocationViewController::chooseRegion(int64_t regionId, const std::string& regionString) {
    std::weak_ptr<VLSelectRegionDelegate> delegate = m_selectRegionDelegate;
    // The block copies the delegate, id and text and does not touch the controller, so the choice
    // still arrives if the pop releases this screen first.
    DispatchQueue::main()->async([delegate, regionId, regionString] {
        if (auto target = delegate.lock())
            target->didSelectRegion(regionId, regionString);
    });
    if (auto navigation = navigationController())
        navigation->popViewControllerAnimated(true);
}

// Called once per placemark, so the last one stays on show. "广东省" is displayed as "广东", which a
// tap resolves to 19; a missing state clears the text.
void VLLocationViewController::didUpdateLocationCity(const std::optional<std::string>& city) {
    showPositionText(provinceName(city.value_or("")));
}

// The failure text takes the place of the position itself, so an earlier result can no longer be
// chosen.
void VLLocationViewController::didFailWithError(const NSError&) {
    showPositionText("定位失败");
}

void VLLocationViewController::showPositionText(const std::string& text) {
    // Stored before the cell is looked for: the table may not exist yet, and it returns no cell
    // for a row that is off screen.
    m_positionText = text;
    if (!m_tableView)
        return;
    if (auto cell = std::dynamic_pointer_cast<VLRegionPositionCell>(
            m_tableView->cellForRowAtIndexPath(NSIndexPath{kPositionSection, 0})))
        cell->setPositionText(text);
}
