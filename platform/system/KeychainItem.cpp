/*
 * Forwards each call to Keychain under the stored service name, keeping no copy of the dictionary,
 * so each read goes to Keychain again.
 */
#include "platform/system/KeychainItem.h"

#include "platform/system/Keychain.h"

namespace platform {

std::optional<nlohmann::json> KeychainItem::read() const {
    return Keychain::read(m_service);
}

bool KeychainItem::write(const nlohmann::json& dictionary) const {
    return Keychain::write(m_service, dictionary);
}

bool KeychainItem::reset() const {
    return Keychain::reset(m_service);
}

} // namespace platform
