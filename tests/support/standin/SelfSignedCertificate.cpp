/*
 * Builds a P-256 key and an X.509 certificate signed with that same key, all in memory through
 * OpenSSL. make() fills in the fields first and signs last, because the signature covers what was
 * set before it. check() turns a failed step into an exception, and the shared pointers then
 * release the key and the certificate.
 */
#include "SelfSignedCertificate.h"

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <stdexcept>

namespace kivo::test {

namespace {

void check(bool ok, const char *what)
{
    if (!ok)
        throw std::runtime_error(std::string("stand-in certificate: ") + what);
}

void addExtension(X509 *certificate, int nid, const std::string &value)
{
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    // Issuer and subject are the same certificate, as it signs itself.
    X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
    X509_EXTENSION *extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str());
    check(extension != nullptr, "extension");
    // X509_add_ext() stores a copy, so this extension is freed here, before check() can throw.
    const bool added = X509_add_ext(certificate, extension, -1) == 1;
    X509_EXTENSION_free(extension);
    check(added, "add extension");
}

} // namespace

SelfSignedCertificate SelfSignedCertificate::make(const std::string &host)
{
    SelfSignedCertificate made;
    made.m_key.reset(EVP_EC_gen("P-256"), EVP_PKEY_free);
    check(made.m_key != nullptr, "key");
    made.m_certificate.reset(X509_new(), X509_free);
    X509 *certificate = made.m_certificate.get();
    check(certificate != nullptr, "certificate");

    // The version field counts from zero: 2 means version 3, the one that allows extensions.
    check(X509_set_version(certificate, 2) == 1, "version");
    unsigned char serial[16];
    check(RAND_bytes(serial, sizeof serial) == 1, "serial");
    serial[0] &= 0x7f; // a positive serial number
    BIGNUM *number = BN_bin2bn(serial, sizeof serial, nullptr);
    check(number != nullptr && BN_to_ASN1_INTEGER(number, X509_get_serialNumber(certificate)) != nullptr,
          "serial number");
    BN_free(number);
    // Starting an hour back lets a client whose clock is slightly behind accept it.
    check(X509_gmtime_adj(X509_getm_notBefore(certificate), -3600) != nullptr, "start");
    check(X509_gmtime_adj(X509_getm_notAfter(certificate), 30L * 24 * 3600) != nullptr, "end");
    check(X509_set_pubkey(certificate, made.m_key.get()) == 1, "public key");

    X509_NAME *name = X509_get_subject_name(certificate);
    check(X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char *>(host.c_str()),
                                     -1, -1, 0)
              == 1,
          "name");
    check(X509_set_issuer_name(certificate, name) == 1, "issuer");
    // "IP:::1" is the prefix "IP:" followed by the IPv6 address ::1.
    addExtension(certificate, NID_subject_alt_name, "DNS:" + host + ",DNS:localhost,IP:127.0.0.1,IP:::1");
    addExtension(certificate, NID_basic_constraints, "critical,CA:FALSE");
    addExtension(certificate, NID_ext_key_usage, "serverAuth");

    // X509_sign() returns the signature's size, hence the test for more than 0 and not for 1.
    check(X509_sign(certificate, made.m_key.get(), EVP_sha256()) > 0, "signature");
    return made;
}

} // namespace kivo::test
