#pragma once

#include "platform/ui/UITableView.h"

#include <memory>
#include <string>

class BaseViewController;
class UIViewController;
class VLMusicResultViewController;

// What the song library's small pick lists share: the grouped table under
// the title bar and over the bottom bar, its plain rows with a disclosure
// arrow, and the song list a row opens with the picker's live-room flag.
namespace VLSongPickList {

std::shared_ptr<UITableView> makeTable(BaseViewController& screen, const std::string& cellIdentifier);
void fillRow(UITableViewCell& cell, const std::string& text);
// A song list titled with the text, flagged as the screen is; the caller
// chooses its kind and pushes it with push().
std::shared_ptr<VLMusicResultViewController> makeSongList(const BaseViewController& screen,
                                                          const std::string& title);
void push(BaseViewController& screen, const std::shared_ptr<UIViewController>& next);

} // namespace VLSongPickList
