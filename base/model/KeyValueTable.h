#pragma once

#include "base/model/ModelReader.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

// Key-value assignment for the records that the service fills by key: a
// static table per record from a reply key to the setter of one field.
// setValuesForKeysWithDictionary runs setValue for every entry of the
// dictionary; a key the table does not know is ignored, as the records'
// setValue:forUndefinedKey: does. Values are read through ModelReader, so a
// value of the wrong kind sets 0 or no text instead of failing.
template <class Record> class KeyValueTable {
public:
    using Setter = std::function<void(Record&, const nlohmann::json&)>;
    using Transform = std::optional<std::string> (*)(const std::optional<std::string>&);

    KeyValueTable& integer(std::string key, int64_t Record::*field) {
        return custom(std::move(key), [field](Record& record, const nlohmann::json& value) {
            record.*field = ModelReader::integerOf(value);
        });
    }

    // A text field; transform (ModelReader::decode, say) runs on the read text.
    KeyValueTable& text(std::string key, std::optional<std::string> Record::*field,
                        Transform transform = nullptr) {
        return custom(std::move(key), [field, transform](Record& record, const nlohmann::json& value) {
            std::optional<std::string> read = ModelReader::textOf(value);
            record.*field = transform ? transform(read) : std::move(read);
        });
    }

    KeyValueTable& custom(std::string key, Setter setter) {
        m_setters.insert_or_assign(std::move(key), std::move(setter));
        return *this;
    }

    // Another key that sets the same field as an existing one.
    KeyValueTable& alias(std::string aliasKey, std::string_view key) {
        auto found = m_setters.find(key);
        if (found != m_setters.end()) {
            Setter setter = found->second;
            m_setters.insert_or_assign(std::move(aliasKey), std::move(setter));
        }
        return *this;
    }

    // setValue:forKey:; false when the key names no field.
    bool setValue(Record& record, std::string_view key, const nlohmann::json& value) const {
        auto found = m_setters.find(key);
        if (found == m_setters.end())
            return false;
        found->second(record, value);
        return true;
    }

    void setValuesForKeysWithDictionary(Record& record, const nlohmann::json& dic) const {
        if (!dic.is_object())
            return;
        for (const auto& [key, value] : dic.items())
            setValue(record, key, value);
    }

private:
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
    };

    std::unordered_map<std::string, Setter, KeyHash, std::equal_to<>> m_setters;
};
