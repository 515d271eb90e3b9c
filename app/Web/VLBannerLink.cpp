/*
 * Turns a banner item's detail text into a screen or a playback. The text is split into keys and
 * values, act picks one of three branches, and para is read there as an address or a number.
 * Screens go onto the app delegate's root navigation controller and playback goes through the tab
 * screen; when the one needed is absent, nothing is shown.
 */
#include "app/Web/VLBannerLink.h"

#include "app/Main/VLMainViewController.h"
#include "app/Root/VLBaseNavigationController.h"
#include "app/VLAppDelegate.h"
#include "app/Web/VLGameListWebViewController.h"
#include "app/neighbours/IVLMusicResultViewController.h"
#include "base/model/ListInfo.h"

#include <charconv>

namespace {

// The leading integer of a parameter, 0 when there is none, as the service's
// numbers are read everywhere else.
int64_t integerValue(const std::string& text) {
    // Stays 0 unless the conversion succeeds: " 42x" gives 42, while "x42" and a number too large
    // for 64 bits give 0.
    int64_t value = 0;
    const char* begin = text.data();
    while (begin != text.data() + text.size() && *begin == ' ')
        ++begin;
    std::from_chars(begin, text.data() + text.size(), value);
    return value;
}

void pushOnRoot(const std::shared_ptr<UIViewController>& screen) {
    if (auto root = VLAppDelegate::rootNavController(); root && screen)
        root->pushViewController(screen, true);
}

} // namespace

std::map<std::string, std::string> VLBannerLink::parseUrlToDictionary(const std::string& text) {
    std::map<std::string, std::string> result;
    size_t start = 0;
    // The bound is inclusive and start ends at size + 1, so an empty text makes one pass, yields
    // an empty piece and stops.
    while (start <= text.size()) {
        size_t end = text.find('&', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string piece = text.substr(start, end - start);
        const size_t equals = piece.find('=');
        if (equals != std::string::npos && equals > 0)
            result[piece.substr(0, equals)] = piece.substr(equals + 1);
        start = end + 1;
    }
    return result;
}

void VLBannerLink::openListInfo(const std::shared_ptr<ListInfo>& info, const BoardScreenMaker& makeBoard,
                                const std::function<void()>& beforePlay) {
    if (!info || !info->detail || info->detail->empty())
        return;
    // The url branch replaces detail, so the change is made on the result of copy() and not on the
    // caller's item.
    auto item = info->copy();
    auto fields = parseUrlToDictionary(*item->detail);
    const std::string act = fields.count("act") ? fields["act"] : "";
    const std::string para = fields.count("para") ? fields["para"] : "";
    if (act == "url") {
        item->detail = para;
        pushOnRoot(VLGameListWebViewController::initWithGameListInfo(item));
    } else if (act == "board") {
        auto list = makeBoard ? makeBoard() : nullptr;
        // A maker that returns nothing, or a screen without the board interface, opens nothing.
        auto board = std::dynamic_pointer_cast<IVLMusicResultViewController>(list);
        if (!board)
            return;
        list->setTitle(item->name.value_or(""));
        board->setTypeRankListWithId(integerValue(para));
        pushOnRoot(list);
    } else if (act == "play") {
        if (beforePlay)
            beforePlay();
        if (auto main = VLAppDelegate::mainViewController())
            main->showPlayCenterViewControllerWithWid(std::to_string(integerValue(para)));
    }
}
