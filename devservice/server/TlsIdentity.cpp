/*
 * Builds a small certificate chain in memory with OpenSSL: a self-signed P-256 CA, and a server
 * certificate for the given host names that this CA signs. create() has to succeed before
 * writeCaPem() or the accessors have anything useful to give. The object owns both keys and both
 * certificates until its destructor frees them, so pointers from the accessors must not outlive
 * it. Failures come back as false with a text in *error.
 */
#include "devservice/server/TlsIdentity.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <sys/stat.h>

namespace devservice {

namespace {

constexpr long kValiditySeconds = 30L * 24 * 3600;

// The issuer goes into the context because some values are worked out from it: "keyid" copies the
// issuer's key identifier, while "hash" is computed from the certificate's own key. X509_add_ext
// stores a copy, so the local extension is freed whether or not adding worked.
bool addExtension(X509* certificate, X509* issuer, int nid, const std::string& value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str());
    if (!extension)
        return false;
    bool added = X509_add_ext(certificate, extension, -1) == 1;
    X509_EXTENSION_free(extension);
    return added;
}

X509* newCertificate(EVP_PKEY* key, const std::string& commonName) {
    X509* certificate = X509_new();
    // X.509 counts versions from zero, so 2 means version 3, the one that may carry extensions.
    X509_set_version(certificate, 2);
    unsigned char serial[16];
    RAND_bytes(serial, sizeof serial);
    // With the top bit clear, the serial's DER form needs no extra leading zero byte and stays
    // within 16 bytes.
    serial[0] &= 0x7f;
    BIGNUM* number = BN_bin2bn(serial, sizeof serial, nullptr);
    BN_to_ASN1_INTEGER(number, X509_get_serialNumber(certificate));
    BN_free(number);
    // Starting an hour in the past lets a client whose clock runs a little behind accept the
    // certificate.
    X509_gmtime_adj(X509_getm_notBefore(certificate), -3600);
    X509_gmtime_adj(X509_getm_notAfter(certificate), kValiditySeconds);
    X509_set_pubkey(certificate, key);
    X509_NAME* name = X509_get_subject_name(certificate);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(commonName.c_str()), -1, -1, 0);
    return certificate;
}

} // namespace

TlsIdentity::~TlsIdentity() {
    X509_free(m_certificate);
    EVP_PKEY_free(m_key);
    X509_free(m_caCertificate);
    EVP_PKEY_free(m_caKey);
}

bool TlsIdentity::create(const std::vector<std::string>& hostNames, std::string* error) {
    m_caKey = EVP_EC_gen("P-256");
    m_key = EVP_EC_gen("P-256");
    if (!m_caKey || !m_key) {
        *error = "cannot make the stand-in's TLS keys";
        return false;
    }
    m_caCertificate = newCertificate(m_caKey, "Lyrano stand-in throwaway CA");
    X509_set_issuer_name(m_caCertificate, X509_get_subject_name(m_caCertificate));
    // The signature comes last in the chain because it covers the extensions. The CA's subject key
    // identifier must also be there before the server certificate asks for "keyid:always".
    bool ok = addExtension(m_caCertificate, m_caCertificate, NID_basic_constraints, "critical,CA:TRUE") &&
              addExtension(m_caCertificate, m_caCertificate, NID_key_usage, "critical,keyCertSign,cRLSign") &&
              addExtension(m_caCertificate, m_caCertificate, NID_subject_key_identifier, "hash") &&
              X509_sign(m_caCertificate, m_caKey, EVP_sha256()) > 0;

    std::string names;
    // Hosts "a.test" and "b.test" give "DNS:a.test,DNS:b.test". An empty list leaves the text
    // empty, which makes create() fail below.
    for (const auto& host : hostNames)
        names += (names.empty() ? "DNS:" : ",DNS:") + host;
    m_certificate = newCertificate(m_key, hostNames.empty() ? "localhost" : hostNames.front());
    X509_set_issuer_name(m_certificate, X509_get_subject_name(m_caCertificate));
    ok = ok && !names.empty() && addExtension(m_certificate, m_caCertificate, NID_subject_alt_name, names) &&
         addExtension(m_certificate, m_caCertificate, NID_basic_constraints, "critical,CA:FALSE") &&
         addExtension(m_certificate, m_caCertificate, NID_ext_key_usage, "serverAuth") &&
         addExtension(m_certificate, m_caCertificate, NID_authority_key_identifier, "keyid:always") &&
         X509_sign(m_certificate, m_caKey, EVP_sha256()) > 0;
    if (!ok)
        *error = "cannot sign the stand-in's TLS certificate";
    return ok;
}

bool TlsIdentity::writeCaPem(const std::string& path, std::string* error) const {
    std::FILE* file = std::fopen(path.c_str(), "w");
    bool ok = file && PEM_write_X509(file, m_caCertificate) == 1;
    // Buffered bytes may reach the disk only on closing, so a failed fclose counts as a failed
    // write. It stands before "&& ok" so that the file is closed in either case.
    if (file)
        ok = std::fclose(file) == 0 && ok;
    if (!ok)
        *error = "cannot write the CA certificate to " + path;
    return ok;
}

} // namespace devservice
