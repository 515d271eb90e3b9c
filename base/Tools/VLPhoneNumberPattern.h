#pragma once

#include <string>

// The mainland mobile number the account and family forms accept:
// an ICU regular expression that must match the whole text (in effect eleven
// digits beginning with 1).
class VLPhoneNumberPattern {
public:
    static constexpr const char* kPattern = "^((1[0-9][0-9])|(15[^4,\\D])|(18[0,5-9]))\\d{8}$";

    static bool matches(const std::string& text);
};
