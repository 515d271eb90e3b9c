#pragma once

#include <optional>
#include <string>

// Positions and ranges in an editable text, counted in UTF-16 code units from
// the beginning of the document.
struct UITextPosition {
    unsigned long offset = 0;
    bool operator==(const UITextPosition&) const = default;
};

struct UITextRange {
    UITextPosition start;
    UITextPosition end;
    bool isEmpty() const { return start.offset == end.offset; }
    bool operator==(const UITextRange&) const = default;
};

enum class UIKeyboardType {
    Default,
    ASCIICapable,
    NumbersAndPunctuation,
    URL,
    NumberPad,
    PhonePad,
    NamePhonePad,
    EmailAddress,
    DecimalPad,
};

enum class UIReturnKeyType {
    Default,
    Go,
    Google,
    Join,
    Next,
    Route,
    Search,
    Send,
    Yahoo,
    Done,
    EmergencyCall
};

enum class UITextAutocorrectionType { Default, No, Yes };
enum class UITextAutocapitalizationType { None, Words, Sentences, AllCharacters };

// What a keyboard type lets through when typing: the number pad only digits,
// the phone pad digits and "+*#", the decimal pad digits and a point. Other
// types keep everything.
std::string UIKeyboardTypeFilter(UIKeyboardType type, const std::string& typed);
