/*
 * Turns a JSON dictionary into a sealed file and back. A write gets or makes the install key,
 * dumps the dictionary to text, seals it and hands the bytes to PrivateFile; a read runs the same
 * steps backwards and gives nothing as soon as one of them fails. Both directions share the key
 * file, so items sealed under one key can't be opened once that key is replaced. The only state in
 * memory is a write counter and the mutex around the key file.
 */
#include "platform/system/Keychain.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/PercentEscapes.h"
#include "platform/foundation/Sandbox.h"
#include "platform/system/PrivateFile.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>

namespace platform {

namespace {

// Marks the layout of an item; open() turns down a file that doesn't start with it.
constexpr std::string_view kMagic = "LKC1";
constexpr size_t kKeyBytes = 32;
// GCM's default nonce length in OpenSSL, which is why neither seal() nor open() sets a length on
// the context.
constexpr size_t kNonceBytes = 12;
constexpr size_t kTagBytes = 16;

std::atomic<uint64_t> g_writes{0};
// Held over the whole look-then-create in installKey(), so two threads writing for the first time
// can't each make a key and leave one item sealed under the lost one.
std::mutex g_keyMutex;

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

std::string folder() {
    return Sandbox::library() + "/Keychain";
}

// The install's key; made on first use unless only a read asks for it.
std::optional<std::string> installKey(bool create) {
    std::lock_guard lock(g_keyMutex);
    auto key = PrivateFile::read(Keychain::installKeyPath());
    // A key file of another size counts as no key: a read then fails, and a write replaces it,
    // after which older items no longer open.
    if (key && key->size() == kKeyBytes)
        return key;
    if (!create)
        return std::nullopt;
    std::string fresh(kKeyBytes, '\0');
    // The key is returned only once it is stored; an item sealed with an unsaved key could not be
    // opened later.
    if (RAND_bytes(reinterpret_cast<unsigned char*>(fresh.data()), kKeyBytes) != 1 ||
        !PrivateFile::write(Keychain::installKeyPath(), fresh))
        return std::nullopt;
    return fresh;
}

const unsigned char* bytes(const std::string& text) {
    return reinterpret_cast<const unsigned char*>(text.data());
}

// magic, nonce, tag, ciphertext.
std::optional<std::string> seal(const std::string& key, const std::string& service, const std::string& plain) {
    // A fresh nonce for each call, since GCM loses its protection when one key meets the same
    // nonce twice. Saving the same dictionary twice therefore gives different bytes.
    std::string nonce(kNonceBytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(nonce.data()), kNonceBytes) != 1)
        return std::nullopt;
    CipherContext context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    std::string sealed(plain.size(), '\0');
    std::string tag(kTagBytes, '\0');
    int length = 0;
    // The update with a null output feeds the service name in as associated data: it is
    // authenticated but not stored, and must come before the text. The tag can be fetched only
    // after the final step.
    if (!context || EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, bytes(key), bytes(nonce)) != 1 ||
        EVP_EncryptUpdate(context.get(), nullptr, &length, bytes(service), static_cast<int>(service.size())) != 1 ||
        EVP_EncryptUpdate(context.get(), reinterpret_cast<unsigned char*>(sealed.data()), &length, bytes(plain),
                          static_cast<int>(plain.size())) != 1 ||
        EVP_EncryptFinal_ex(context.get(), nullptr, &length) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, kTagBytes, tag.data()) != 1)
        return std::nullopt;
    return std::string(kMagic) + nonce + tag + sealed;
}

std::optional<std::string> open(const std::string& key, const std::string& service, const std::string& item) {
    // 4 + 12 + 16 = 32 bytes stand before the ciphertext. GCM adds no padding, so the two
    // characters "{}" make an item of 34 bytes.
    size_t header = kMagic.size() + kNonceBytes + kTagBytes;
    if (item.size() < header || item.compare(0, kMagic.size(), kMagic) != 0)
        return std::nullopt;
    std::string nonce = item.substr(kMagic.size(), kNonceBytes);
    std::string tag = item.substr(kMagic.size() + kNonceBytes, kTagBytes);
    std::string sealed = item.substr(header);
    CipherContext context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    std::string plain(sealed.size(), '\0');
    int length = 0;
    // Mirrors seal(), but the expected tag is set before the final step, which compares it. A
    // changed byte, another key or an item copied from another service's file fails there, and the
    // decrypted text is dropped.
    if (!context || EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, bytes(key), bytes(nonce)) != 1 ||
        EVP_DecryptUpdate(context.get(), nullptr, &length, bytes(service), static_cast<int>(service.size())) != 1 ||
        EVP_DecryptUpdate(context.get(), reinterpret_cast<unsigned char*>(plain.data()), &length, bytes(sealed),
                          static_cast<int>(sealed.size())) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, kTagBytes, tag.data()) != 1 ||
        EVP_DecryptFinal_ex(context.get(), nullptr, &length) != 1)
        return std::nullopt;
    return plain;
}

} // namespace

std::string Keychain::pathForService(const std::string& service) {
    // Escaped, so that no service name can point outside the folder.
    return folder() + "/" + PercentEscapes::escape(service, "-_") + ".item";
}

std::string Keychain::installKeyPath() {
    // No service name escapes to this: escaping leaves no leading dot.
    return folder() + "/.install-key";
}

std::optional<nlohmann::json> Keychain::read(const std::string& service) {
    auto item = PrivateFile::read(pathForService(service));
    // Asks for the key without creating it, so reading on a fresh install leaves no key file
    // behind.
    auto key = item ? installKey(false) : std::nullopt;
    auto plain = key ? open(*key, service, *item) : std::nullopt;
    if (!plain)
        return std::nullopt;
    auto parsed = Json::parse(*plain);
    if (!parsed || !parsed.value->is_object())
        return std::nullopt;
    return std::move(parsed.value);
}

bool Keychain::write(const std::string& service, const nlohmann::json& dictionary) {
    // Counted before anything can fail, so failed writes count too. Relaxed order is enough
    // because no other data depends on the counter.
    g_writes.fetch_add(1, std::memory_order_relaxed);
    auto key = installKey(true);
    auto sealed = key ? seal(*key, service, Json::dump(dictionary)) : std::nullopt;
    return sealed && PrivateFile::write(pathForService(service), *sealed);
}

bool Keychain::reset(const std::string& service) {
    std::error_code error;
    // Removing a file that isn't there sets no error, so resetting a missing item also returns
    // true.
    std::filesystem::remove(pathForService(service), error);
    return !error;
}

uint64_t Keychain::writeCount() {
    return g_writes.load(std::memory_order_relaxed);
}

} // namespace platform
