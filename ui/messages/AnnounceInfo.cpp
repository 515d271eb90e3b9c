/*
 * Turns one JSON dictionary into an announcement record, tolerating missing fields. The two
 * helpers absorb bad values, so a caller gets a usable record and never a null pointer.
 */
#include "ui/messages/AnnounceInfo.h"

#include "base/model/ModelReader.h"

namespace {

// Takes a JSON number or a number written as a string: 12.5 and "12.5" both give 12.5. strtod
// reads the leading numeric part, so a string without one gives 0, as does any other JSON type.
double number(const nlohmann::json& dic, std::string_view key) {
    const auto* value = ModelReader::find(dic, key);
    if (!value)
        return 0;
    if (value->is_number())
        return value->get<double>();
    if (value->is_string())
        return std::strtod(value->get<std::string>().c_str(), nullptr);
    return 0;
}

// A text whose escapes do not decode is shown as it came rather than lost.
std::optional<std::string> decodedText(const nlohmann::json& dic, std::string_view key) {
    const auto* value = ModelReader::find(dic, key);
    if (!value || value->is_null())
        return std::nullopt;
    auto text = ModelReader::textOf(*value);
    if (!text)
        return std::nullopt;
    auto decoded = ModelReader::decode(text);
    return decoded ? decoded : text;
}

} // namespace

std::shared_ptr<AnnounceInfo> AnnounceInfo::parseWithAnnounceDictionary(const nlohmann::json& dic) {
    auto info = std::make_shared<AnnounceInfo>();
    if (!dic.is_object())
        return info;
    info->id = ModelReader::integer(dic, "id");
    info->content = decodedText(dic, "content");
    info->sort = ModelReader::integer(dic, "sort");
    info->title = decodedText(dic, "tital");
    info->updateTime = number(dic, "u_time");
    info->createTime = number(dic, "c_time");
    info->zd = ModelReader::integer(dic, "zd");
    return info;
}
