#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The one way the records read the service's dictionaries. Replies come as
// JSON objects, and XML attribute dictionaries reach the records as objects
// of texts, so every reading accepts a number sent as text and a text sent as
// a number. A value of the wrong kind never fails a parse:
// - integer: a number, or the leading decimal digits of a text; anything else 0;
// - boolean: a number or flag, or a text read the way boolValue reads it;
// - text: a text itself, a number as its "%@" text, null as "", an object, an
//   array or a missing key as no value;
// - decoded: the text, with "+" as a space and percent escapes undone; no
//   value when the escapes are broken;
// - dictionary: an object, else an empty object; list: an array, else an empty one.
// A record handed anything but an object reads it as an empty dictionary.
class ModelReader {
public:
    // The value under key, or null when dic is no object or has no such key.
    static const nlohmann::json* find(const nlohmann::json& dic, std::string_view key);
    // True when dic is no object or an object without entries.
    static bool isEmptyDictionary(const nlohmann::json& dic);

    static int64_t integer(const nlohmann::json& dic, std::string_view key);
    static int64_t integerOf(const nlohmann::json& value);
    static bool boolean(const nlohmann::json& dic, std::string_view key);
    static std::optional<std::string> text(const nlohmann::json& dic, std::string_view key);
    static std::optional<std::string> textOf(const nlohmann::json& value);
    static std::optional<std::string> decoded(const nlohmann::json& dic, std::string_view key);
    static std::optional<std::string> decode(const std::optional<std::string>& text);

    static const nlohmann::json& dictionary(const nlohmann::json& dic, std::string_view key);
    static const nlohmann::json& list(const nlohmann::json& dic, std::string_view key);

    // One record per object element of list, in order; other elements are
    // skipped. A list that is no array gives no records.
    template <class Make>
    static auto mapObjects(const nlohmann::json& list, Make make) -> std::vector<decltype(make(list))> {
        std::vector<decltype(make(list))> records;
        if (!list.is_array())
            return records;
        records.reserve(list.size());
        for (const nlohmann::json& element : list) {
            if (element.is_object())
                records.push_back(make(element));
        }
        return records;
    }

    static const nlohmann::json& emptyObject();
    static const nlohmann::json& emptyArray();
};
