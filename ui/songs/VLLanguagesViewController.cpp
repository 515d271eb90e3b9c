/*
 * Shows a fixed list of languages and opens a song list for the one tapped. The titles in
 * m_titleArray drive it all: their count gives the rows, their text fills the cells, and the
 * tapped text goes to the song list as its title. VLSongPickList builds the table and the list
 * screen and does the push.
 */
#include "ui/songs/VLLanguagesViewController.h"

#include "ui/songs/VLMusicResultViewController.h"
#include "ui/songs/VLSongPickList.h"

namespace {

constexpr const char* kCellId = "CellIdentify";

} // namespace

VLLanguagesViewController::VLLanguagesViewController()
    : m_titleArray{"国语", "粤语", "欧美", "韩流", "日音", "闽南语", "其他"} {}

void VLLanguagesViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    addBackBottomBtn();
    setNavBarTitle("语种点歌");
    m_tableView = VLSongPickList::makeTable(*this, kCellId);
    m_tableView->reloadData();
}

long VLLanguagesViewController::numberOfRowsInSection(UITableView&, long) {
    return static_cast<long>(m_titleArray.size());
}

std::shared_ptr<UITableViewCell> VLLanguagesViewController::cellForRowAtIndexPath(UITableView& table,
                                                                                  NSIndexPath path) {
    auto cell = table.dequeueReusableCellWithIdentifier(kCellId);
    if (cell && path.row >= 0 && path.row < static_cast<long>(m_titleArray.size()))
        VLSongPickList::fillRow(*cell, m_titleArray[static_cast<size_t>(path.row)]);
    return cell;
}

// The song list sends its title as the language.
void VLLanguagesViewController::didSelectRowAtIndexPath(UITableView& table, NSIndexPath path) {
    table.deselectRowAtIndexPath(path, true);
    // An index outside the titles opens nothing: with seven titles, rows 0 to 6 pass and 7 returns
    // here.
    if (path.row < 0 || path.row >= static_cast<long>(m_titleArray.size()))
        return;
    auto list = VLSongPickList::makeSongList(*this, m_titleArray[static_cast<size_t>(path.row)]);
    list->setTypeLanguage();
    VLSongPickList::push(*this, list);
}
