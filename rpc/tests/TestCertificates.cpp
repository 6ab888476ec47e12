/*
 * Makes short-lived X.509 certificates with OpenSSL and writes them as PEM files for the TLS
 * tests. The constructor creates a unique folder, then an authority, a server certificate signed
 * by it, and an unrelated self-signed authority. Of the three private keys only the server's is
 * written out; the others are freed when the constructor ends. The destructor deletes the folder,
 * so the paths are usable only while the object lives.
 */
#include "TestCertificates.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct CertificateFree {
    void operator()(X509* certificate) const { X509_free(certificate); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using Certificate = std::unique_ptr<X509, CertificateFree>;

void check(bool ok, const char* what) {
    if (!ok) {
        throw std::runtime_error(std::string("TestCertificates: ") + what);
    }
}

Key newKey() {
    Key key(EVP_EC_gen("P-256"));
    check(key != nullptr, "EC key");
    return key;
}

void addExtension(X509* certificate, X509* issuer, int nid, const char* value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    check(extension != nullptr, "extension");
    // X509_add_ext stores a copy, so the original must still be freed here; -1 appends it after
    // the extensions already present.
    X509_add_ext(certificate, extension, -1);
    X509_EXTENSION_free(extension);
}

// A certificate for `commonName` with `key`, signed by the issuer (itself when none).
Certificate newCertificate(const char* commonName, EVP_PKEY* key, X509* issuer, EVP_PKEY* issuerKey,
                           bool authority, long serial) {
    Certificate certificate(X509_new());
    X509* raw = certificate.get();
    // The version field is zero-based: 2 means X.509 v3, which extensions require.
    X509_set_version(raw, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(raw), serial);
    // Valid from an hour ago, so a small clock difference cannot make it "not yet valid", until 24
    // hours from now.
    X509_gmtime_adj(X509_getm_notBefore(raw), -3600);
    X509_gmtime_adj(X509_getm_notAfter(raw), 24 * 3600);
    X509_set_pubkey(raw, key);
    X509_NAME* name = X509_get_subject_name(raw);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName),
                               -1, -1, 0);
    // A self-signed certificate takes its own subject as issuer, so the subject must be filled in
    // before this.
    X509_set_issuer_name(raw, issuer ? X509_get_subject_name(issuer) : name);
    X509* signer = issuer ? issuer : raw;
    if (authority) {
        addExtension(raw, signer, NID_basic_constraints, "critical,CA:TRUE");
        addExtension(raw, signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        addExtension(raw, signer, NID_basic_constraints, "CA:FALSE");
        addExtension(raw, signer, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
        addExtension(raw, signer, NID_ext_key_usage, "serverAuth");
    }
    // Signing comes last because the signature covers the fields and extensions set above.
    // X509_sign returns the signature's size, or 0 on failure.
    check(X509_sign(raw, issuerKey ? issuerKey : key, EVP_sha256()) > 0, "sign");
    return certificate;
}

void writeCertificate(const std::filesystem::path& path, X509* certificate) {
    FILE* file = std::fopen(path.c_str(), "w");
    check(file != nullptr, "open certificate file");
    PEM_write_X509(file, certificate);
    std::fclose(file);
}

void writeKey(const std::filesystem::path& path, EVP_PKEY* key) {
    FILE* file = std::fopen(path.c_str(), "w");
    check(file != nullptr, "open key file");
    // With no cipher given, the key is written unencrypted and loads without a passphrase.
    PEM_write_PrivateKey(file, key, nullptr, nullptr, 0, nullptr, nullptr);
    std::fclose(file);
    std::filesystem::permissions(path,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

} // namespace

TestCertificates::TestCertificates() {
    // mkdtemp replaces the XXXXXX in this buffer in place, so the string must be writable and
    // m_folder is taken from it only afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "pqv-tls-XXXXXX").string();
    check(mkdtemp(pattern.data()) != nullptr, "temporary folder");
    m_folder = pattern;
    m_caFile = m_folder / "ca.pem";
    m_otherCaFile = m_folder / "other-ca.pem";
    m_serverCertificate = m_folder / "server.pem";
    m_serverKey = m_folder / "server-key.pem";

    const Key caKey = newKey();
    const Certificate ca = newCertificate("Autoridade de teste", caKey.get(), nullptr, nullptr, true, 1);
    const Key serverKey = newKey();
    const Certificate server = newCertificate("127.0.0.1", serverKey.get(), ca.get(), caKey.get(), false, 2);
    const Key otherKey = newKey();
    const Certificate other = newCertificate("Outra autoridade", otherKey.get(), nullptr, nullptr, true, 3);
    writeCertificate(m_caFile, ca.get());
    writeCertificate(m_otherCaFile, other.get());
    writeCertificate(m_serverCertificate, server.get());
    writeKey(m_serverKey, serverKey.get());
}

TestCertificates::~TestCertificates() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
}
