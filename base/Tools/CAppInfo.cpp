/*
 * Gathers the client's version, install source, device data and identifiers into one process-wide
 * record and hands them out as C strings, with helpers that turn a hardware address into hex. Init
 * has to run before the getters, which give empty texts until then. The record has no lock, so a
 * repeated Init must not overlap with readers, and it can invalidate pointers handed out earlier.
 */
#include "base/Tools/CAppInfo.h"

#include "base/Tools/VLKeyChainItemWrapper.h"
#include "platform/system/DeviceInfo.h"
#include "platform/system/NSBundle.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

CAppInfo& CAppInfo::Instance() {
    static CAppInfo* instance = new CAppInfo; // never destroyed: readers may outlive static destruction
    return *instance;
}

int CAppInfo::Init() {
    InitDeviceInfo();
    std::string version = NSBundle::objectForInfoDictionaryKey("CFBundleShortVersionString").value_or("");
    m_clientVersion = "lyrano_ip_" + version;
    // Built from m_clientVersion, so it has to come second: version 2.1 gives "lyrano_ip_2.1.ipa".
    m_source = m_clientVersion + ".ipa";
    return 1;
}

void CAppInfo::InitDeviceInfo() {
    m_devicePlatform = platform::DeviceInfo::model();
    m_systemVersion = platform::DeviceInfo::systemVersion();
    m_deviceUUID = VLKeyChainItemWrapper::deviceUUID();
    // Six bytes make 12 digits, plus the terminating zero.
    char hex[13];
    m_macId = GetMacAddressHex(hex);
}

const char* GetClientVersionString() {
    return CAppInfo::Instance().GetClientVersion().c_str();
}
const char* GetSourceString() {
    return CAppInfo::Instance().GetSource().c_str();
}
const char* GetDevicePlatformString() {
    return CAppInfo::Instance().GetDevicePlatform().c_str();
}
const char* GetSystemVersionString() {
    return CAppInfo::Instance().GetSystemVersion().c_str();
}
const char* GetDeviceUUIDString() {
    return CAppInfo::Instance().GetDeviceUUID().c_str();
}
const char* GetMacIdString() {
    return CAppInfo::Instance().GetMacId().c_str();
}

int GetMacAddressBytes(uint8_t address[6]) {
    auto found = platform::DeviceInfo::hardwareAddress("en0");
    if (!found) {
        std::fputs("Error: if_nametoindex failure\n", stderr);
        return 0;
    }
    std::copy(found->begin(), found->end(), address);
    return 1;
}

char* GetMacAddressHex(char* output) {
    // Zeroed first because GetMacAddressBytes leaves the array untouched on failure; that is where
    // the twelve zeros come from.
    uint8_t address[6] = {};
    GetMacAddressBytes(address);
    return BytesToHexString(output, address, sizeof address);
}

char* BytesToHexString(char* output, const uint8_t* bytes, size_t count) {
    static constexpr char kHex[] = "0123456789abcdef";
    for (size_t i = 0; i < count; ++i) {
        // High half first: 0x4f gives 4 by the shift and 15 by the mask, hence "4f". output needs
        // 2 * count + 1 characters.
        output[2 * i] = kHex[bytes[i] >> 4];
        output[2 * i + 1] = kHex[bytes[i] & 15];
    }
    output[2 * count] = '\0';
    return output;
}
