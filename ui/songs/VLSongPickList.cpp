/*
 * Builds the parts that the song library's pick-list screens have in common. A screen calls
 * makeTable() once its view exists, fills its rows with fillRow(), and answers a tap by getting a
 * list from makeSongList(), setting its kind and handing it to push(). The namespace keeps no
 * state: the table lives in the screen's view and in the pointer returned to the caller.
 */
#include "ui/songs/VLSongPickList.h"

#include "app/Base/BaseViewController.h"
#include "base/VLColorConfig.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "ui/songs/VLMusicResultViewController.h"

namespace VLSongPickList {

std::shared_ptr<UITableView> makeTable(BaseViewController& screen, const std::string& cellIdentifier) {
    CGSize size = UIScreen::mainScreen().bounds().size;
    auto table = std::make_shared<UITableView>(
        CGRectMake(0, BaseViewController::kNavBarHeight, size.width,
                   size.height - BaseViewController::kNavBarHeight - BaseViewController::kBottomBarHeight),
        UITableViewStyle::Grouped);
    table->setBackgroundColor(VLColorConfig::colorWithTableViewBackground());
    table->registerClass(cellIdentifier, [](const std::string& identifier) {
        auto cell = std::make_shared<UITableViewCell>(UITableViewCellStyle::Default, identifier);
        cell->setAccessoryType(UITableViewCellAccessoryType::DisclosureIndicator);
        cell->setBackgroundColor(UIColor::whiteColor());
        return cell;
    });
    // The screen must already be owned by a shared_ptr, or shared_from_this() throws.
    // BaseViewController itself is neither data source nor delegate, so the casts go through the
    // concrete screen class and give null for a screen that does not implement the interface.
    auto self = screen.shared_from_this();
    table->setDataSource(std::dynamic_pointer_cast<UITableViewDataSource>(self));
    table->setTableDelegate(std::dynamic_pointer_cast<UITableViewDelegate>(self));
    screen.view()->addSubview(table);
    return table;
}

void fillRow(UITableViewCell& cell, const std::string& text) {
    cell.textLabel()->setText(text);
}

std::shared_ptr<VLMusicResultViewController> makeSongList(const BaseViewController& screen,
                                                          const std::string& title) {
    auto list = std::make_shared<VLMusicResultViewController>();
    list->setTitle(title);
    list->setFromLiveRoomMic(screen.isFromLiveRoomMic());
    return list;
}

void push(BaseViewController& screen, const std::shared_ptr<UIViewController>& next) {
    // A screen outside a navigation controller has nowhere to push, so the call then does nothing.
    if (auto navigation = screen.navigationController())
        navigation->pushViewController(next, true);
}

} // namespace VLSongPickList
