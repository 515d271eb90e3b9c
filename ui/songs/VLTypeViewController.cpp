/*
 * Shows the song categories in a table from VLSongPickList and opens the chosen one as a song
 * list. m_categoryArray feeds the row count, the row texts and the taps, so each change to it is
 * followed by a reload of the table. It is filled first from the local database and then, if the
 * reply has entries, from the server, whose list is also stored for the next visit.
 */
#include "ui/songs/VLTypeViewController.h"

#include "base/db/DBManagerFactory.h"
#include "base/db/MyListDBManager.h"
#include "http/music/VLHTTPMusicModel.h"
#include "ui/songs/VLMusicResultViewController.h"
#include "ui/songs/VLSongPickList.h"

namespace {

constexpr const char* kTypeCellId = "CellIdentify";

} // namespace

void VLTypeViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    addBackBottomBtn();
    setNavBarTitle("分类点歌");
    // The table has to exist before loadCategoryData(), which reloads it straight away.
    m_tableView = VLSongPickList::makeTable(*this, kTypeCellId);
    loadCategoryData();
}

// The cache shows at once; only a list with entries replaces it.
void VLTypeViewController::loadCategoryData() {
    m_categoryArray = DBManagerFactory::getMyListDBManager()->getCategoryList();
    m_tableView->reloadData();
    // The request holds the screen weakly: a reply that arrives after the screen is gone is
    // dropped and does not reach the cache either. An empty reply is dropped the same way, so it
    // cannot wipe a good cached list.
    std::weak_ptr<VLTypeViewController> weak =
        std::static_pointer_cast<VLTypeViewController>(shared_from_this());
    VLHTTPMusicModel::defaultModel().fetchTypeList(
        [weak](const std::vector<std::shared_ptr<ListInfo>>& list) {
            auto screen = weak.lock();
            if (!screen || list.empty())
                return;
            screen->m_categoryArray = list;
            screen->m_tableView->reloadData();
            DBManagerFactory::getMyListDBManager()->setCategoryList(list);
        },
        nullptr);
}

long VLTypeViewController::numberOfRowsInSection(UITableView&, long) {
    return static_cast<long>(m_categoryArray.size());
}

std::shared_ptr<UITableViewCell> VLTypeViewController::cellForRowAtIndexPath(UITableView& table,
                                                                             NSIndexPath path) {
    auto cell = table.dequeueReusableCellWithIdentifier(kTypeCellId);
    // A missing name becomes an empty text, which also clears what a reused cell showed before.
    if (cell && path.row >= 0 && path.row < static_cast<long>(m_categoryArray.size()))
        VLSongPickList::fillRow(*cell, m_categoryArray[static_cast<size_t>(path.row)]->name.value_or(""));
    return cell;
}

void VLTypeViewController::didSelectRowAtIndexPath(UITableView& table, NSIndexPath path) {
    table.deselectRowAtIndexPath(path, true);
    if (path.row < 0 || path.row >= static_cast<long>(m_categoryArray.size()))
        return;
    const auto& category = m_categoryArray[static_cast<size_t>(path.row)];
    auto list = VLSongPickList::makeSongList(*this, category->name.value_or(""));
    // The kind must be set before the push, since makeSongList() fills in only the title and the
    // live-room flag.
    list->setTypeTypeListWithId(category->rid);
    VLSongPickList::push(*this, list);
}
