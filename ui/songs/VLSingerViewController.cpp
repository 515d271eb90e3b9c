/*
 * Shows the singer groups as rows and the hot singers as a strip of round pictures in the header
 * of section 0. loadLists fills both arrays from the cache, then replaces each one when its own
 * request brings a non-empty answer. Rows are cut from the flat group list by fixed positions, so
 * numberOfRowsInSection and entryIndex must agree on the same constants. A group opens its singer
 * index, a hot singer opens a song list.
 */
#include "ui/songs/VLSingerViewController.h"

#include "base/VLColorConfig.h"
#include "base/db/DBManagerFactory.h"
#include "base/db/MyListDBManager.h"
#include "http/music/VLHTTPMusicModel.h"
#include "platform/graphics/UIImage.h"
#include "platform/graphics/UIScreen.h"
#include "platform/net/WebImageOptions.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "ui/Common/Views/VLWebImageView.h"
#include "ui/songs/VLMusicResultViewController.h"
#include "ui/songs/VLSingerLibraryViewController.h"
#include "ui/songs/VLSongPickList.h"

namespace {

constexpr const char* kSingerCellId = "SingerTypeCellIdentify";
// Entry 0 of the group list gets no row.
constexpr long kFirstListedEntry = 1;
constexpr long kShortSectionRows = 3;
// The skipped entry and two sections of three rows: 1 + 3 + 3 = 7. It has to change together with
// the two constants above.
constexpr long kEntriesBeforeLastSection = 7;
constexpr double kHotSide = 50;
constexpr double kHotStepX = 58;
constexpr double kHotStepY = 51;
constexpr double kHotInset = 15;
// The inset plus twelve steps: 15 + 12 * 58 = 711. The twelfth picture ends at 15 + 11 * 58 + 50 =
// 703. The width is fixed, so it does not follow the number of singers.
constexpr double kHotContentWidth = 711;

using List = std::vector<std::shared_ptr<ListInfo>>;

} // namespace

void VLSingerViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    addBackBottomBtn();
    setNavBarTitle("歌星点歌");
    initTableView();
    // Needs the table, since it reloads it at once with the cached lists.
    loadLists();
}

void VLSingerViewController::initTableView() {
    m_tableView = VLSongPickList::makeTable(*this, kSingerCellId);
    m_tableView->setSeparatorStyle(UITableViewCellSeparatorStyle::SingleLine);
}

// Each list: the cache now, the service's answer when it holds anything.
void VLSingerViewController::loadLists() {
    const auto& lists = DBManagerFactory::getMyListDBManager();
    m_singerListArray = lists->getSingerTypeList();
    m_hotSingerArray = lists->getHotSingerList();
    m_tableView->reloadData();
    // The requests may outlast the screen. An answer that comes after it has gone is neither shown
    // nor cached.
    std::weak_ptr<VLSingerViewController> weak =
        std::static_pointer_cast<VLSingerViewController>(shared_from_this());
    auto& model = VLHTTPMusicModel::defaultModel();
    model.fetchSingerTypeList(
        [weak](const List& groups) {
            auto screen = weak.lock();
            // An empty answer leaves the shown rows and the cache as they are.
            if (!screen || groups.empty())
                return;
            screen->m_singerListArray = groups;
            screen->m_tableView->reloadData();
            DBManagerFactory::getMyListDBManager()->setSingerTypeList(groups);
        },
        nullptr);
    // Independent of the request above, so the answers may come in either order; each replaces
    // only its own array.
    model.fetchHomeHotSingerList(
        [weak](const List& singers) {
            auto screen = weak.lock();
            if (!screen || singers.empty())
                return;
            screen->m_hotSingerArray = singers;
            // The reload is what brings the new pictures in, because the strip is built when the
            // table asks for its header.
            screen->m_tableView->reloadData();
            DBManagerFactory::getMyListDBManager()->setHotSingerList(singers);
        },
        nullptr);
}

long VLSingerViewController::numberOfRowsInSection(UITableView&, long section) {
    const long count = static_cast<long>(m_singerListArray.size());
    // With fewer than seven entries the two short sections could not be filled, so no section gets
    // rows.
    if (count < kEntriesBeforeLastSection)
        return 0;
    // Ten entries give 3, 3 and 10 - 7 = 3 rows; exactly seven leave section 2 empty.
    return section < 2 ? kShortSectionRows : count - kEntriesBeforeLastSection;
}

long VLSingerViewController::entryIndex(NSIndexPath path) {
    // Section 1, row 2 is entry 1 + 3 + 2 = 6, and section 2, row 0 follows with 1 + 6 + 0 = 7.
    // The sum works for the longer section too because only the sections before it are counted,
    // and those have three rows.
    return kFirstListedEntry + path.section * kShortSectionRows + path.row;
}

std::shared_ptr<UITableViewCell> VLSingerViewController::cellForRowAtIndexPath(UITableView& table,
                                                                               NSIndexPath path) {
    auto cell = table.dequeueReusableCellWithIdentifier(kSingerCellId);
    const long entry = entryIndex(path);
    if (cell && entry < static_cast<long>(m_singerListArray.size()))
        VLSongPickList::fillRow(*cell, m_singerListArray[static_cast<size_t>(entry)]->name.value_or(""));
    return cell;
}

double VLSingerViewController::heightForHeaderInSection(UITableView&, long section) {
    return section == 0 ? kHotHeaderHeight : 0.01;
}

