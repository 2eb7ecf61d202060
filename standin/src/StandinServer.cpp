#include "standin/StandinServer.h"

#include <httplib.h>
#include <json/json.h>

#include <charconv>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <sstream>
#include <vector>

#include "standin/Answers.h"
#include "standin/Database.h"
#include "standin/DocumentStore.h"
#include "standin/FileStore.h"
#include "standin/RequestVerifier.h"
#include "standin/ServiceError.h"
#include "standin/Signing.h"
#include "standin/UserStore.h"

namespace standin {

namespace {

// A request address split into decoded path segments and decoded query entries. The raw
// target is used, so an encoded "/" inside a value stays inside its segment.
struct Target {
  std::vector<std::string> segments;
  std::map<std::string, std::string> query;
};

std::string decodeOrRefuse(std::string_view text) {
  auto decoded = signing::percentDecode(text);
  if (!decoded) throw ServiceError::badRequest("the address holds a malformed %-escape");
  return *decoded;
}

Target parseTarget(const std::string& raw) {
  Target target;
  std::string_view text(raw);
  std::size_t question = text.find('?');
  std::string_view path = text.substr(0, question);
  if (question != std::string_view::npos) {
    std::string_view query = text.substr(question + 1);
    while (!query.empty()) {
      std::size_t amp = query.find('&');
      std::string_view entry = query.substr(0, amp);
      query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
      if (entry.empty()) continue;
      std::size_t eq = entry.find('=');
      std::string key = decodeOrRefuse(entry.substr(0, eq));
      std::string value =
          eq == std::string_view::npos ? std::string() : decodeOrRefuse(entry.substr(eq + 1));
      target.query.emplace(std::move(key), std::move(value));  // the first entry of a key counts
    }
  }
  if (path.empty() || path.front() != '/') throw ServiceError::badRequest("bad request address");
  path.remove_prefix(1);
  while (true) {
    std::size_t slash = path.find('/');
    target.segments.push_back(decodeOrRefuse(path.substr(0, slash)));
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return target;
}

ServiceError notFound(const std::string& details) {
  return ServiceError(404, appcode::kNotFound, "Not Found", details);
}

const std::string& requireSegment(const std::string& value, const char* what) {
  if (value.empty()) throw ServiceError::badRequest(std::string(what) + " may not be empty");
  return value;
}

std::int64_t parseCount(const std::string& text, const char* what, std::int64_t minimum) {
  std::int64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < minimum) {
    throw ServiceError::badRequest(std::string(what) + " must be a whole number of at least " +
                                   std::to_string(minimum));
  }
  return value;
}

Json::Value parseJson(const std::string& text, const char* what) {
  Json::CharReaderBuilder builder;
  Json::CharReaderBuilder::strictMode(&builder.settings_);
  builder.settings_["rejectDupKeys"] = false;
  builder.settings_["stackLimit"] = 64;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  Json::Value root;
  std::string errors;
  if (!reader->parse(text.data(), text.data() + text.size(), &root, &errors)) {
    throw ServiceError::badRequest(std::string(what) + " is not valid JSON");
  }
  return root;
}

// Follows object members by name; throws a 400 naming the path when one is missing.
const Json::Value& member(const Json::Value& root, std::initializer_list<const char*> path) {
  const Json::Value* node = &root;
  std::string walked;
  for (const char* name : path) {
    walked += walked.empty() ? name : std::string(".") + name;
    if (!node->isObject() || !node->isMember(name)) {
      throw ServiceError::badRequest("the body lacks the member " + walked);
    }
    node = &(*node)[name];
  }
  return *node;
}

std::string textMember(const Json::Value& root, std::initializer_list<const char*> path) {
  const Json::Value& value = member(root, path);
  if (!value.isString()) throw ServiceError::badRequest("a body member must be a text");
  return value.asString();
}

std::vector<std::string> answerDocs(const std::vector<StoredDocument>& documents) {
  std::vector<std::string> out;
  out.reserve(documents.size());
  for (const auto& doc : documents) out.push_back(doc.answerJson());
  return out;
}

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
      return status >= 500 ? "Internal Server Error" : "Request Failed";
  }
}

}  // namespace

struct StandinServer::Impl {
  explicit Impl(StandinConfig c)
      : config(std::move(c)),
        server(config.installation.certFile.c_str(), config.installation.keyFile.c_str()),
        database(config.installation.database.string()),
        documents(database, config.clock),
        users(database, config.clock),
        files(database, config.installation.filesFolder, config.clock),
        verifier(config.installation.apiKey, config.installation.secretKey, config.clock) {}

