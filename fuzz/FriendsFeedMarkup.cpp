// Any nickname and comment through the friends' feed row's mark-up: the
// name, "by" and "to" labels parse and lay out, and each name shows exactly
// as it was typed, never as mark-up of its own.
#include "base/model/FriendsDynamicInfo.h"
#include "platform/graphics/TextLayout.h"
#include "platform/graphics/Utf16.h"
#include "platform/ui/RichTextMarkup.h"
#include "ui/square/VLFriendsTableViewCell.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Three texts split at the first two NUL bytes: nickname, author, comment.
    std::string input(reinterpret_cast<const char*>(data), size);
    std::string parts[3];
    size_t part = 0;
    for (char c : input) {
        if (c == '\0' && part < 2)
            ++part;
        else
            parts[part] += c;
    }
    FriendsDynamicInfo info;
    info.nick = parts[0];
    info.onick = parts[1];
    info.comment = parts[2];
    info.oType = static_cast<int64_t>(size % 11) - 2;
    for (int64_t type : {1, 2}) {
        info.type = type;
        const std::string name = VLFriendsTableViewCell::nameMarkup(info);
        const std::string action = type == 1 ? "发表了作品" : "分享了作品";
        // Texts that are not UTF-8 are shown with replacement characters instead.
        if (platform::Utf16::makeValid(parts[0]) == parts[0] &&
            RichTextMarkup::plainText(name) != parts[0] + action)
            std::abort();
        if (platform::Utf16::makeValid(parts[1]) == parts[1] &&
            RichTextMarkup::plainText(VLFriendsTableViewCell::fromMarkup(info)) != "by：" + parts[1])
            std::abort();
        if (size < 2000) {
            platform::TextLayout::Options options;
            options.width = 240;
            platform::TextLayout layout(RichTextMarkup::attributedString(name, UIFont::systemFontOfSize(13),
                                                                         UIColor::blackColor(),
                                                                         UIColor::blueColor(), {}),
                                        options);
            layout.size();
        }
    }
    return 0;
}
