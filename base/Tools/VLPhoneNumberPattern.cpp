/*
 * Tests a text against the phone pattern with ICU, treating an ICU error as no match.
 */
#include "base/Tools/VLPhoneNumberPattern.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <memory>

namespace {

// Compiled once; a pattern that does not compile matches nothing.
const icu::RegexPattern* phonePattern() {
    // The static runs the lambda on the first call only, so a failed compile is remembered as null
    // and not tried again.
    static const std::unique_ptr<icu::RegexPattern> pattern = [] {
        UErrorCode status = U_ZERO_ERROR;
        UParseError parseError{};
        icu::UnicodeString text = icu::UnicodeString::fromUTF8(VLPhoneNumberPattern::kPattern);
        std::unique_ptr<icu::RegexPattern> compiled(icu::RegexPattern::compile(text, 0, parseError, status));
        return U_SUCCESS(status) ? std::move(compiled) : nullptr;
    }();
    return pattern.get();
}

} // namespace

bool VLPhoneNumberPattern::matches(const std::string& text) {
    const auto* pattern = phonePattern();
    if (!pattern)
        return false;
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString input = icu::UnicodeString::fromUTF8(text);
    // The matcher refers to input without copying it, so input must outlive it.
    std::unique_ptr<icu::RegexMatcher> matcher(pattern->matcher(input, status));
    if (U_FAILURE(status) || !matcher)
        return false;
    bool whole = matcher->matches(status);
    return U_SUCCESS(status) && whole;
}
