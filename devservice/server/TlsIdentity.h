#pragma once

#include <string>
#include <vector>

typedef struct x509_st X509;
typedef struct evp_pkey_st EVP_PKEY;

namespace devservice {

// A certificate for the stand-in's https host names, signed by a throwaway
// CA made in the same breath. Nothing of it is ever stored but the CA's
// certificate, which clients need to trust the stand-in.
class TlsIdentity {
public:
    TlsIdentity() = default;
    ~TlsIdentity();
    TlsIdentity(const TlsIdentity&) = delete;
    TlsIdentity& operator=(const TlsIdentity&) = delete;

    bool create(const std::vector<std::string>& hostNames, std::string* error);
    bool writeCaPem(const std::string& path, std::string* error) const;

    X509* certificate() const { return m_certificate; }
    EVP_PKEY* privateKey() const { return m_key; }

private:
    EVP_PKEY* m_caKey = nullptr;
    X509* m_caCertificate = nullptr;
    EVP_PKEY* m_key = nullptr;
    X509* m_certificate = nullptr;
};

} // namespace devservice
