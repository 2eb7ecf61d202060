#include "standin/DataFolder.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <json/json.h>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>

#include "standin/Answers.h"
#include "standin/Signing.h"

namespace standin {

namespace {

namespace fs = std::filesystem;

struct KeyFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct CertFree {
  void operator()(X509* cert) const { X509_free(cert); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, KeyFree>;
using CertPtr = std::unique_ptr<X509, CertFree>;

[[noreturn]] void fail(const std::string& what) {
  throw std::runtime_error(what);
}

// Writes a whole file through a temporary name, so a crash leaves the old file or the new one.
void writeAtomically(const fs::path& path, const std::string& content, mode_t mode) {
  // The temporary file lies beside the target, since a rename replaces a file in one step only
  // within one file system. A leftover from a broken run is truncated by the next open.
  fs::path temporary = path;
  temporary += ".tmp";
  int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
  if (fd < 0) fail("cannot write " + temporary.string() + ": " + std::strerror(errno));
  ::fchmod(fd, mode);
  bool ok = ::write(fd, content.data(), content.size()) == static_cast<ssize_t>(content.size());
  // The data must reach the disk before the rename puts it under the final name. The call stands
  // left of && so that it, and the close below, run even after a failed write.
  ok = ::fsync(fd) == 0 && ok;
  ok = ::close(fd) == 0 && ok;
  if (!ok) fail("cannot write " + temporary.string());
  fs::rename(temporary, path);
}

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) fail("cannot read " + path.string());
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

KeyPtr makeKey() {
  KeyPtr key(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
  if (!key) fail("cannot make a key");
  return key;
}

// The PEM is unencrypted, as no cipher is passed, so callers write it with mode 0600. The memory
// belongs to the BIO and is copied before the BIO is freed.
std::string keyPem(EVP_PKEY* key) {
  BIO* bio = BIO_new(BIO_s_mem());
  PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
  char* data = nullptr;
  long size = BIO_get_mem_data(bio, &data);
  std::string pem(data, static_cast<std::size_t>(size));
  BIO_free(bio);
  return pem;
}

std::string certPem(X509* cert) {
  BIO* bio = BIO_new(BIO_s_mem());
  PEM_write_bio_X509(bio, cert);
  char* data = nullptr;
  long size = BIO_get_mem_data(bio, &data);
  std::string pem(data, static_cast<std::size_t>(size));
  BIO_free(bio);
  return pem;
}

KeyPtr loadKey(const fs::path& path) {
  std::string pem = readFile(path);
  // The BIO reads pem in place without a copy, so pem must outlive it.
  BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
  KeyPtr key(PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr));
  BIO_free(bio);
  if (!key) fail("cannot read the key " + path.string());
  return key;
}

CertPtr loadCert(const fs::path& path) {
  std::string pem = readFile(path);
  BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
  CertPtr cert(PEM_read_bio_X509(bio, nullptr, nullptr, nullptr));
  BIO_free(bio);
  if (!cert) fail("cannot read the certificate " + path.string());
  return cert;
}

// The context tells OpenSSL which certificates the values "hash" and "keyid" refer to.
// X509_add_ext stores a copy, so the extension made here is freed afterwards.
void addExtension(X509* cert, X509* issuer, int nid, const char* value) {
  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  X509V3_set_ctx(&context, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
  if (!extension) fail("cannot make a certificate extension");
  X509_add_ext(cert, extension, -1);
  X509_EXTENSION_free(extension);
}

// With a null issuer and issuerKey the certificate signs itself, which is how the CA is made. The
// order matters: the public key comes before the extensions because the subject key identifier is
// hashed from it, and the signature comes last because it covers all the rest.
CertPtr makeCert(EVP_PKEY* key, const char* commonName, X509* issuer, EVP_PKEY* issuerKey,
                 bool isCa, std::time_t now, long days) {
  CertPtr cert(X509_new());
  X509_set_version(cert.get(), 2);
  // Fourteen hex digits are at most 56 bits, so the serial number stays positive in a signed
  // 64-bit integer.
  ASN1_INTEGER_set_int64(X509_get_serialNumber(cert.get()),
                         static_cast<int64_t>(std::stoull(signing::randomHex(7), nullptr, 16)));
  // Validity starts an hour before now, so a client whose clock runs slightly behind still accepts
  // the certificate; the end is counted from the same start.
  std::time_t start = now - 3600;
  X509_time_adj_ex(X509_getm_notBefore(cert.get()), 0, 0, &start);
  X509_time_adj_ex(X509_getm_notAfter(cert.get()), static_cast<int>(days), 0, &start);
  X509_set_pubkey(cert.get(), key);
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>("Vumbo Box stand-in"), -1, -1,
                             0);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
  // A self-signed certificate copies its own subject as issuer, so the subject name must be
  // complete by now.
  X509* signer = issuer ? issuer : cert.get();
  X509_set_issuer_name(cert.get(), X509_get_subject_name(signer));
  if (isCa) {
    addExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE,pathlen:0");
    addExtension(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    // The server certificate's authority key identifier is copied from this one; without it
    // "keyid:always" would have nothing to copy and fail.
    addExtension(cert.get(), signer, NID_subject_key_identifier, "hash");
  } else {
    addExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:FALSE");
    addExtension(cert.get(), signer, NID_key_usage, "critical,digitalSignature");
    addExtension(cert.get(), signer, NID_ext_key_usage, "serverAuth");
    // TLS clients compare the host they connect to with these names, so connecting under another
    // name fails the check.
    addExtension(cert.get(), signer, NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1");
    addExtension(cert.get(), signer, NID_subject_key_identifier, "hash");
    addExtension(cert.get(), signer, NID_authority_key_identifier, "keyid:always");
  }
  if (X509_sign(cert.get(), issuerKey ? issuerKey : key, EVP_sha256()) == 0) {
    fail("cannot sign a certificate");
  }
  return cert;
}

bool isHex64(const Json::Value& value) {
  if (!value.isString()) return false;
  std::string text = value.asString();
  if (text.size() != 64) return false;
  for (char c : text) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

}  // namespace

Installation DataFolder::prepare(const fs::path& folder, const WallClock& clock) {
  Installation inst;
  fs::create_directories(folder);
  inst.folder = fs::absolute(folder);
  ::chmod(inst.folder.c_str(), 0700);
  inst.caFile = inst.folder / "ca.pem";
  fs::path caKeyFile = inst.folder / "ca.key";
  inst.certFile = inst.folder / "server.pem";
  inst.keyFile = inst.folder / "server.key";
  inst.database = inst.folder / "cloud.db";
  inst.filesFolder = inst.folder / "files";
  fs::create_directories(inst.filesFolder);

  std::time_t now = std::chrono::system_clock::to_time_t(clock());
  // A CA certificate cannot sign without its key, so losing either file makes a new pair.
  bool newCa = !fs::exists(inst.caFile) || !fs::exists(caKeyFile);
  if (newCa) {
    KeyPtr caKey = makeKey();
    CertPtr ca = makeCert(caKey.get(), "Vumbo Box stand-in CA", nullptr, nullptr, true, now, 3650);
    writeAtomically(caKeyFile, keyPem(caKey.get()), 0600);
    writeAtomically(inst.caFile, certPem(ca.get()), 0644);
  }
  // A new CA also forces a new server certificate, because the old one carries a signature that
  // the new CA certificate cannot verify.
  if (newCa || !fs::exists(inst.certFile) || !fs::exists(inst.keyFile)) {
    KeyPtr caKey = loadKey(caKeyFile);
    CertPtr ca = loadCert(inst.caFile);
    KeyPtr key = makeKey();
    CertPtr cert = makeCert(key.get(), "localhost", ca.get(), caKey.get(), false, now, 825);
    writeAtomically(inst.keyFile, keyPem(key.get()), 0600);
    writeAtomically(inst.certFile, certPem(cert.get()), 0644);
  }

  fs::path keysFile = inst.folder / "keys.json";
  if (!fs::exists(keysFile)) {
    inst.apiKey = signing::randomHex(32);
    inst.secretKey = signing::randomHex(32);
    writeAtomically(keysFile,
                    "{\"apiKey\": " + answers::quoted(inst.apiKey) +
                        ", \"secretKey\": " + answers::quoted(inst.secretKey) + "}\n",
                    0600);
  } else {
    Json::Value keys;
    std::istringstream in(readFile(keysFile));
    Json::CharReaderBuilder builder;
    std::string errors;
    // isObject is tested before the members are looked up, since JsonCpp throws when a text or
    // number is indexed by name. A damaged file stops the start instead of being replaced, which
    // would invalidate the keys that clients hold.
    if (!Json::parseFromStream(builder, in, &keys, &errors) || !keys.isObject() ||
        !isHex64(keys["apiKey"]) || !isHex64(keys["secretKey"])) {
      fail(keysFile.string() +
           " is damaged: it must hold apiKey and secretKey, 64 hex digits "
           "each");
    }
    inst.apiKey = keys["apiKey"].asString();
    inst.secretKey = keys["secretKey"].asString();
  }
  return inst;
}

// The whole file is replaced on each call, so it names the last host and port given.
void DataFolder::writeClientSettings(const Installation& inst, const std::string& host, int port) {
  std::string settings = "{\"host\": " + answers::quoted(host) +
                         ", \"port\": " + std::to_string(port) +
                         ", \"apiKey\": " + answers::quoted(inst.apiKey) +
                         ", \"secretKey\": " + answers::quoted(inst.secretKey) +
                         ", \"caFile\": " + answers::quoted(inst.caFile.string()) + "}\n";
  writeAtomically(inst.folder / "cloud.json", settings, 0600);
}

}  // namespace standin
