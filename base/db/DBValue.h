#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

// One argument bound to a "?" of a statement: text, a 64-bit integer, a double
// or NULL. It only refers to text, so it must not outlive the call it is passed
// to; the connection copies what a statement keeps beyond that call.
class DBValue {
public:
    using Storage = std::variant<std::monostate, std::string_view, int64_t, double>;

    DBValue() = default;
    DBValue(std::nullptr_t) {}
    DBValue(std::nullopt_t) {}
    DBValue(const char* text) : m_value(std::string_view(text)) {}
    DBValue(std::string_view text) : m_value(text) {}
    DBValue(const std::string& text) : m_value(std::string_view(text)) {}
    DBValue(double number) : m_value(number) {}

    // Every integer type binds as a 64-bit integer; bool binds 1 or 0.
    template <class T, std::enable_if_t<std::is_integral_v<T>, int> = 0>
    DBValue(T number) : m_value(static_cast<int64_t>(number)) {}

    // An empty optional binds NULL.
    template <class T> DBValue(const std::optional<T>& value) {
        if (value)
            *this = DBValue(*value);
    }

    const Storage& storage() const { return m_value; }
    bool isNull() const { return std::holds_alternative<std::monostate>(m_value); }

private:
    Storage m_value;
};
