/*
 * Makes a throwaway certificate chain in memory: a self-signed authority, then a server
 * certificate signed with the authority's key. IssueLoopbackCertificate runs the steps in that
 * order, because the second certificate takes its issuer name and key identifier from the first.
 * Both come from MakeCert, which differs only in the extensions it adds. The authority's private
 * key is freed at the end, so nothing more can be signed by it.
 */
#include "peertls/PeerTls.h"

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/ec.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509v3.h>

namespace peertls {
namespace {

EVP_PKEY* NewKey() { return EVP_EC_gen("P-256"); }

// The value is OpenSSL's configuration text. The context supplies the certificates that "hash" and
// "keyid" are computed from. X509_add_ext stores a copy, so the extension is freed here either
// way.
bool AddExtension(X509* cert, X509* issuer, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  if (!ext) return false;
  const bool ok = X509_add_ext(cert, ext, -1) == 1;
  X509_EXTENSION_free(ext);
  return ok;
}

// A certificate of `key` for `commonName`, valid from an hour ago for a
// year, signed by `issuerKey` (itself when `issuer` is null).
X509* MakeCert(EVP_PKEY* key, const std::string& commonName, X509* issuer, EVP_PKEY* issuerKey, bool authority) {
  X509* cert = X509_new();
  if (!cert) return nullptr;
  // The field counts from zero: 2 means version 3, which extensions require.
  X509_set_version(cert, 2);
  unsigned char serial[16];
  RAND_bytes(serial, sizeof serial);
  // Clearing the top bit keeps the serial positive within its 16 bytes.
  serial[0] &= 0x7F;
  BIGNUM* number = BN_bin2bn(serial, sizeof serial, nullptr);
  BN_to_ASN1_INTEGER(number, X509_get_serialNumber(cert));
  BN_free(number);
  X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert), 365L * 24 * 3600);
  // Must come before the extensions, since "hash" is computed from this key.
  X509_set_pubkey(cert, key);
  X509_NAME* name = X509_get_subject_name(cert);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName.c_str()), -1,
                             -1, 0);
  X509_set_issuer_name(cert, issuer ? X509_get_subject_name(issuer) : name);
  X509* signer = issuer ? issuer : cert;
  bool ok = true;
  if (authority) {
    ok = AddExtension(cert, signer, NID_basic_constraints, "critical,CA:TRUE") &&
         AddExtension(cert, signer, NID_key_usage, "critical,keyCertSign,cRLSign") &&
         AddExtension(cert, signer, NID_subject_key_identifier, "hash");
  } else {
    // Clients match the address they connect to against the alternative names, so the IP entry is
    // needed for 127.0.0.1. "keyid:always" fails unless the issuer has a subject key identifier,
    // which the authority branch adds.
    ok = AddExtension(cert, signer, NID_basic_constraints, "critical,CA:FALSE") &&
         AddExtension(cert, signer, NID_key_usage, "critical,digitalSignature,keyEncipherment") &&
         AddExtension(cert, signer, NID_ext_key_usage, "serverAuth") &&
         AddExtension(cert, signer, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost") &&
         AddExtension(cert, signer, NID_authority_key_identifier, "keyid:always");
  }
  // Signing comes last because the signature covers all the fields set above.
  if (!ok || X509_sign(cert, issuerKey, EVP_sha256()) <= 0) {
    X509_free(cert);
    return nullptr;
  }
  return cert;
}

std::string Pem(X509* cert) {
  BIO* bio = BIO_new(BIO_s_mem());
  std::string text;
  if (bio && PEM_write_bio_X509(bio, cert) == 1) {
    char* data = nullptr;
    const long n = BIO_get_mem_data(bio, &data);
    // The memory belongs to the BIO, so the text is copied before the BIO is freed.
    text.assign(data, static_cast<size_t>(n));
  }
  BIO_free(bio);
  return text;
}

}  // namespace

Issued IssueLoopbackCertificate(const std::string& name) {
  Issued out;
  EVP_PKEY* authorityKey = NewKey();
  // Each step runs only if the one before succeeded, so a failure leaves the later pointers null;
  // the free calls below accept null.
  X509* authority = authorityKey ? MakeCert(authorityKey, name, nullptr, authorityKey, true) : nullptr;
  EVP_PKEY* key = authority ? NewKey() : nullptr;
  X509* cert = key ? MakeCert(key, "127.0.0.1", authority, authorityKey, false) : nullptr;
  if (cert) {
    out.key = key;
    out.cert = cert;
    out.authorityPem = Pem(authority);
  } else {
    EVP_PKEY_free(key);
  }
  X509_free(authority);
  EVP_PKEY_free(authorityKey);
  return out;
}

}  // namespace peertls
