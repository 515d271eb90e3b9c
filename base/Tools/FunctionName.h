#pragma once

#include <cstddef>
#include <string_view>

// "Class::method" cut at compile time from the compiler's pretty function
// name ("static std::string Foo<T>::bar(int) [with T = int]" gives
// "Foo::bar"), for the log's lines. Lambdas give their enclosing function.
namespace vl_function_name {

constexpr bool isIdentifier(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

struct Span {
    size_t start = 0;
    size_t end = 0;
};

// Where the qualified name stands in the pretty name: up to the parameter
// list's "(" at template depth 0, from the blank before it.
constexpr Span locateName(std::string_view pretty) {
    int depth = 0;
    size_t paren = std::string_view::npos;
    size_t tokenEnd = std::string_view::npos;
    for (size_t i = 0; i < pretty.size(); ++i) {
        if (pretty.substr(i, 8) == "operator" && (i == 0 || !isIdentifier(pretty[i - 1])) &&
            (i + 8 >= pretty.size() || !isIdentifier(pretty[i + 8]))) {
            size_t j = i + 8;
            if (pretty.substr(j, 2) == "()")
                j += 2;
            paren = pretty.find('(', j);
            tokenEnd = i;
            break;
        }
        char c = pretty[i];
        if (c == '<')
            ++depth;
        else if (c == '>' && depth > 0)
            --depth;
        else if (c == '(' && depth == 0) {
            paren = i;
            tokenEnd = i;
            break;
        }
    }
    if (paren == std::string_view::npos)
        return {0, pretty.size()};
    size_t start = tokenEnd;
    depth = 0;
    while (start > 0) {
        char c = pretty[start - 1];
        if (c == '>')
            ++depth;
        else if (c == '<' && depth > 0)
            --depth;
        else if (c == ' ' && depth == 0)
            break;
        --start;
    }
    return {start, paren};
}

// The name without template arguments, namespaces that are not the class
// (only the last two parts stay) and anonymous parts.
template <size_t N> struct Name {
    char text[N] = {};

    constexpr explicit Name(const char (&pretty)[N]) {
        std::string_view all(pretty, N - 1);
        Span span = locateName(all);
        char plain[N] = {};
        size_t length = 0;
        int depth = 0;
        for (size_t i = span.start; i < span.end; ++i) {
            char c = all[i];
            if (c == '<' && !all.substr(0, i).ends_with("operator")) {
                ++depth;
                continue;
            }
            if (c == '>' && depth > 0) {
                --depth;
                continue;
            }
            if (depth == 0)
                plain[length++] = c;
        }
        std::string_view name(plain, length);
        size_t parts[N + 1] = {};
        size_t count = 0;
        size_t from = 0;
        while (from <= name.size()) {
            size_t to = name.find("::", from);
            if (to == std::string_view::npos)
                to = name.size();
            std::string_view part = name.substr(from, to - from);
            if (!part.empty() && part.front() != '{' && part.front() != '(')
                parts[count++] = from;
            from = to + 2;
        }
        size_t out = 0;
        for (size_t k = count > 2 ? count - 2 : 0; k < count; ++k) {
            size_t to = name.find("::", parts[k]);
            std::string_view part =
                name.substr(parts[k], to == std::string_view::npos ? name.size() - parts[k] : to - parts[k]);
            if (out > 0) {
                text[out++] = ':';
                text[out++] = ':';
            }
            for (char c : part)
                text[out++] = c;
        }
    }

    constexpr const char* c_str() const { return text; }
};

} // namespace vl_function_name
