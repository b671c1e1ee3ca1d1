#pragma once

#include <memory>
#include <string>

using X509 = struct x509_st;
using EVP_PKEY = struct evp_pkey_st;

namespace kivo::test {

// A throwaway certificate and key made in memory, so a test needs no files or tools.
class SelfSignedCertificate
{
public:
    // Valid for the host (and "localhost", 127.0.0.1, ::1) from now for 30 days.
    // Throws std::runtime_error when OpenSSL fails.
    static SelfSignedCertificate make(const std::string &host);

    X509 *certificate() const { return m_certificate.get(); }
    EVP_PKEY *key() const { return m_key.get(); }

private:
    SelfSignedCertificate() = default;

    std::shared_ptr<X509> m_certificate;
    std::shared_ptr<EVP_PKEY> m_key;
};

} // namespace kivo::test