  void handle(const std::string& method, const httplib::Request& req, httplib::Response& res);
  void route(const std::string& method, const Target& target, const httplib::Request& req,
             httplib::Response& res);
  void storage(const std::string& method, const std::vector<std::string>& s, const Target& target,
               const httplib::Request& req, httplib::Response& res);
  void verify(const httplib::Request& req, signing::Params params) const;
  void serveFile(const std::string& name, httplib::Response& res);
  std::string fileUrl(const std::string& name) const {
    return "https://" + config.host + ":" + std::to_string(port) + "/files/" +
           signing::urlencode(name);
  }

  StandinConfig config;
  httplib::SSLServer server;
  std::mutex mutex;  // one request at a time touches the database and the file folder
  Database database;
  DocumentStore documents;
  UserStore users;
  FileStore files;
  RequestVerifier verifier;
  int port = 0;
};

void StandinServer::Impl::verify(const httplib::Request& req, signing::Params params) const {
  SignatureHeaders headers{req.get_header_value("apiKey"), req.get_header_value("timeStamp"),
                           req.get_header_value("signature"), req.get_header_value("version")};
  verifier.verify(headers, std::move(params));
}

void StandinServer::Impl::handle(const std::string& method, const httplib::Request& req,
                                 httplib::Response& res) {
  std::lock_guard<std::mutex> lock(mutex);
  try {
    route(method, parseTarget(req.target), req, res);
  } catch (const ServiceError& error) {
    res.status = error.httpStatus();
    res.set_content(answers::fault(error), "application/json");
  } catch (const std::exception& error) {
    // The cause goes to the operator's log only; the client learns nothing of the internals.
    std::cerr << "vumbo-standin: internal error: " << error.what() << std::endl;
    ServiceError internal(500, appcode::kInternal, reasonFor(500), "Internal error.");
    res.status = 500;
    res.set_content(answers::fault(internal), "application/json");
  }
}

void StandinServer::Impl::serveFile(const std::string& name, httplib::Response& res) {
  auto path = files.pathOf(name);
  if (!path) throw notFound("No such file.");
  std::ifstream in(*path, std::ios::binary);
  if (!in) throw notFound("No such file.");
  std::ostringstream content;
  content << in.rdbuf();
  std::string type = "application/octet-stream";
  if (name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0) type = "image/png";
  if (name.size() > 4 && name.compare(name.size() - 4, 4, ".jpg") == 0) type = "image/jpeg";
  res.status = 200;
  res.set_content(content.str(), type.c_str());
}

void StandinServer::Impl::route(const std::string& method, const Target& target,
                                const httplib::Request& req, httplib::Response& res) {
  const auto& s = target.segments;
  if (method == "GET" && s.size() == 2 && s[0] == "files") {
    serveFile(s[1], res);
    return;
  }
  if (s.size() < 3 || s[0] != "cloud" || s[1] != "1.0") throw notFound("No such resource.");
  std::vector<std::string> rest(s.begin() + 2, s.end());

  if (rest[0] == "storage") {
    storage(method, rest, target, req, res);
    return;
  }
  if (method == "POST" && (rest == std::vector<std::string>{"user"} ||
                           rest == std::vector<std::string>{"user", "authenticate"})) {
    verify(req, {{"body", req.body}});
    Json::Value body = parseJson(req.body, "the body");
    std::string userName = textMember(body, {"cloud", "user", "userName"});
    std::string password = textMember(body, {"cloud", "user", "password"});
    requireSegment(userName, "userName");
    requireSegment(password, "password");
    UserRecord record;
    if (rest.size() == 1) {
      std::string email = textMember(body, {"cloud", "user", "email"});
      record = users.create(userName, email, password);
    } else {
      record = users.authenticate(userName, password);
    }
    res.status = 200;
    res.set_content(answers::user(record.userName, record.email, record.createdOn),
                    "application/json");
    return;
  }
  if (method == "POST" && rest == std::vector<std::string>{"upload"}) {
    auto field = [&](const char* name) -> std::string {
      if (!req.has_file(name))
        throw ServiceError::badRequest(std::string("the form lacks ") + name);
      return req.get_file_value(name).content;
    };
    std::string name = field("name");
    std::string type = field("type");
    std::string description = field("description");
    verify(req, {{"name", name}, {"type", type}, {"description", description}});
    std::string content = field("uploadFile");
    FileRecord record = files.upload(name, type, description, content);
    res.status = 200;
    res.set_content(answers::file(record.name, record.type, fileUrl(record.name),
                                  record.description, record.createdOn),
                    "application/json");
    return;
  }
  if (method == "DELETE" && rest.size() == 2 && rest[0] == "upload") {
    verify(req, {{"name", rest[1]}});
    files.remove(rest[1]);
    res.status = 200;
    res.set_content(answers::file(rest[1], "", "", "", ""), "application/json");
    return;
  }
  throw notFound("No such resource.");
}

