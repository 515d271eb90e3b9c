/*
 * Sets up two kinds of message screen for screenshots: a conversation on the bubble table and the
 * chat input bar raised from the foot of a plain screen. SceneConversation is both the table's
 * data source and its delegate; it makes the messages in its constructor and hands them out by
 * row. buildBubbleTable() and buildChatInput() each put a title and their main view into the
 * window, and a flag chooses the open menu or the face panel. messagesScenes() binds those flags,
 * giving four scenes.
 */
#include "MessagesScenes.h"

#include "devservice/content/PictureWriter.h"
#include "opensource/NSBubble/NSBubbleData.h"
#include "opensource/NSBubble/UIBubbleTableView.h"
#include "opensource/NSBubble/UIBubbleTableViewCell.h"
#include "platform/net/WebImageCache.h"
#include "platform/net/WebImageCoder.h"
#include "platform/ui/KeyboardPresenter.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIMenuController.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UIWindow.h"
#include "ui/messages/VLChatInputView.h"

#include <algorithm>
#include <memory>

namespace {

// Used both as cache keys and as the pic of each user, so a bubble finds its avatar in the cache.
const char* const kPeerAvatar = "http://image.lyrano.test/head/chat-peer.jpg";
const char* const kOwnAvatar = "http://image.lyrano.test/head/chat-own.jpg";

void storeMessagesPicture(const std::string& address, int width, int height, uint32_t seed) {
    std::string bytes = content::PictureWriter::jpeg(width, height, seed);
    platform::WebImageCache::sharedImageCache().storeImage(platform::WebImageCoder::decode(bytes), bytes,
                                                           address, true, false);
}

// A conversation of yesterday and today: both sides, faces, a picture, a
// system line and an own message in each send state.
class SceneConversation : public UIBubbleTableViewDataSource, public UIBubbleTableViewDelegate {
public:
    // The avatars are cached before any message refers to them. The messages run from oldest to
    // newest, and the one reading of the clock keeps their distances fixed. The fourth argument is
    // 1 for the peer and 0 for the own side; the fifth is 1, 2 or 0 on own messages, one value for
    // each send state.
    SceneConversation() {
        storeMessagesPicture(kPeerAvatar, 80, 80, 21);
        storeMessagesPicture(kOwnAvatar, 80, 80, 34);
        auto peer = person(10002, "夏夜", kPeerAvatar);
        auto me = person(10001, "Lyra", kOwnAvatar);
        const double now = NSDate::now();
        // 26 hours is longer than a day, so these messages get an earlier date and a header of
        // their own: at 10:00 they stand at 08:00 the day before.
        const double yesterday = now - 26 * 3600;
        auto at = [](double t) { return NSDate::dateWithTimeIntervalSince1970(t); };
        // Decoded straight into its message, so this picture needs no address and no place in the
        // cache.
        std::string photo = content::PictureWriter::jpeg(240, 160, 7);
        messages = {
            NSBubbleData::dataWithText("昨晚的《甜蜜蜜》唱得真好[微笑]", peer, at(yesterday), 1, 3, "1"),
            NSBubbleData::dataWithText("谢谢！下次一起合唱吧", me, at(yesterday + 60), 0, 1, "2"),
            NSBubbleData::dataWithSystemText("以下是新消息", at(now - 3600)),
            NSBubbleData::dataWithImage(platform::WebImageCoder::decode(photo), peer, at(now - 3500), 1, 3,
                                        "3"),
            NSBubbleData::dataWithText("这是我们昨天在房间里的合影，好看吗？", peer, at(now - 3480), 1, 3,
                                       "4"),
            NSBubbleData::dataWithText("好看！", me, at(now - 600), 0, 1, "5"),
            NSBubbleData::dataWithText("今晚八点房间见，不见不散 [微笑]", me, at(now - 590), 0, 2, "6"),
            NSBubbleData::dataWithText("好", me, at(now - 580), 0, 0, "7"),
        };
    }
    long rowsForBubbleTable(UIBubbleTableView&) override { return static_cast<long>(messages.size()); }
    // The row counts through the whole conversation, 0 to 7, and not within a date section. It is
    // not checked, so it must stay below rowsForBubbleTable().
    std::shared_ptr<NSBubbleData> bubbleTableViewDataForRow(UIBubbleTableView&, long row) override {
        return messages[static_cast<size_t>(row)];
    }
    // The table's callbacks have nothing to do in a still picture; they are defined because the
    // interfaces ask for them.
    void selectBubbleAvatar(const std::string&) override {}
    void selectImage() override {}
    void loadMoreMessage() override {}
    void reSendMessage(const std::string&) override {}
    void longTapBubbleCell() override {}
    void deleteMessage(const std::string&) override {}

