#include "MessagesScenes.h"

#include "platform/ui/KeyboardPresenter.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UIWindow.h"
#include "ui/messages/VLChatInputView.h"

#include <memory>

namespace {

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
    bar->becomeFirstResponder();
    if (faces)
        bar->faceBtnClick();
    bar->setInputText("今晚一起唱《甜蜜蜜》吗？[微笑]");
    bar->layer()->removeAllAnimations();
    if (UIView* panel = platform::KeyboardPresenter::shared().panel())
        panel->layer()->removeAllAnimations();
}

} // namespace

std::vector<ScreenshotScenes::Scene> messagesScenes() {
    return {
        {"chat-input-keyboard", "the chat input bar sitting on the keyboard with a line being written",
         [](UIWindow& window) { buildChatInput(window, false); }},
        {"chat-input-faces", "the chat input bar in face mode, sitting on the face panel",
         [](UIWindow& window) { buildChatInput(window, true); }},
    };
}
