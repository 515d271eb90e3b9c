#pragma once

#include "platform/foundation/Readings.h"

#include <concepts>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace platform {

// Other headers teach FormatString how to describe their own types for "%@"
// by specialising this with a static `std::optional<std::string>
// describe(const T&)` (empty means absent, printed "(null)").
template <class T> struct FormatDescription;

// One argument of FormatString, with the type it really has. The formatter
// converts it to what each conversion asks for, so a wrong conversion prints
// a converted value instead of reading the wrong type.
class FormatArg {
public:
    enum class Kind { Signed, Unsigned, Double, Bool, Text, Absent, Pointer };

    FormatArg(bool flag) : m_kind(Kind::Bool), m_signed(flag ? 1 : 0) {}
    template <std::signed_integral T> FormatArg(T number) : m_kind(Kind::Signed), m_signed(number) {}
    template <std::unsigned_integral T> FormatArg(T number) : m_kind(Kind::Unsigned), m_unsigned(number) {}
    template <class T>
    requires std::is_enum_v<T> FormatArg(T value)
        : FormatArg(static_cast<std::underlying_type_t<T>>(value)) {}
    FormatArg(double number) : m_kind(Kind::Double), m_double(number) {}
    FormatArg(float number) : FormatArg(static_cast<double>(number)) {}
    FormatArg(long double number) : FormatArg(static_cast<double>(number)) {}
    FormatArg(const char* text) : m_kind(text ? Kind::Text : Kind::Absent), m_text(text ? text : "") {}
    FormatArg(char* text) : FormatArg(static_cast<const char*>(text)) {}
    FormatArg(std::string_view text) : m_kind(Kind::Text), m_text(text) {}
    FormatArg(const std::string& text) : m_kind(Kind::Text), m_text(text) {}
    FormatArg(const FormatArg& other) { *this = other; }
    FormatArg& operator=(const FormatArg& other);
    FormatArg(std::nullptr_t) : m_kind(Kind::Absent) {}
    FormatArg(std::nullopt_t) : m_kind(Kind::Absent) {}
    FormatArg(const void* pointer) : m_kind(pointer ? Kind::Pointer : Kind::Absent), m_pointer(pointer) {}
    // A text that the argument owns, for described objects and optionals.
    static FormatArg owned(std::optional<std::string> text);

    Kind kind() const { return m_kind; }
    int64_t asSigned() const;
    uint64_t asUnsigned() const;
    double asDouble() const;
    const void* asPointer() const { return m_pointer; }
    std::string_view text() const { return m_owned ? std::string_view(m_ownedText) : m_text; }
    // The "%@" description: a text itself, numbers in decimal, "(null)" when absent.
    std::string description() const;

private:
    FormatArg() = default;

    Kind m_kind = Kind::Absent;
    int64_t m_signed = 0;
    uint64_t m_unsigned = 0;
    double m_double = 0;
    std::string_view m_text;
    // Owned texts live here; borrowed ones stay with the caller for the call.
    bool m_owned = false;
    std::string m_ownedText;
    const void* m_pointer = nullptr;
};

// Turns any supported argument into a FormatArg; optionals and described
// types become owned texts.
template <class T> FormatArg makeFormatArg(const T& value) {
    if constexpr (requires { FormatDescription<T>::describe(value); })
        return FormatArg::owned(FormatDescription<T>::describe(value));
    else
        return FormatArg(value);
}
template <class T> FormatArg makeFormatArg(const std::optional<T>& value) {
    if (!value)
        return FormatArg(nullptr);
    if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T>)
        return FormatArg(*value);
    else
        return FormatArg::owned(makeFormatArg(*value).description());
}

// printf over a list of typed arguments, plus "%@" for any argument's
// description. Flags, width, precision ("*" too), length modifiers and
// positional arguments ("%2$@") are understood. A conversion never reads the
// wrong type: "%d" of a text reads the text's integerValue, "%s" of a number
// prints its description, a missing argument prints nothing, "%n" prints
// nothing and writes nothing.
std::string formatWithArgs(std::string_view format, std::span<const FormatArg> args);

template <class... Args> std::string FormatString(std::string_view format, const Args&... args) {
    if constexpr (sizeof...(Args) == 0) {
        return formatWithArgs(format, {});
    } else {
        const FormatArg list[] = {makeFormatArg(args)...};
        return formatWithArgs(format, list);
    }
}

} // namespace platform