    std::vector<std::shared_ptr<NSBubbleData>> messages;

private:
    static std::shared_ptr<UserInfo> person(int64_t uid, const std::string& nick, const std::string& pic) {
        auto user = std::make_shared<UserInfo>();
        user->uid = uid;
        user->nickName = nick;
        user->pic = pic;
        return user;
    }
};

// The conversation on the bubble table under a title, the owner kept alive
// by the window's scene; with menu, the long-press menu open on a bubble.
void buildBubbleTable(UIWindow& window, bool menu) {
    // Static, so the conversation outlives this call; the next bubble scene puts a new one in its
    // place.
    static std::shared_ptr<SceneConversation> conversation;
    conversation = std::make_shared<SceneConversation>();
    const CGRect area = window.bounds();
    window.setBackgroundColor(UIColor::colorWithRed(0.94, 0.945, 0.95, 1));
    auto title = std::make_shared<UILabel>(CGRectMake(0, 20, area.size.width, 44));
    title->setText("夏夜");
    title->setTextAlignment(NSTextAlignment::Center);
    title->setFont(UIFont::boldSystemFontOfSize(17));
    window.addSubview(title);
    auto table =
        std::make_shared<UIBubbleTableView>(CGRectMake(0, 64, area.size.width, area.size.height - 64));
    // Both roles are set before reloadData(), which asks the data source for its rows.
    table->setBubbleDataSource(conversation);
    table->setBubbleDelegate(conversation);
    window.addSubview(table);
    table->reloadData();
    // Scrolled to the newest message, as a chat opens.
    const double bottom = table->contentSize().height - table->bounds().size.height;
    table->setContentOffset(CGPointMake(0, std::max(0.0, bottom)));
    // Lays out the cells at the new offset, so that the lookup for the menu can find one.
    table->layoutIfNeeded();
    if (!menu)
        return;
    // The menu of the newest text of the peer, as a long press opens it.
    auto cell = std::dynamic_pointer_cast<UIBubbleTableViewCell>(
        table->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(4, 1)));
    // Null when the row has no cell on screen or its cell is of another type; the scene then shows
    // the table without a menu.
    if (!cell)
        return;
    const CGRect bubble = cell->bubbleImage()->frame();
    // As in UIKit, the menu sends its actions to the first responder, so the cell has to become
    // that before the menu is shown.
    cell->becomeFirstResponder();
    auto& shared = UIMenuController::sharedMenuController();
    shared.setMenuItems({{UIBubbleTableView::kDeleteTitle, "deleteItemClick:"}});
    // As wide as the screen but centred on the bubble, in the cell's coordinates: a bubble centred
    // at 120 on a screen 320 wide gives a rectangle from -40 to 280.
    shared.setTargetRect(CGRectMake(CGRectGetMidX(bubble) - area.size.width / 2, bubble.origin.y,
                                    area.size.width, bubble.size.height),
                         cell.get());
    shared.setMenuVisible(true, false);
}

// The bar at the foot of a plain screen, raised by its own field, with a
// line being written; bar and input at rest rather than part way up.
void buildChatInput(UIWindow& window, bool faces) {
    const CGRect area = window.bounds();
    auto title = std::make_shared<UILabel>(CGRectMake(0, 20, area.size.width, 44));
    title->setText("与 夏夜 的私信");
    title->setTextAlignment(NSTextAlignment::Center);
    title->setFont(UIFont::boldSystemFontOfSize(17));
    window.addSubview(title);
    auto bar = std::make_shared<VLChatInputView>(CGRectMake(0, area.size.height - 50, area.size.width, 50));
    bar->setPlaceholder("回复 夏夜");
    window.addSubview(bar);
    // The bar starts 50 high at the bottom edge and rises when it takes focus. The switch to faces
    // follows, as a tap on the button would, and the text goes in last, so both modes end with the
    // same line.
    bar->becomeFirstResponder();
    if (faces)
        bar->faceBtnClick();
    bar->setInputText("今晚一起唱《甜蜜蜜》吗？[微笑]");
    // Bar and panel animate separately, so both are stopped; the panel may be null.
    bar->layer()->removeAllAnimations();
    if (UIView* panel = platform::KeyboardPresenter::shared().panel())
        panel->layer()->removeAllAnimations();
}

} // namespace

// The lambdas fix the flag, since a scene's builder is given only the window.
std::vector<ScreenshotScenes::Scene> messagesScenes() {
    return {
        {"chat-input-keyboard", "the chat input bar sitting on the keyboard with a line being written",
         [](UIWindow& window) { buildChatInput(window, false); }},
        {"chat-input-faces", "the chat input bar in face mode, sitting on the face panel",
         [](UIWindow& window) { buildChatInput(window, true); }},
        {"bubble-table",
         "a conversation on the bubble table: date headers, both sides, a picture, a system line, the three "
         "send "
         "states",
         [](UIWindow& window) { buildBubbleTable(window, false); }},
        {"bubble-menu", "the bubble table with the long-press menu open on a text bubble: Copy and 删除",
         [](UIWindow& window) { buildBubbleTable(window, true); }},
    };
}
