/*
 * Answers the service's HTTP requests for users, files and JSON documents. The HTTP layer calls
 * handle() on a worker; route() picks the operation by method and path segments and passes
 * document work to storage(). Each operation under cloud/1.0 checks the request's signature before
 * it borrows a set of stores, and then fills in the response. Errors travel as exceptions up to
 * handle(), which turns them into fault bodies. The configuration, store pool, verifier and
 * current port are shared by the workers through Impl. A server is bound first, then run, and may
 * be stopped from another thread.
 */
#include "standin/StandinServer.h"

#include <fcntl.h>
#include <json/json.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <charconv>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <thread>
#include <vector>

#include "StrictJson.h"
#include "standin/Answers.h"
#include "standin/Database.h"
#include "standin/DocumentStore.h"
#include "standin/FileStore.h"
#include "standin/HttpServer.h"
#include "standin/MultipartForm.h"
#include "standin/RequestTarget.h"
#include "standin/RequestVerifier.h"
#include "standin/ServiceError.h"
#include "standin/Signing.h"
#include "standin/StorePool.h"
#include "standin/TextChecks.h"
#include "standin/UserStore.h"

namespace standin {

namespace {

// Texts are stored and echoed in answers, so every one must be UTF-8 that readers take.
void requireText(const std::string& text, const char* what) {
  if (!textcheck::isValidUtf8(text)) {
    throw ServiceError::badRequest(std::string(what) + " is not valid UTF-8");
  }
}

// For a path or file that does not exist. Searches without a match build their own 404 instead,
// because they carry more specific app codes.
ServiceError notFound(const std::string& details) {
  return ServiceError(404, appcode::kNotFound, "Not Found", details);
}

// Meant to run after the signature check, so that an unsigned request gets a 401 whatever its
// segments hold.
const std::string& requireSegment(const std::string& value, const char* what) {
  if (value.empty()) throw ServiceError::badRequest(std::string(what) + " may not be empty");
  return value;
}

std::int64_t parseCount(const std::string& text, const char* what, std::int64_t minimum) {
  std::int64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be used up, so "12x" is refused, as are an empty text, a leading plus sign
  // and a number beyond 64 bits. The minimum is 1 for max and 0 for offset.
  if (error != std::errc() || end != text.data() + text.size() || value < minimum) {
    throw ServiceError::badRequest(std::string(what) + " must be a whole number of at least " +
                                   std::to_string(minimum));
  }
  return value;
}

// Follows object members by name; throws a 400 naming the path when one is missing.
const Json::Value& member(const Json::Value& root, std::initializer_list<const char*> path) {
  // The result refers into root and is valid only as long as root lives.
  const Json::Value* node = &root;
  std::string walked;
  for (const char* name : path) {
    // The path grows before the check, so the message names the first missing step: with "cloud"
    // present but "user" absent it says cloud.user.
    walked += walked.empty() ? name : std::string(".") + name;
    // The type is checked first because isMember() may be asked only of an object or null; a text
    // or number in the middle of the path thus gives a 400, not an internal error.
    if (!node->isObject() || !node->isMember(name)) {
      throw ServiceError::badRequest("the body lacks the member " + walked);
    }
    node = &(*node)[name];
  }
  return *node;
}

// Returns a copy, so the JSON value may be a temporary that ends with the calling statement.
std::string textMember(const Json::Value& root, std::initializer_list<const char*> path) {
  const Json::Value& value = member(root, path);
  if (!value.isString()) throw ServiceError::badRequest("a body member must be a text");
  // The reader turns a lone low-surrogate escape into bytes that are not UTF-8.
  std::string text = value.asString();
  requireText(text, "a body member");
  return text;
}

std::vector<std::string> answerDocs(const std::vector<StoredDocument>& documents) {
  std::vector<std::string> out;
  out.reserve(documents.size());
  for (const auto& doc : documents) out.push_back(doc.answerJson());
  return out;
}

// Used for refusals without an app code constant of their own: 405 gives 1405.
int appCodeForStatus(int status) {
  return 1000 + status;
}

const char* reasonFor(int status) {
  switch (status) {
    case 400:
      return "Bad Request";
    case 401:
      return "UnAuthorized Access";
    case 404:
      return "Not Found";
    case 405:
      return "Method Not Allowed";
    case 413:
      return "Payload Too Large";
    case 414:
      return "URI Too Long";
    default:
      // Statuses not listed still need a reason text, as the HTTP layer may refuse with others.
      return status >= 500 ? "Internal Server Error" : "Request Failed";
  }
}

// The fault of a refusal that is not the service's own (a body too large, an unknown method,
// an internal error).
ServiceError refusal(int status) {
  if (status == 413) {
    return ServiceError(413, appcode::kTooLarge, reasonFor(413),
                        "The request body is over the size limit.");
  }
  // All statuses from 500 up share one general fault, so the body tells the client nothing about
  // the cause.
  if (status >= 500)
    return ServiceError(500, appcode::kInternal, reasonFor(500), "Internal error.");
  return ServiceError(status, appCodeForStatus(status), reasonFor(status), reasonFor(status));
}

std::string readPem(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  // An unopened file leaves the stream failed, while an empty one is caught by the second test.
  // The exception leaves the StandinServer constructor, so no server starts without its
  // certificate and key.
  if (!in || text.str().empty()) throw std::runtime_error("cannot load the server certificate");
  return text.str();
}

// One request worker per core: each request runs on its worker from the signature check to
// the answer's text, on a set of stores of its own; only writes wait for each other.
unsigned requestThreads() {
  // hardware_concurrency() may return 0 when the number is unknown; the pool and the HTTP layer
  // still need at least one.
  return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace

// Holds all that the request workers share. The HTTP callback keeps a plain pointer to it, so it
// must stay at one address for as long as http exists.
struct StandinServer::Impl {
  using Stores = StorePool::Stores;

  explicit Impl(StandinConfig c)
      : config(std::move(c)),
        stores(config.installation, config.clock,
               DocumentStore::Limits{config.maxAnswerDocuments, config.maxAnswerBytes},
               requestThreads()),
        verifier(config.installation.apiKey, config.installation.secretKey, config.clock) {}

  HttpServer::Response handle(const HttpServer::Request& req);
  void route(const std::string& method, const RequestTarget& target, const HttpServer::Request& req,
             HttpServer::Response& res);
  void storage(const std::string& method, const std::vector<std::string>& s,
               const RequestTarget& target, const HttpServer::Request& req,
               HttpServer::Response& res);
  void verify(const HttpServer::Request& req, signing::Params params) const;
  void serveFile(const std::string& name, HttpServer::Response& res);
  std::string fileUrl(const std::string& name) const {
    return StandinServer::fileUrl(config.host, port.load(), name);
  }

  // Must stay the first member: stores and verifier are built from config, and members are
  // initialised in the order of their declaration.
  StandinConfig config;
  StorePool stores;
  RequestVerifier verifier;
  // Written once the server serves, read by the requests that answer file addresses.
  std::atomic<int> port{0};
  // Last, so that it stops serving before the stores it calls go.
  std::unique_ptr<HttpServer> http;
};

// Adds the four signature headers to the operation's own parameters and throws a 401 when the
// check fails. The params must have the names and raw texts that the client signed; a value that
// was parsed and written again could differ.
void StandinServer::Impl::verify(const HttpServer::Request& req, signing::Params params) const {
  SignatureHeaders headers{req.header("apiKey"), req.header("timeStamp"), req.header("signature"),
                           req.header("version")};
  verifier.verify(headers, std::move(params));
}

HttpServer::Response StandinServer::Impl::handle(const HttpServer::Request& req) {
  HttpServer::Response res;
  try {
    // HEAD is answered as GET; the HTTP layer leaves the body out.
    std::string method = req.method == "HEAD" ? "GET" : req.method;
    // Refused before the path is looked at, so an unknown method gets a 405 even on a path that
    // does not exist. A known method on the wrong path gets a 404 from route().
    if (method != "GET" && method != "POST" && method != "PUT" && method != "DELETE") {
      throw ServiceError(405, appCodeForStatus(405), reasonFor(405), reasonFor(405));
    }
    // The target is parsed inside the try, so that a ServiceError from it becomes a fault too.
    route(method, RequestTarget::parse(req.target), req, res);
  } catch (const ServiceError& error) {
    // Starts from a fresh response, because the operation may have filled in part of the old one:
    // storage() sets status 200 before it builds the body.
    res = HttpServer::Response();
    res.status = error.httpStatus();
    res.body = answers::fault(error);
  } catch (const std::exception& error) {
    // The cause goes to the operator's log only; the client learns nothing of the internals.
    std::cerr << "vumbo-standin: internal error: " << error.what() << std::endl;
    res = HttpServer::Response();
    res.status = 500;
    res.body = answers::fault(refusal(500));
  }
  return res;
}

// Leaves the open descriptor in the response for the HTTP layer to stream from. On the failing
// paths nothing is handed over, so the descriptor is closed here.
void StandinServer::Impl::serveFile(const std::string& name, HttpServer::Response& res) {
  auto path = stores.borrow()->files.pathOf(name);
  if (!path) throw notFound("No such file.");
  // The open file stays readable for the answer even when it is removed meanwhile. Its
  // bytes are streamed, and the answer is the whole file: byte ranges are not served.
  int fd = ::open(path->c_str(), O_RDONLY | O_CLOEXEC);
  struct stat info {};
  // Type and size come from the open descriptor, not the path, so they describe the very file that
  // is sent even if the name changes hands. A directory can be opened for reading as well, hence
  // the check for a regular file.
  if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    if (fd >= 0) ::close(fd);
    throw notFound("No such file.");
  }
  res.contentType = "application/octet-stream";
  // The comparison minds case and needs a name before the ending: "a.PNG" and a bare ".png" stay
  // application/octet-stream.
  if (name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0)
    res.contentType = "image/png";
  if (name.size() > 4 && name.compare(name.size() - 4, 4, ".jpg") == 0)
    res.contentType = "image/jpeg";
  res.status = 200;
  res.fileDescriptor = fd;
  res.fileSize = static_cast<std::uint64_t>(info.st_size);
}

void StandinServer::Impl::route(const std::string& method, const RequestTarget& target,
                                const HttpServer::Request& req, HttpServer::Response& res) {
  const auto& s = target.segments;
  // Comes before the prefix check, as file addresses have no cloud/1.0 in front. fileUrl() builds
  // paths of this form, so the two must change together.
  if (method == "GET" && s.size() == 2 && s[0] == "files") {
    serveFile(s[1], res);
    return;
  }
  // At least three segments are required so that rest[0] below exists.
  if (s.size() < 3 || s[0] != "cloud" || s[1] != "1.0") throw notFound("No such resource.");
  std::vector<std::string> rest(s.begin() + 2, s.end());

  if (rest[0] == "storage") {
    storage(method, rest, target, req, res);
    return;
  }
  // The two operations share their signature and body layout; the size of rest tells them apart, 1
  // for creating a user and 2 for authenticating one.
  if (method == "POST" && (rest == std::vector<std::string>{"user"} ||
                           rest == std::vector<std::string>{"user", "authenticate"})) {
    // The signature covers the body as received, so it is checked on the raw text before any JSON
    // is read.
    verify(req, {{"body", req.body}});
    Json::Value body = readStrictJson(req.body, "the body");
    std::string userName = textMember(body, {"cloud", "user", "userName"});
    std::string password = textMember(body, {"cloud", "user", "password"});
    requireSegment(userName, "userName");
    requireSegment(password, "password");
    UserRecord record;
    if (rest.size() == 1) {
      // Only creation asks for an email; an authentication body may leave it out.
      std::string email = textMember(body, {"cloud", "user", "email"});
      record = stores.borrow()->users.create(userName, email, password);
    } else {
      record = stores.borrow()->users.authenticate(userName, password);
    }
    res.status = 200;
    res.body = answers::user(record.userName, record.email, record.createdOn);
    return;
  }
  if (method == "POST" && rest == std::vector<std::string>{"upload"}) {
    // Here the form is parsed before the signature check, because the signed values are fields of
    // the form.
    auto form = MultipartForm::parse(req.header("Content-Type"), req.body);
    if (!form) throw ServiceError::badRequest("the body is not a multipart form");
    auto field = [&](const char* name) -> std::string {
      const std::string* value = form->field(name);
      if (!value) throw ServiceError::badRequest(std::string("the form lacks ") + name);
      return *value;
    };
    // For fields that are stored and echoed as text. The uploaded content goes through field()
    // alone, since it may hold any bytes.
    auto textField = [&](const char* name) {
      std::string value = field(name);
      requireText(value, name);
      return value;
    };
    std::string name = textField("name");
    std::string type = textField("type");
    std::string description = textField("description");
    verify(req, {{"name", name}, {"type", type}, {"description", description}});
    std::string content = field("uploadFile");
    FileRecord record = stores.borrow()->files.upload(name, type, description, content);
    res.status = 200;
    res.body = answers::file(record.name, record.type, fileUrl(record.name), record.description,
                             record.createdOn);
    return;
  }
  if (method == "DELETE" && rest.size() == 2 && rest[0] == "upload") {
    verify(req, {{"name", rest[1]}});
    stores.borrow()->files.remove(rest[1]);
    res.status = 200;
    // Only the name is known after the removal, so the other members of the answer are left blank.
    res.body = answers::file(rest[1], "", "", "", "");
    return;
  }
  throw notFound("No such resource.");
}

void StandinServer::Impl::storage(const std::string& method, const std::vector<std::string>& s,
                                  const RequestTarget& target, const HttpServer::Request& req,
                                  HttpServer::Response& res) {
  // storage/<operation>/dbName/<db>/collectionName/<collection>/...
  if (s.size() < 6 || s[2] != "dbName" || s[4] != "collectionName") {
    throw notFound("No such resource.");
  }
  const std::string& op = s[1];
  const std::string& dbName = s[3];
  const std::string& collection = s[5];
  // The base that every storage operation signs; each branch adds its own parameters before it
  // calls verify().
  signing::Params params{{"dbName", dbName}, {"collectionName", collection}};
  // The count is passed apart from the list because they can differ: a deletion reports how many
  // documents went but returns none.
  auto answerDocuments = [&](std::int64_t count, const std::vector<StoredDocument>& docs) {
    res.status = 200;
    res.body = answers::storage(dbName, collection, count, answerDocs(docs));
  };
  // A null pointer means that the parameter is absent, which the callers tell apart from an empty
  // value.
  auto queryValue = [&](const char* name) -> const std::string* {
    auto it = target.query.find(name);
    return it == target.query.end() ? nullptr : &it->second;
  };
  // Called only after verify(), so that a malformed body with a bad signature gets a 401 and not a
  // 400.
  auto storedDoc = [&]() {
    Json::Value body = readStrictJson(req.body, "the body");
    return textMember(body, {"cloud", "storage", "jsonDoc"});
  };

  if (method == "POST" && op == "insert" && s.size() == 6) {
    params["body"] = req.body;
    verify(req, params);
    requireSegment(dbName, "dbName");
    requireSegment(collection, "collectionName");
    const std::string doc = storedDoc();
    StoredDocument stored = stores.borrow()->documents.insert(dbName, collection, doc);
    answerDocuments(1, {stored});
    return;
  }
  // Takes two forms: six segments ask without paging, eight add max and offset. A path ending in
  // /10/20 asks for at most 10 documents from offset 20.
  if (method == "GET" && op == "findDocsByQuery" && (s.size() == 6 || s.size() == 8)) {
    const std::string* jsonQuery = queryValue("jsonQuery");
    // A missing query is signed as an empty text and reported only after the check, so the
    // signature error comes first.
    params["jsonQuery"] = jsonQuery ? *jsonQuery : std::string();
    if (s.size() == 8) {
      // The numbers are signed as the texts in the path; parseCount() reads them later.
      params["max"] = s[6];
      params["offset"] = s[7];
    }
    verify(req, params);
    if (!jsonQuery) throw ServiceError::badRequest("the request lacks jsonQuery");
    requireSegment(dbName, "dbName");
    requireSegment(collection, "collectionName");
    DocumentQuery query = DocumentQuery::parse(*jsonQuery);
    std::optional<DocumentStore::Paging> paging;
    std::optional<DocumentStore::Order> order;
    if (s.size() == 8) {
      paging = DocumentStore::Paging{parseCount(s[6], "max", 1), parseCount(s[7], "offset", 0)};
      const std::string* orderKey = queryValue("orderByKey");
      const std::string* orderType = queryValue("orderByType");
      // An order is read only in the paged form. Without a key, or with an empty one, orderByType
      // is ignored; with a key, a missing or empty type means ascending.
      if (orderKey && !orderKey->empty()) {
        bool descending = false;
        if (orderType && *orderType == "DESCENDING") {
          descending = true;
        } else if (orderType && !orderType->empty() && *orderType != "ASCENDING") {
          throw ServiceError::badRequest("orderByType must be ASCENDING or DESCENDING");
        }
        order = DocumentStore::Order{*orderKey, descending};
      }
    }
    DocumentStore::Result result =
        stores.borrow()->documents.find(dbName, collection, query, order, paging);
    // An empty result is answered as a 404 with its own app code, which differs from the one that
    // the key and value operations use.
    if (result.recordCount == 0) {
      throw ServiceError(404, appcode::kNoDocumentByQuery, "Not Found",
                         "No document found for the query.");
    }
    answerDocuments(result.recordCount, result.documents);
    return;
  }
  if (method == "GET" && op == "findDocByKV" && s.size() == 8) {
    params["key"] = s[6];
    params["value"] = s[7];
    verify(req, params);
    // Only the key must be non-empty; an empty value is a legitimate thing to search for.
    requireSegment(s[6], "key");
    DocumentStore::Result result =
        stores.borrow()->documents.find(dbName, collection, DocumentQuery::equals(s[6], s[7]));
    if (result.recordCount == 0) {
      throw ServiceError(404, appcode::kNoDocumentByKeyValue, "Not Found",
                         "No document found for the key and value.");
    }
    answerDocuments(result.recordCount, result.documents);
    return;
  }
  if (method == "PUT" && op == "saveorupdate" && s.size() == 8) {
    params["key"] = s[6];
    params["value"] = s[7];
    params["body"] = req.body;
    verify(req, params);
    requireSegment(dbName, "dbName");
    requireSegment(collection, "collectionName");
    requireSegment(s[6], "key");
    const std::string doc = storedDoc();
    // May give back more than one document, so the count is taken from the list.
    auto stored = stores.borrow()->documents.saveOrUpdate(dbName, collection, s[6], s[7], doc);
    answerDocuments(static_cast<std::int64_t>(stored.size()), stored);
    return;
  }
  // The key is in the path but the value is in the query string, so there are seven segments
  // instead of eight.
  if (method == "DELETE" && op == "deletebykey" && s.size() == 7) {
    const std::string* value = queryValue("value");
    params["key"] = s[6];
    // The signature covers the query value as it came, JSON braces included, not the text taken
    // out of it below.
    params["value"] = value ? *value : std::string();
    verify(req, params);
    if (!value) throw ServiceError::badRequest("the request lacks value");
    requireSegment(s[6], "key");
    // The value travels as {"key": value}, whatever the member's name is.
    std::string matched = textMember(readStrictJson(*value, "value"), {"key"});
    std::int64_t removed =
        stores.borrow()->documents.deleteByKeyValue(dbName, collection, s[6], matched);
    if (removed == 0) {
      throw ServiceError(404, appcode::kNoDocumentByKeyValue, "Not Found",
                         "No document found for the key and value.");
    }
    answerDocuments(removed, {});
    return;
  }
  throw notFound("No such resource.");
}

StandinServer::StandinServer(StandinConfig config)
    : impl_(std::make_unique<Impl>(std::move(config))) {
  Impl* impl = impl_.get();
  HttpServer::Limits limits;
  limits.maxBodyBytes = impl->config.maxBodyBytes;
  limits.workers = requestThreads();  // as many as the pool has stores
  limits.threads = requestThreads();
  impl->http = std::make_unique<HttpServer>(
      readPem(impl->config.installation.certFile), readPem(impl->config.installation.keyFile),
      limits, [impl](const HttpServer::Request& req) { return impl->handle(req); },
      // Refusals that the HTTP layer makes itself get the same fault shape as the service's.
      [](int status) {
        HttpServer::Response res;
        res.status = status;
        res.body = answers::fault(refusal(status));
        return res;
      });
}

// Defined here, where Impl is complete, because unique_ptr needs the full type to delete it.
StandinServer::~StandinServer() = default;

// Static, so addresses can be made without a server object, as the sample seeding does. The name
// is percent-encoded, slashes included, so it stays a single segment: "a b.png" ends the address
// as /files/a%20b.png.
std::string StandinServer::fileUrl(const std::string& host, int port, const std::string& name) {
  return "https://" + host + ":" + std::to_string(port) + "/files/" + signing::urlencode(name);
}

// Must be called before run(). The port returned may differ from the one asked for, so callers
// should use the result; file addresses follow it once it is stored.
int StandinServer::bind(int port) {
  impl_->port = port;  // known before the first request when it is chosen
  int bound = impl_->http->bind(impl_->config.host, port);
  impl_->port = bound;
  return bound;
}

// Blocks the calling thread while the server serves, and returns after stop() or when the HTTP
// layer ends on its own.
void StandinServer::run() {
  impl_->http->run();
}

// Called from a thread other than the one inside run(), which it makes return.
void StandinServer::stop() {
  impl_->http->stop();
}

}  // namespace standin
