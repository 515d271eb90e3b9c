/*
 * Reduces typed text to the characters that a numeric keyboard type accepts, testing one char at a
 * time.
 */
#include "platform/ui/UITextInput.h"

#include <cstring>

std::string UIKeyboardTypeFilter(UIKeyboardType type, const std::string& typed) {
    const char* extra = nullptr;
    switch (type) {
    case UIKeyboardType::NumberPad:
        extra = "";
        break;
    case UIKeyboardType::PhonePad:
        extra = "+*#";
        break;
    case UIKeyboardType::DecimalPad:
        extra = ".";
        break;
    default:
        return typed;
    }
    std::string kept;
    // With DecimalPad, "1a.5,2" becomes "1.52". strchr also finds the terminating null, so the c
    // != 0 test keeps null chars out.
    for (char c : typed)
        if ((c >= '0' && c <= '9') || (c != 0 && std::strchr(extra, c)))
            kept.push_back(c);
    return kept;
}
