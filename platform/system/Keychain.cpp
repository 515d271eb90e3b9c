#include "platform/system/Keychain.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/PercentEscapes.h"
#include "platform/foundation/Sandbox.h"
#include "platform/system/PrivateFile.h"

#include <atomic>
#include <filesystem>

namespace platform {

namespace {

std::atomic<uint64_t> g_writes{0};

} // namespace

std::string Keychain::pathForService(const std::string& service) {
    // Escaped, so that no service name can point outside the folder.
    return Sandbox::library() + "/Keychain/" + PercentEscapes::escape(service, "-_") + ".json";
}

std::optional<nlohmann::json> Keychain::read(const std::string& service) {
    auto bytes = PrivateFile::read(pathForService(service));
    if (!bytes)
        return std::nullopt;
    auto parsed = Json::parse(*bytes);
    if (!parsed || !parsed.value->is_object())
        return std::nullopt;
    return std::move(parsed.value);
}

bool Keychain::write(const std::string& service, const nlohmann::json& dictionary) {
    g_writes.fetch_add(1, std::memory_order_relaxed);
    return PrivateFile::write(pathForService(service), Json::dump(dictionary));
}

bool Keychain::reset(const std::string& service) {
    std::error_code error;
    std::filesystem::remove(pathForService(service), error);
    return !error;
}

uint64_t Keychain::writeCount() {
    return g_writes.load(std::memory_order_relaxed);
}

} // namespace platform