void StandinServer::Impl::storage(const std::string& method, const std::vector<std::string>& s,
                                  const Target& target, const httplib::Request& req,
                                  httplib::Response& res) {
  // storage/<operation>/dbName/<db>/collectionName/<collection>/...
  if (s.size() < 6 || s[2] != "dbName" || s[4] != "collectionName") {
    throw notFound("No such resource.");
  }
  const std::string& op = s[1];
  const std::string& dbName = s[3];
  const std::string& collection = s[5];
  signing::Params params{{"dbName", dbName}, {"collectionName", collection}};
  auto answerDocuments = [&](std::int64_t count, const std::vector<StoredDocument>& docs) {
    res.status = 200;
    res.set_content(answers::storage(dbName, collection, count, answerDocs(docs)),
                    "application/json");
  };
  auto queryValue = [&](const char* name) -> const std::string* {
    auto it = target.query.find(name);
    return it == target.query.end() ? nullptr : &it->second;
  };
  auto storedDoc = [&]() {
    Json::Value body = parseJson(req.body, "the body");
    return textMember(body, {"cloud", "storage", "jsonDoc"});
  };

  if (method == "POST" && op == "insert" && s.size() == 6) {
    params["body"] = req.body;
    verify(req, params);
    requireSegment(dbName, "dbName");
    requireSegment(collection, "collectionName");
    StoredDocument stored = documents.insert(dbName, collection, storedDoc());
    answerDocuments(1, {stored});
    return;
  }
  if (method == "GET" && op == "findDocsByQuery" && (s.size() == 6 || s.size() == 8)) {
    const std::string* jsonQuery = queryValue("jsonQuery");
    params["jsonQuery"] = jsonQuery ? *jsonQuery : std::string();
    if (s.size() == 8) {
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
    DocumentStore::Result result = documents.find(dbName, collection, query, order, paging);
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
    requireSegment(s[6], "key");
    DocumentStore::Result result =
        documents.find(dbName, collection, DocumentQuery::equals(s[6], s[7]));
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
    auto stored = documents.saveOrUpdate(dbName, collection, s[6], s[7], storedDoc());
    answerDocuments(static_cast<std::int64_t>(stored.size()), stored);
    return;
  }
  if (method == "DELETE" && op == "deletebykey" && s.size() == 7) {
    const std::string* value = queryValue("value");
    params["key"] = s[6];
    params["value"] = value ? *value : std::string();
    verify(req, params);
    if (!value) throw ServiceError::badRequest("the request lacks value");
    requireSegment(s[6], "key");
    // The value travels as {"key": value}, whatever the member's name is.
    std::string matched = textMember(parseJson(*value, "value"), {"key"});
    std::int64_t removed = documents.deleteByKeyValue(dbName, collection, s[6], matched);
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
  auto& server = impl_->server;
  if (!server.is_valid()) throw std::runtime_error("cannot load the server certificate");
  server.set_payload_max_length(impl_->config.maxBodyBytes);
  // Answers go out in more than one write; without this, delayed ACKs stall each one.
  server.set_tcp_nodelay(true);
  // Clients send their calls one after another on one connection; keep it for a good while
  // instead of a new TLS handshake every few requests.
  server.set_keep_alive_max_count(1000);
  const char* anything = R"([\s\S]*)";
  Impl* impl = impl_.get();
  for (const char* method : {"GET", "POST", "PUT", "DELETE"}) {
    std::string name = method;
    auto handler = [impl, name](const httplib::Request& req, httplib::Response& res) {
      impl->handle(name, req, res);
    };
    if (name == "GET") server.Get(anything, handler);
    if (name == "POST") server.Post(anything, handler);
    if (name == "PUT") server.Put(anything, handler);
    if (name == "DELETE") server.Delete(anything, handler);
  }
  // Refusals that httplib makes itself (oversized body, unknown method, ...) get the same
  // fault shape as the service's own.
  server.set_error_handler([](const httplib::Request&, httplib::Response& res) {
    if (!res.body.empty()) return;
    int appCode = res.status == 413 ? appcode::kTooLarge : appCodeForStatus(res.status);
    std::string details =
        res.status == 413 ? "The request body is over the size limit." : reasonFor(res.status);
    ServiceError error(res.status, appCode, reasonFor(res.status), details);
    res.set_content(answers::fault(error), "application/json");
  });
}

StandinServer::~StandinServer() = default;

int StandinServer::bind(int port) {
  auto& server = impl_->server;
  if (port == 0) {
    impl_->port = server.bind_to_any_port(impl_->config.host);
    if (impl_->port <= 0) throw std::runtime_error("cannot bind a free port");
  } else {
    if (!server.bind_to_port(impl_->config.host, port)) {
      throw std::runtime_error("cannot bind port " + std::to_string(port));
    }
    impl_->port = port;
  }
  return impl_->port;
}

void StandinServer::run() {
  impl_->server.listen_after_bind();
}

void StandinServer::stop() {
  impl_->server.stop();
}

}  // namespace standin
