// Any text, with a cursor taken from the input's first two bytes, through the
// face panel's delete: the text left is valid, is the text with one piece cut
// out before the cursor, and the cursor stands where the piece began.
#include "platform/foundation/Utf8.h"
#include "platform/graphics/Utf16.h"
#include "ui/messages/VLChatInputView.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2)
        return 0;
    const unsigned long cursor = data[0] | (static_cast<unsigned long>(data[1]) << 8);
    // A text field only ever holds valid text.
    const std::string text =
        platform::Utf16::makeValid(std::string(reinterpret_cast<const char*>(data + 2), size - 2));
    auto deletion = VLChatInputView::deletingBefore(text, cursor);
    if (!deletion)
        return 0;
    const std::string& left = deletion->text;
    if (left.size() >= text.size() || !platform::Utf8::isValid(left))
        std::abort();
    const size_t start = platform::Utf16::byteOffset(text, deletion->cursor);
    const size_t cut = text.size() - left.size();
    if (left.compare(0, start, text, 0, start) != 0 ||
        left.compare(start, std::string::npos, text, start + cut) != 0)
        std::abort();
    if (deletion->cursor > platform::Utf16::length(left))
        std::abort();
    return 0;
}
