#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// What the client tells the service about itself, filled once at launch and
// read from any thread afterwards: version, install source, device model,
// system version, the keychain's device identifier and an identifier made
// from the network interface's hardware address.
class CAppInfo {
public:
    static CAppInfo& Instance();

    // Fills the record; returns 1.
    int Init();
    void InitDeviceInfo();

    // "lyrano_ip_<CFBundleShortVersionString>".
    const std::string& GetClientVersion() const { return m_clientVersion; }
    // The client version and ".ipa".
    const std::string& GetSource() const { return m_source; }
    const std::string& GetDevicePlatform() const { return m_devicePlatform; }
    const std::string& GetSystemVersion() const { return m_systemVersion; }
    const std::string& GetDeviceUUID() const { return m_deviceUUID; }
    // The "en0" address as 12 lower-case hex digits.
    const std::string& GetMacId() const { return m_macId; }

private:
    CAppInfo() = default;

    std::string m_clientVersion;
    std::string m_source;
    std::string m_devicePlatform;
    std::string m_systemVersion;
    std::string m_deviceUUID;
    std::string m_macId;
};

// The record's texts as character strings, valid for the life of the
// process (until the next Init).
const char* GetClientVersionString();
const char* GetSourceString();
const char* GetDevicePlatformString();
const char* GetSystemVersionString();
const char* GetDeviceUUIDString();
const char* GetMacIdString();

// The six bytes of the "en0" address; 1 on success, 0 (with a line on the
// standard error stream) on failure.
int GetMacAddressBytes(uint8_t address[6]);
// The address as 12 hex digits into output (at least 13 characters); twelve
// zeros when it cannot be read.
char* GetMacAddressHex(char* output);
// Two lower-case hex digits per byte, then a terminating zero; returns output.
char* BytesToHexString(char* output, const uint8_t* bytes, size_t count);
