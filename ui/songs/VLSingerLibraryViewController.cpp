/*
 * Shows the singers of the group m_rid, taken from the local cache or, when that is empty, from
 * the service. Either way updateSingerDic sorts them into m_singerDic by index letter and lists
 * the letters in m_keyArray, which maps a section number to its key. The table callbacks read
 * these two, so they have to be rebuilt together and before a reload. Picking a singer pushes a
 * list of that singer's songs.
 */
#include "ui/songs/VLSingerLibraryViewController.h"

#include "base/VLColorConfig.h"
#include "base/alert/VLAlertView.h"
#include "base/db/DBManagerFactory.h"
#include "base/db/MyListDBManager.h"
#include "http/music/VLHTTPMusicModel.h"
#include "platform/foundation/FormatString.h"
#include "platform/graphics/UIImage.h"
#include "platform/graphics/UIScreen.h"
#include "platform/net/WebImageOptions.h"
#include "platform/ui/UILabel.h"
#include "ui/Common/Views/VLWebImageView.h"
#include "ui/songs/VLMusicResultViewController.h"
#include "ui/songs/VLSingerIndex.h"
#include "ui/songs/VLSingerLibraryTableViewCell.h"
#include "ui/songs/VLSongPickList.h"

namespace {

constexpr const char* kSingerLibraryCellId = "otherCellIdentify";

} // namespace

void VLSingerLibraryViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    addBackBottomBtn();
    setNavBarTitle(title());
    // The table has to exist before loadSingers, which reloads or hides it.
    initTableView();
    loadSingers();
}

void VLSingerLibraryViewController::initTableView() {
    CGSize screen = UIScreen::mainScreen().bounds().size;
    // The table fills the space between the navigation bar and the bottom bar.
    m_tableView = std::make_shared<UITableView>(
        CGRectMake(0, kNavBarHeight, screen.width, screen.height - kNavBarHeight - kBottomBarHeight),
        UITableViewStyle::Plain);
    m_tableView->setBackgroundColor(VLColorConfig::colorWithTableViewBackground());
    m_tableView->registerClass(kSingerLibraryCellId, [](const std::string& identifier) {
        return std::make_shared<VLSingerLibraryTableViewCell>(UITableViewCellStyle::Default, identifier);
    });
    auto self = std::static_pointer_cast<VLSingerLibraryViewController>(shared_from_this());
    m_tableView->setDataSource(std::static_pointer_cast<UITableViewDataSource>(self));
    m_tableView->setTableDelegate(std::static_pointer_cast<UITableViewDelegate>(self));
    view()->addSubview(m_tableView);
}

// A cached group is shown as it is; only a group never loaded asks the service.
void VLSingerLibraryViewController::loadSingers() {
    // m_rid is read here, during viewDidLoad, so setRid has to be called before the view loads.
    auto cached = DBManagerFactory::getMyListDBManager()->getSingerListWithtype(m_rid);
    if (!cached.empty()) {
        updateSingerDic(cached);
        m_tableView->reloadData();
        return;
    }
    VLAlertView::shareAlertView().showLoadingPageInView(view());
    // Stays hidden until an answer with singers arrives.
    m_tableView->setHidden(true);
    std::weak_ptr<VLSingerLibraryViewController> weak =
        std::static_pointer_cast<VLSingerLibraryViewController>(shared_from_this());
    // A copy, so the answer is cached under the group that was asked for even if setRid is called
    // meanwhile.
    const int64_t group = m_rid;
    VLHTTPMusicModel::defaultModel().fetchSingerListWithid(
        group,
        [weak, group](const SingerList& singers) {
            // Comes before the check of the screen because the loading page belongs to a shared
            // object and has to go even when the screen is gone.
            VLAlertView::shareAlertView().hideLoadingPage();
            auto screen = weak.lock();
            // An empty answer is not cached, so the next visit asks the service again.
            if (!screen || singers.empty())
                return;
            screen->updateSingerDic(singers);
            DBManagerFactory::getMyListDBManager()->setSingerList(singers, group);
            screen->m_tableView->reloadData();
            screen->m_tableView->setHidden(false);
        },
        [](const std::optional<NSError>&) { VLAlertView::shareAlertView().hideLoadingPage(); });
}

void VLSingerLibraryViewController::updateSingerDic(const SingerList& singers) {
    m_singerDic.clear();
    // Null entries are dropped here, which lets the table callbacks dereference a singer without a
    // check. A singer with no name is filed under "#".
    for (const auto& singer : singers)
        if (singer)
            m_singerDic[VLSingerIndex::getFirstPinyinChar(singer->name.value_or(""))].push_back(singer);
    // The map yields its keys in byte order, and '#' (0x23) comes before 'A' (0x41). Singers under
    // "B", "#" and "A" therefore give the sections "#", "A", "B".
    m_keyArray.clear();
    for (const auto& [key, list] : m_singerDic)
        m_keyArray.push_back(key);
}

const VLSingerLibraryViewController::SingerList*
VLSingerLibraryViewController::singersOf(long section) const {
    // Null for a section out of range, which the callers treat as having no rows.
    if (section < 0 || section >= static_cast<long>(m_keyArray.size()))
        return nullptr;
    // at() finds the key because m_keyArray is built from this map. The pointer holds only until
    // the next updateSingerDic, which clears the map.
    return &m_singerDic.at(m_keyArray[static_cast<size_t>(section)]);
}

long VLSingerLibraryViewController::numberOfRowsInSection(UITableView&, long section) {
    const auto* singers = singersOf(section);
    return singers ? static_cast<long>(singers->size()) : 0;
}

std::string VLSingerLibraryViewController::titleForHeaderInSection(UITableView&, long section) {
    return section >= 0 && section < static_cast<long>(m_keyArray.size())
               ? m_keyArray[static_cast<size_t>(section)]
               : "";
}

std::shared_ptr<UITableViewCell> VLSingerLibraryViewController::cellForRowAtIndexPath(UITableView& table,
                                                                                      NSIndexPath path) {
    auto cell = std::static_pointer_cast<VLSingerLibraryTableViewCell>(
        table.dequeueReusableCellWithIdentifier(kSingerLibraryCellId));
    const auto* singers = singersOf(path.section);
    // For a path that no longer fits the data the cell goes back unfilled, and it may be null.
    if (!cell || !singers || path.row < 0 || path.row >= static_cast<long>(singers->size()))
        return cell;
    const auto& singer = (*singers)[static_cast<size_t>(path.row)];
    // The default image stands in while the picture loads, in place of the one a reused cell
    // showed before. The flag lets a URL that failed earlier be tried again.
    cell->iconImageView()->sd_setImageWithURL(singer->imageUrl.value_or(""),
                                              UIImage::imageNamed("defaultImage"),
                                              platform::kWebImageRetryFailed, nullptr, nullptr);
    cell->titleLabel()->setText(singer->name.value_or(""));
    // A count of 12 reads "共12首".
    cell->songCountLabel()->setText(platform::FormatString("共%ld首", singer->num));
    return cell;
}

void VLSingerLibraryViewController::didSelectRowAtIndexPath(UITableView& table, NSIndexPath path) {
    table.deselectRowAtIndexPath(path, true);
    const auto* singers = singersOf(path.section);
    if (!singers || path.row < 0 || path.row >= static_cast<long>(singers->size()))
        return;
    const auto& singer = (*singers)[static_cast<size_t>(path.row)];
    auto list = VLSongPickList::makeSongList(*this, singer->name.value_or(""));
    // Set before the push, so the list knows its singer by the time it appears.
    list->setTypeArtistSongListWithID(singer->rid);
    VLSongPickList::push(*this, list);
}
