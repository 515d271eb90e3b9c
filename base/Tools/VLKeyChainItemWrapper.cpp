/*
 * Keeps several values in one keychain item: a read fetches the whole dictionary, and a change
 * copies it, edits the copy and writes it back.
 */
#include "base/Tools/VLKeyChainItemWrapper.h"

#include "platform/system/DeviceInfo.h"

platform::KeychainItem VLKeyChainItemWrapper::keyChainGetInstance() {
    return platform::KeychainItem(kService);
}

std::optional<nlohmann::json> VLKeyChainItemWrapper::queryDataDic() {
    return keyChainGetInstance().read();
}

bool VLKeyChainItemWrapper::writeKeysChainWithDictionary(const nlohmann::json& dictionary) {
    return keyChainGetInstance().write(dictionary);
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
    // The write covers the whole item, so the edit starts from what is stored; otherwise the other
    // keys would be lost.
    nlohmann::json dictionary = queryDataDic().value_or(nlohmann::json::object());
    dictionary[key] = object;
    return writeKeysChainWithDictionary(dictionary);
}

bool VLKeyChainItemWrapper::resetKeyChainItem() {
    return keyChainGetInstance().reset();
}

std::string VLKeyChainItemWrapper::deviceUUID() {
    auto stored = objectForKey(kUUIDKey);
    if (stored && stored->is_string()) {
        const auto& text = stored->get_ref<const std::string&>();
        // "(null)" is ordinary non-empty text, so without its own test it would be returned as the
        // identifier on each call.
        if (!text.empty() && text != "(null)")
            return text;
    }
    std::string identifier = platform::DeviceInfo::identifierForVendor();
    // The result is not checked: if the write fails, the caller still gets the identifier.
    setObject(identifier, kUUIDKey);
    return identifier;
}
