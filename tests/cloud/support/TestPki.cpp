/*
 * Creates a self-signed authority and a server certificate signed by it, and stores both, with the
 * server's private key, as PEM files in a new temporary folder. The authority is made first
 * because its name, key identifier and key go into the second certificate. Its own key is never
 * written to disk, so no further certificates can be issued once the constructor returns. The
 * folder lives exactly as long as the TestPki object.
 */
#include "TestPki.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace cloudtest {

namespace {

// The context gives OpenSSL the two certificates from which it computes values such as "hash" and
// "keyid". X509_add_ext stores a copy, so the extension is freed here; position -1 appends it.
void addExtension(X509* cert, X509* issuer, int nid, const char* value) {
  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  X509V3_set_ctx(&context, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
  if (!extension) throw std::runtime_error("extension");
  X509_add_ext(cert, extension, -1);
  X509_EXTENSION_free(extension);
}

// With a null issuer and issuerKey the certificate names itself as issuer and is signed with its
// own key. The caller owns the result and frees it.
X509* makeCert(EVP_PKEY* key, const char* commonName, X509* issuer, EVP_PKEY* issuerKey,
               long serial, bool authority) {
  X509* cert = X509_new();
  // The version field counts from zero, so 2 means X.509 v3, the version that allows extensions.
  X509_set_version(cert, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert), serial);
  // Validity starts an hour in the past, so a slightly different clock does not reject the
  // certificate, and ends 30 days from now.
  X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert), 3600L * 24 * 30);
  X509_set_pubkey(cert, key);
  X509_NAME* name = X509_get_subject_name(cert);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
  X509_set_issuer_name(cert, issuer ? X509_get_subject_name(issuer) : name);
  X509* signer = issuer ? issuer : cert;
  if (authority) {
    addExtension(cert, signer, NID_basic_constraints, "critical,CA:TRUE");
    addExtension(cert, signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    // The server certificate's "keyid" extension is taken from this identifier, so the authority
    // has to carry it before the server certificate is made.
    addExtension(cert, signer, NID_subject_key_identifier, "hash");
  } else {
    addExtension(cert, signer, NID_basic_constraints, "critical,CA:FALSE");
    addExtension(cert, signer, NID_key_usage, "critical,digitalSignature");
    addExtension(cert, signer, NID_ext_key_usage, "serverAuth");
    addExtension(cert, signer, NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1");
    addExtension(cert, signer, NID_authority_key_identifier, "keyid");
  }
  // The signature covers all the fields and extensions set above, so signing comes last; a later
  // change would invalidate it.
  X509_sign(cert, issuerKey ? issuerKey : key, EVP_sha256());
  return cert;
}

void writeCert(const std::string& path, X509* cert) {
  FILE* file = std::fopen(path.c_str(), "w");
  PEM_write_X509(file, cert);
  std::fclose(file);
}

}  // namespace

std::string makeTempFolder(const char* prefix) {
  std::string pattern = (std::filesystem::temp_directory_path() / prefix).string() + "XXXXXX";
  // mkdtemp replaces the six X characters in place and creates the folder, so pattern holds the
  // real path afterwards.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp");
  return pattern;
}

void removeTree(const std::string& path) {
  // The error_code overload reports failures without throwing, which matters because destructors
  // call this function.
  std::error_code ignored;
  std::filesystem::remove_all(path, ignored);
}

TestPki::TestPki() : dir(makeTempFolder("vumbo-pki-")) {
  caPath = dir + "/ca.pem";
  certPath = dir + "/server.pem";
  keyPath = dir + "/server.key";

  EVP_PKEY* caKey = EVP_EC_gen("P-256");
  EVP_PKEY* serverKey = EVP_EC_gen("P-256");
  X509* ca = makeCert(caKey, "Vumbo Test CA", nullptr, nullptr, 1, true);
  X509* server = makeCert(serverKey, "localhost", ca, caKey, 2, false);
  writeCert(caPath, ca);
  writeCert(certPath, server);
  FILE* file = std::fopen(keyPath.c_str(), "w");
  // The null cipher writes the key unencrypted, so it loads without a passphrase.
  PEM_write_PrivateKey(file, serverKey, nullptr, nullptr, 0, nullptr, nullptr);
  std::fclose(file);
  X509_free(server);
  X509_free(ca);
  EVP_PKEY_free(serverKey);
  EVP_PKEY_free(caKey);
}

TestPki::~TestPki() {
  removeTree(dir);
}

}  // namespace cloudtest