std::shared_ptr<UIView> VLSingerViewController::viewForHeaderInSection(UITableView&, long section) {
    // Built anew on each call, so it reflects m_hotSingerArray as it is at that moment.
    return section == 0 ? makeHotSingerView() : nullptr;
}

// One row of up to twelve round pictures; a thirteenth starts a second row
// that the strip's height cuts off.
std::shared_ptr<UIView> VLSingerViewController::makeHotSingerView() {
    const double width = UIScreen::mainScreen().bounds().size.width;
    auto header = std::make_shared<UIView>(CGRectMake(0, 0, 320, kHotHeaderHeight));
    auto title = std::make_shared<UIView>(CGRectMake(0, 10, width, 20));
    title->setBackgroundColor(VLColorConfig::colorWithTableViewBackground());
    auto marker = std::make_shared<UIView>(CGRectMake(0, 3, 4, 14));
    marker->setBackgroundColor(VLColorConfig::colorWithNormalRed());
    title->addSubview(marker);
    auto label = std::make_shared<UILabel>(CGRectMake(10, 0, 100, 20));
    label->setText("热门");
    label->setFont(UIFont::systemFontOfSize(16));
    label->setTextColor(VLColorConfig::colorWithFont());
    label->setBackgroundColor(UIColor::clearColor());
    title->addSubview(label);
    header->addSubview(title);

    auto strip = std::make_shared<UIScrollView>(CGRectMake(0, kHotStripTop, width, kHotStripHeight));
    strip->setShowsHorizontalScrollIndicator(false);
    // The content is as high as the strip itself, so it scrolls sideways only.
    strip->setContentSize({kHotContentWidth, kHotStripHeight});
    strip->setClipsToBounds(true);
    // The pictures hold the tap closures and are themselves held by the screen's views; a strong
    // pointer in them would keep the screen alive through its own table.
    std::weak_ptr<VLSingerViewController> weak =
        std::static_pointer_cast<VLSingerViewController>(shared_from_this());
    for (size_t i = 0; i < m_hotSingerArray.size(); ++i) {
        const auto& singer = m_hotSingerArray[i];
        // With twelve to a row, index 13 lands in column 1 of row 1, at x = 15 + 58 = 73 and y =
        // 15 + 51 = 66.
        const long column = static_cast<long>(i) % kHotSingersPerRow;
        const long row = static_cast<long>(i) / kHotSingersPerRow;
        auto picture = std::make_shared<VLWebImageView>(
            CGRectMake(kHotInset + column * kHotStepX, kHotInset + row * kHotStepY, kHotSide, kHotSide));
        picture->layer()->setCornerRadius(kHotSide / 2);
        picture->setClipsToBounds(true);
        picture->sd_setImageWithURL(singer->imageUrl.value_or(""), UIImage::imageNamed("defaultImage"),
                                    platform::kWebImageRetryFailed, nullptr, nullptr);
        // The tag carries the index past a fixed base, and hotSingerClick subtracts that base
        // again: base + 2 is the third singer.
        const long tag = kHotSingerTag + static_cast<long>(i);
        picture->setTag(tag);
        // Image views ignore touches by default in UIKit, so the recognizer would get no taps
        // without this.
        picture->setUserInteractionEnabled(true);
        picture->addGestureRecognizer(
            std::make_shared<UITapGestureRecognizer>([weak, tag](UIGestureRecognizer&) {
                if (auto screen = weak.lock())
                    screen->hotSingerClick(tag);
            }));
        strip->addSubview(picture);
        // As wide as the picture and directly below it: in the first row it spans y 65 to 95.
        auto name = std::make_shared<UILabel>(
            CGRectMake(picture->frame().origin.x, CGRectGetMaxY(picture->frame()), kHotSide, 30));
        name->setText(singer->name.value_or(""));
        name->setFont(UIFont::systemFontOfSize(12));
        name->setTextAlignment(NSTextAlignment::Center);
        strip->addSubview(name);
    }
    header->addSubview(strip);
    return header;
}

void VLSingerViewController::hotSingerClick(long tag) {
    const long index = tag - kHotSingerTag;
    // A newer answer may have put a shorter list in place since the tapped picture was made.
    if (index < 0 || index >= static_cast<long>(m_hotSingerArray.size()))
        return;
    const auto& singer = m_hotSingerArray[static_cast<size_t>(index)];
    auto list = VLSongPickList::makeSongList(*this, singer->name.value_or(""));
    list->setTypeArtistSongListWithID(singer->rid);
    VLSongPickList::push(*this, list);
}

void VLSingerViewController::didSelectRowAtIndexPath(UITableView& table, NSIndexPath path) {
    table.deselectRowAtIndexPath(path, true);
    const long entry = entryIndex(path);
    // entryIndex does not check its result, so the upper bound is tested here before the list is
    // read.
    if (entry >= static_cast<long>(m_singerListArray.size()))
        return;
    const auto& group = m_singerListArray[static_cast<size_t>(entry)];
    auto index = std::make_shared<VLSingerLibraryViewController>();
    index->setFromLiveRoomMic(isFromLiveRoomMic());
    index->setTitle(group->name.value_or(""));
    // Has to precede the push: the index screen reads its title and group id in viewDidLoad, and
    // without the id it would load group 0.
    index->setRid(group->rid);
    VLSongPickList::push(*this, index);
}
