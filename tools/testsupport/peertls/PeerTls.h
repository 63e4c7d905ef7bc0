#pragma once
// Certificates of the loopback test servers: a fresh authority made at
// start and a certificate for 127.0.0.1 that it signs, both with libcrypto.
// A client trusts the server when it is given the authority's PEM text.
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <string>

namespace peertls {

struct Issued {
  EVP_PKEY* key = nullptr;    // the server's private key
  X509* cert = nullptr;       // the server's certificate for 127.0.0.1
  std::string authorityPem;   // the signing authority's certificate, PEM
  explicit operator bool() const { return key && cert && !authorityPem.empty(); }
};

// A new authority named `name` and a loopback certificate signed by it.
// The caller owns key and cert (EVP_PKEY_free, X509_free).
Issued IssueLoopbackCertificate(const std::string& name);

}  // namespace peertls
