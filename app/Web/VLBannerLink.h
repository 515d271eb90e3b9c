#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

class ListInfo;
class UIViewController;

// What a banner item's detail text asks for, as the service writes it:
// "act=url&para=<address>" the event page on that address, "act=board&para=<id>"
// the songs of a board titled with the item's name, "act=play&para=<wid>" the
// play centre on that one work. Main thread.
class VLBannerLink {
public:
    using BoardScreenMaker = std::function<std::shared_ptr<UIViewController>()>;

    // The detail split at every "&", each piece at its first "=": a later key
    // replaces an earlier one; a piece with no "=" or an empty key is skipped.
    static std::map<std::string, std::string> parseUrlToDictionary(const std::string& text);

    // Opens what the item asks for on the root navigation controller; the
    // board's song list comes from makeBoard (an IVLMusicResultViewController)
    // and beforePlay runs just before the play centre opens. An item without
    // detail, or with another act, opens nothing.
    static void openListInfo(const std::shared_ptr<ListInfo>& info, const BoardScreenMaker& makeBoard,
                             const std::function<void()>& beforePlay = {});
};
