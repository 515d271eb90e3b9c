/*
 * Passes clipboard text between callers and the shared compositor's window host; no copy is kept
 * here, so each read asks the host again.
 */
#include "platform/ui/UIPasteboard.h"

#include "platform/graphics/Utf16.h"
#include "platform/ui/Compositor.h"
#include "platform/ui/WindowHost.h"

UIPasteboard& UIPasteboard::generalPasteboard() {
    // Not deleted, so it stays usable during exit.
    static UIPasteboard* board = new UIPasteboard();
    return *board;
}

std::string UIPasteboard::string() const {
    return platform::Compositor::shared().host()->clipboardText();
}

void UIPasteboard::setString(const std::string& text) {
    platform::Compositor::shared().host()->setClipboardText(platform::Utf16::makeValid(text));
}
