#pragma once

#include "base/model/ModelReader.h"

#include "platform/foundation/ReplyCensus.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// Key-value assignment for the records that the service fills by key: a
// static table per record from a reply key to the setter of one field.
// setValuesForKeysWithDictionary runs setValue for every entry of the
// dictionary; a key the table does not know is ignored, as the records'
// setValue:forUndefinedKey: does. Values are read through ModelReader, so a
// value of the wrong kind sets 0 or no text instead of failing.
// A dictionary sets only the keys it has, so the table names the properties
// the screens read: one that a dictionary gives under none of its keys goes
// to the reply census, as a key the JSON readers look for and miss does.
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
        m_properties.insert_or_assign(key, key);
        m_setters.insert_or_assign(std::move(key), std::move(setter));
        return *this;
    }

    // Another key that sets the same field as an existing one.
    KeyValueTable& alias(std::string aliasKey, std::string_view key) {
        auto found = m_setters.find(key);
        if (found != m_setters.end()) {
            Setter setter = found->second;
            m_properties.insert_or_assign(aliasKey, propertyOf(key));
            m_setters.insert_or_assign(std::move(aliasKey), std::move(setter));
        }
        return *this;
    }

    // Another key of property's field, set in its own way (decoded, say).
    KeyValueTable& alias(std::string aliasKey, std::string_view property, Setter setter) {
        m_properties.insert_or_assign(aliasKey, std::string(property));
        m_setters.insert_or_assign(std::move(aliasKey), std::move(setter));
        return *this;
    }

    // The properties some screen reads; the others may be left out.
    KeyValueTable& read(std::initializer_list<std::string_view> properties) {
        for (std::string_view property : properties)
            m_read.emplace_back(property);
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
        if (platform::ReplyCensus::enabled())
            noteUnset(dic);
    }

private:
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
    };

    std::string propertyOf(std::string_view key) const {
        auto found = m_properties.find(key);
        return found == m_properties.end() ? std::string(key) : found->second;
    }

    void noteUnset(const nlohmann::json& dic) const {
        for (const std::string& property : m_read) {
            bool given = false;
            for (const auto& [key, owner] : m_properties)
                given = given || (owner == property && dic.contains(key));
            if (!given)
                platform::ReplyCensus::noteAbsent(dic, keysOf(property));
        }
    }

    // The property under all its keys, as the census names it: "fbadge|badge".
    std::string keysOf(const std::string& property) const {
        std::vector<std::string> aliases;
        for (const auto& [key, owner] : m_properties)
            if (owner == property && key != property)
                aliases.push_back(key);
        std::sort(aliases.begin(), aliases.end());
        std::string keys = property;
        for (const std::string& alias : aliases)
            keys += "|" + alias;
        return keys;
    }

    std::unordered_map<std::string, Setter, KeyHash, std::equal_to<>> m_setters;
    // The property (its first key) each key sets.
    std::unordered_map<std::string, std::string, KeyHash, std::equal_to<>> m_properties;
    std::vector<std::string> m_read;
};
