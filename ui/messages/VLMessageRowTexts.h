#pragma once

#include <optional>
#include <string>

class MessageInfo;

// What a notice row says, by the notice's kind and its own type fields.
class VLMessageRowTexts {
public:
    struct Notice {
        std::string title;
        // The line under the title (faces drawn); none when the row has only a title.
        std::optional<std::string> content;
        // The row shows the app's logo in place of the sender's avatar.
        bool logoIcon = false;
    };

    // None for a notice the rows do not know: its cell keeps what it showed.
    static std::optional<Notice> notice(const MessageInfo& info);

    // The gift row's lines: who gave, the work and the gift, what the user gained.
    static std::string giftTitle(const MessageInfo& info);
    static std::string giftOpus(const MessageInfo& info);
    static std::string giftGain(const MessageInfo& info);

    // The first count characters of text, or none when it has no more than that.
    static std::optional<std::string> prefixWhenLonger(const std::string& text, size_t count);
};
