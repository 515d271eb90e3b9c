#include "base/Tools/VLKeyChainItemWrapper.h"

#include "platform/system/DeviceInfo.h"
#include "platform/system/Keychain.h"

std::optional<nlohmann::json> VLKeyChainItemWrapper::queryDataDic() {
    return platform::Keychain::read(kService);
}

bool VLKeyChainItemWrapper::writeKeysChainWithDictionary(const nlohmann::json& dictionary) {
    return platform::Keychain::write(kService, dictionary);
}

std::optional<nlohmann::json> VLKeyChainItemWrapper::objectForKey(const std::string& key) {
    auto dictionary = queryDataDic();
    if (!dictionary)
        return std::nullopt;
    auto it = dictionary->find(key);
    if (it == dictionary->end())
        return std::nullopt;
    return *it;
}

bool VLKeyChainItemWrapper::setObject(const nlohmann::json& object, const std::string& key) {
    nlohmann::json dictionary = queryDataDic().value_or(nlohmann::json::object());
    dictionary[key] = object;
    return writeKeysChainWithDictionary(dictionary);
}

bool VLKeyChainItemWrapper::resetKeyChainItem() {
    return platform::Keychain::reset(kService);
}

std::string VLKeyChainItemWrapper::deviceUUID() {
    auto stored = objectForKey(kUUIDKey);
    if (stored && stored->is_string()) {
        const auto& text = stored->get_ref<const std::string&>();
        if (!text.empty() && text != "(null)")
            return text;
    }
    std::string identifier = platform::DeviceInfo::identifierForVendor();
    setObject(identifier, kUUIDKey);
    return identifier;
}
