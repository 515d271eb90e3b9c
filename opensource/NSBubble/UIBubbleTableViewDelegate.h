#pragma once

#include <string>

// What a person does on the bubble table, for the screen that owns it.
class UIBubbleTableViewDelegate {
public:
    virtual ~UIBubbleTableViewDelegate() = default;
    // A peer's avatar was tapped; the author's user id in decimal.
    virtual void selectBubbleAvatar(const std::string& uid) = 0;
    // A picture was tapped.
    virtual void selectImage() = 0;
    // The list came to rest at its top: time for older messages.
    virtual void loadMoreMessage() = 0;
    // The warning mark of a failed own message was tapped.
    virtual void reSendMessage(const std::string& msgID) = 0;
    // A text bubble is long-pressed; its menu is about to show.
    virtual void longTapBubbleCell() = 0;
    // "删除" was chosen on that message.
    virtual void deleteMessage(const std::string& msgID) = 0;
};
