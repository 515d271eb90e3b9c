// Mark-up from the service (chat lines, notices) through the rich-text parser
// and its layout.
#include "platform/ui/RichTextMarkup.h"
#include "platform/graphics/TextLayout.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string markup(reinterpret_cast<const char*>(data), size);
    // Runs for every input, whatever its length.
    RichTextMarkup::plainText(markup);
    // The limit counts bytes, not characters: 1999 bytes are still parsed into an attributed
    // string and laid out, while 2000 stop after plainText.
    if (size < 2000) {
        platform::TextLayout::Options options;
        options.width = 200;
        platform::TextLayout layout(RichTextMarkup::attributedString(markup, UIFont::systemFontOfSize(15),
                                                                     UIColor::blackColor(),
                                                                     UIColor::blueColor(), {}),
                                    options);
        // The measured size is dropped; it is asked for only to exercise the measuring.
        layout.size();
    }
    return 0;
}
