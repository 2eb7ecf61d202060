// The client against a scripted HTTPS server: the exact bytes of signed requests, header
// order per method, multipart parts, address encoding, delivery order and every kind of
// broken answer the real service would not give on demand.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "cloud/CloudClock.h"
#include "cloud/CloudHttpClient.h"
#include "cloud/CloudObject.h"
#include "cloud/CloudSettings.h"
#include "cloud/CloudStorageResponse.h"
#include "cloud/CloudUploadResponse.h"
#include "cloud/CloudUserResponse.h"
#include "cloud/Query.h"
#include "cloud/QueryBuilder.h"
#include "cloud/Signing.h"
#include "cloud/StorageService.h"
#include "cloud/UploadService.h"
#include "cloud/UserService.h"
#include "support/CloudTestClient.h"
#include "support/RawTlsServer.h"

using namespace cloudtest;

namespace {

// Runs the client against a TLS server inside the test process, whose handler returns the raw
// bytes of each answer, and compares both what was sent and what the callback received. A test
// calls serve, which starts a server and points the client at it, then calls a service, waits on a
// Captured and reads the recorded requests. Signatures are checked by computing them again from
// the sent time stamp. The services, the HTTP client, its settings and the clock are shared by the
// whole process, so a test that changes a clock or a timeout has to see it restored.
const std::string kOkStorage =
    "{\"cloud\":{\"response\":{\"storage\":{\"dbName\":\"page\",\"jsonDoc\":[]}}}}";

// Built on first use and then shared, so servers started from it are all trusted through the same
// CA file. A test that needs an untrusted server makes its own TestPki.
const TestPki& trustedPki() {
  static const TestPki pki;  // its folder goes when the process ends
  return pki;
}

class Transport : public ::testing::Test {
 protected:
  // Drops a pinned or counting clock. The framework runs this even after an ASSERT has left the
  // test early, so a fake time cannot reach the next test.
  void TearDown() override { CloudClock::setSource({}); }

  // Starts a server with `handler` and points the client at it.
  RawTlsServer& serve(RawHandler handler) {
    // Replaces any earlier server, so a reference returned by a previous call must not be used
    // after this one.
    server = std::make_unique<RawTlsServer>(trustedPki(), std::move(handler));
    useServer(server->port(), trustedPki().caFile());
    return *server;
  }
  RawTlsServer& serveOk() {
    return serve([](const RecordedRequest&) { return httpAnswer(200, kOkStorage); });
  }
  // The lambda holds the seconds by value, so it stays valid after this function returns, and each
  // read gives the same time.
  static void pinClock(std::time_t seconds) {
    CloudClock::setSource([seconds] { return seconds; });
  }
  // The header lines after Host, which are the ones the client chose.
  static std::vector<std::string> clientHeaders(const RecordedRequest& request) {
    std::vector<std::string> lines;
    for (const std::string& line : request.headers) {
      // These three depend on the port and the body and are dropped by their full prefix, so
      // Content-Type stays. The other lines keep their order, which MethodsHeaderOrderAndBodies
      // compares.
      if (line.rfind("Host:", 0) != 0 && line.rfind("Content-Length:", 0) != 0 &&
          line.rfind("Expect:", 0) != 0) {
        lines.push_back(line);
      }
    }
    return lines;
  }

  // The fixture owns the server, so it outlives the locals of a test body. A handler that captures
  // such locals by reference must therefore not be reached by requests still running when the body
  // ends.
  std::unique_ptr<RawTlsServer> server;
};

StorageService* storage() {
  return StorageService::getInstance();
}

TEST_F(Transport, SignedRequestIsPinnedByteForByte) {
  RawTlsServer& raw = serveOk();
  // A fixed time makes the signature a constant. The stamp has the date padded but the hour,
  // minute and second not: 05:06:07 is sent as 5:6:7.000Z.
  pinClock(1772600767);  // 2026-03-04 05:06:07 UTC
  Captured<CloudStorageResponse> got;
  storage()->FindDocumentByKeyValue("page", "myplanet", "userid", "device-1", got.callback());
  ASSERT_TRUE(got.wait());
  EXPECT_TRUE(got.last().isSuccess);

  ASSERT_EQ(raw.requestCount(), 1u);
  // The port is the one part that varies from run to run. It stands in the Host line and the
  // signature does not depend on it, so the signature can be written out as a literal.
  const std::string expected =
      "GET /cloud/1.0/storage/findDocByKV/dbName/page/collectionName/myplanet/userid/device-1? "
      "HTTP/1.1\r\n"
      "Host: 127.0.0.1:" +
      std::to_string(raw.port()) +
      "\r\n"
      "apiKey:0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef\r\n"
      "timeStamp:2026-03-04T5:6:7.000Z\r\n"
      "signature:XcjprLfKE4B55ns%2FWBnFhxeZxYQ%3D\r\n"
      "version:1.0\r\n"
      "Accept: application/json\r\n"
      "Content-Type: application/json\r\n"
      "SDKName: VumboBox-Cpp";
  // The whole head is compared, so an added, missing or reordered header fails here, as does a
  // change of spacing such as the missing blank after the colon in the first four client headers.
  EXPECT_EQ(raw.requests()[0].head, expected);
}

TEST_F(Transport, ClockIsReadOnceSoTheSentStampIsTheSignedOne) {
  RawTlsServer& raw = serveOk();
  // Every read of this clock lands on the next second.
  auto next = std::make_shared<std::time_t>(1772600759);
  // The counter sits behind a shared pointer held by the clock source itself, so it lives as long
  // as the source does, even past the end of the test body.
  CloudClock::setSource([next] { return (*next)++; });
  Captured<CloudStorageResponse> got;
  storage()->FindDocumentByKeyValue("page", "obj", "filename", "a.png", got.callback());
  ASSERT_TRUE(got.wait());
  const RecordedRequest request = raw.requests().at(0);
  // The first read gives 5:5:59 and a second one would give 5:6:0. Signing with one read and
  // sending another would break either this check or the signature check below.
  EXPECT_EQ(request.header("timeStamp"), "2026-03-04T5:5:59.000Z");
  SigningMap map;
  fillSignParams(kApiKey, request.header("timeStamp"), "1.0", map);
  // The signed entries are named key and value, with the searched member's name as the text of
  // key, although the address carries both as bare path segments.
  map["dbName"] = "page";
  map["collectionName"] = "obj";
  map["key"] = "filename";
  map["value"] = "a.png";
  EXPECT_EQ(request.header("signature"), signParams(kSecretKey, map));
}

// One request per row. The callback parameter is a general function over void*, which lets calls
// of the storage and user services stand in the same table.
struct MethodRow {
  const char* name;
  std::function<void(const std::function<void(void*)>&)> call;
  std::string method;
  std::string target;
  std::vector<std::string> trailingHeaders;  // after Accept
  std::string body;
};

TEST_F(Transport, MethodsHeaderOrderAndBodies) {
  RawTlsServer& raw = serveOk();
  pinClock(1772600767);
  // The document travels as a JSON text inside a JSON string, so its quotes arrive with a
  // backslash before them. Members keep the order in which they were set.
  const std::string doc = "{\\\"heart\\\":1,\\\"filename\\\":\\\"a.png\\\"}";
  // Targets end in a bare question mark or a trailing ampersand, and the two Custom-Headers lines
  // differ in the blank after the colon; the rows pin these details as they are. The removal puts
  // its value into the query part as {"key":"a.png"}, percent-encoded, where the word key is fixed
  // and the member's name stands in the path.
  const std::vector<MethodRow> rows = {
      {"insert",
       [](auto cb) {
         // The object dies when this lambda returns, before the loop waits for the answer. The row
         // passes only if the client has taken what it needs from the document by the time the
         // call returns.
         CloudObject o;
         o.setObject("heart", 1);
         o.setObject("filename", "a.png");
         storage()->InsertJsonDocument("page", "obj", &o, cb);
       },
       "POST",
       "/cloud/1.0/storage/insert/dbName/page/collectionName/obj?",
       {"Content-Type: application/json", "SDKName: VumboBox-Cpp"},
       "{\"cloud\":{\"storage\":{\"jsonDoc\":\"" + doc + "\"}}}"},
      {"save or update",
       [](auto cb) {
         CloudObject o;
         o.setObject("heart", 1);
         o.setObject("filename", "a.png");
         storage()->SaveOrUpdateDocumentByKeyValue("page", "obj", "filename", "a.png", &o, cb);
       },
       "PUT",
       "/cloud/1.0/storage/saveorupdate/dbName/page/collectionName/obj/filename/a.png?",
       {"Content-Type: application/json", "SDKName: VumboBox-Cpp", "Custom-Headers: PUT"},
       "{\"cloud\":{\"storage\":{\"jsonDoc\":\"" + doc + "\"}}}"},
      {"delete by key",
       [](auto cb) {
         storage()->DeleteDocumentsByKeyValue("page", "obj", "filename", "a.png", cb);
       },
       "DELETE",
       "/cloud/1.0/storage/deletebykey/dbName/page/collectionName/obj/filename"
       "?value=%7B%22key%22%3A%22a.png%22%7D&",
       {"Content-Type: application/json", "SDKName: VumboBox-Cpp", "Custom-Headers:DELETE"},
       ""},
      {"find by query",
       [](auto cb) {
         // As with the documents above, the query is deleted as soon as the call returns, so the
         // client must not need it later.
         std::unique_ptr<Query> q(QueryBuilder::BuildQuery("fileDate", "-1", "$ne"));
         storage()->FindDocumentByQuery("page", "obj", q.get(), cb);
       },
       "GET",
       "/cloud/1.0/storage/findDocsByQuery/dbName/page/collectionName/obj?jsonQuery="
       "%5B%7B%22key%22%3A%22fileDate%22%2C%22value%22%3A%22-1%22%2C%22operator%22%3A%22%24ne"
       "%22%7D%5D&",
       {"Content-Type: application/json", "SDKName: VumboBox-Cpp"},
       ""},
      {"create user",
       [](auto cb) { UserService::getInstance()->CreateUser("dev-1", "dev-1", "dev-1", cb); },
       "POST",
       "/cloud/1.0/user?",
       {"Content-Type: application/json", "SDKName: VumboBox-Cpp"},
       "{\"cloud\":{\"user\":{\"userName\":\"dev-1\",\"email\":\"dev-1\",\"password\":\"dev-1\"}}"
       "}"},
      {"authenticate",
       [](auto cb) { UserService::getInstance()->Authenticate("dev-1", "pw", cb); },
       "POST",
       "/cloud/1.0/user/authenticate?",
       {"Content-Type: application/json", "SDKName: VumboBox-Cpp"},
       "{\"cloud\":{\"user\":{\"userName\":\"dev-1\",\"password\":\"pw\"}}}"},
  };
  std::size_t expectedCount = 0;
  for (const MethodRow& row : rows) {
    Captured<CloudResponse> got;
    row.call(got.callback());
    ASSERT_TRUE(got.wait()) << row.name;
    // Exactly one more request per row, so a call that sent two or repeated itself would fail on
    // its own row.
    ASSERT_EQ(raw.requestCount(), ++expectedCount) << row.name;
    // The user calls get the storage answer as well, which does no harm here because only the
    // request is examined.
    const RecordedRequest request = raw.requests().back();
    EXPECT_EQ(request.method, row.method) << row.name;
    EXPECT_EQ(request.target, row.target) << row.name;
    EXPECT_EQ(request.body, row.body) << row.name;
    // The signature is copied from the request, so this list checks just its place among the
    // headers. Its value is covered by the tests that compute it.
    std::vector<std::string> expectedHeaders = {
        std::string("apiKey:") + kApiKey, "timeStamp:2026-03-04T5:6:7.000Z",
        "signature:" + request.header("signature"), "version:1.0", "Accept: application/json"};
    expectedHeaders.insert(expectedHeaders.end(), row.trailingHeaders.begin(),
                           row.trailingHeaders.end());
    EXPECT_EQ(clientHeaders(request), expectedHeaders) << row.name;
  }
}

TEST_F(Transport, PagedQueryAddressAndSignature) {
  RawTlsServer& raw = serveOk();
  std::unique_ptr<Query> q(QueryBuilder::BuildQuery("fileDate", "-1", "$ne"));
  Captured<CloudStorageResponse> got;
  storage()->FindDocsWithQueryPagingOrderBy("page", "obj", q.get(), 9, 0, "_$createdAt",
                                            "DESCENDING", got.callback());
  // The second call passes a negative page size and must see it in the address unchanged, as
  // -1/18. It also shows the query can be used for two calls in a row.
  storage()->FindDocsWithQueryPagingOrderBy("page", "obj", q.get(), -1, 18, nullptr, "",
                                            got.callback());
  ASSERT_TRUE(got.wait(2));
  const auto requests = raw.requests();
  const std::string encodedQuery = urlencode(q->getString());
  EXPECT_EQ(requests[0].target,
            "/cloud/1.0/storage/findDocsByQuery/dbName/page/collectionName/obj/9/0?jsonQuery=" +
                encodedQuery + "&orderByKey=_%24createdAt&orderByType=DESCENDING&");
  // A null order key is left out, an empty order type is sent empty.
  EXPECT_EQ(requests[1].target,
            "/cloud/1.0/storage/findDocsByQuery/dbName/page/collectionName/obj/-1/18?jsonQuery=" +
                encodedQuery + "&orderByType=&");

  // The order key and type are not signed; the raw condition text is.
  SigningMap map;
  // Page size and offset are signed as decimal texts. Adding the order key or type to this map
  // would give another signature and fail the check.
  fillSignParams(kApiKey, requests[0].header("timeStamp"), "1.0", map);
  map["dbName"] = "page";
  map["collectionName"] = "obj";
  map["jsonQuery"] = q->getString();
  map["max"] = "9";
  map["offset"] = "0";
  EXPECT_EQ(requests[0].header("signature"), signParams(kSecretKey, map));
}

TEST_F(Transport, TextsFromOtherDevicesCannotChangeTheAddressedResource) {
  RawTlsServer& raw = serveOk();
  // Each special character would do damage if it were sent as it is: a slash starts a new path
  // segment, a question mark begins the query, an ampersand ends a parameter and a blank ends the
  // address in the request line.
  const char* hostile = "../x?y=1&z/ w";
  Captured<CloudResponse> got;
  storage()->DeleteDocumentsByKeyValue("page", "obj", "filename", hostile, got.callback());
  // The collection name is tried too: obj/../scrap has to stay one segment, obj%2F..%2Fscrap. Dots
  // need no encoding, as without real slashes around them they do not form a parent step.
  storage()->FindDocumentByKeyValue("page", "obj/../scrap", "filename", hostile, got.callback());
  UploadService::getInstance()->RemoveFileByName("a/b c.png", got.callback());
  UploadService::getInstance()->RemoveFileByName("abc_s.png", got.callback());
  ASSERT_TRUE(got.wait(4));
  const auto requests = raw.requests();
  ASSERT_EQ(requests.size(), 4u);
  EXPECT_EQ(requests[0].target,
            "/cloud/1.0/storage/deletebykey/dbName/page/collectionName/obj/filename"
            "?value=%7B%22key%22%3A%22..%2Fx%3Fy%3D1%26z%2F%20w%22%7D&");
  EXPECT_EQ(requests[1].target,
            "/cloud/1.0/storage/findDocByKV/dbName/page/collectionName/obj%2F..%2Fscrap/"
            "filename/..%2Fx%3Fy%3D1%26z%2F%20w?");
  EXPECT_EQ(requests[2].target, "/cloud/1.0/upload/a%2Fb%20c.png?");
  // Plain names give the same address as ever.
  EXPECT_EQ(requests[3].target, "/cloud/1.0/upload/abc_s.png?");

  // Signatures still cover the raw texts.
  SigningMap map;
  // Encoding belongs to the address and happens apart from signing. The removal signs its value
  // with the JSON wrapping around it but before percent-encoding; signing the encoded text would
  // give a different signature.
  fillSignParams(kApiKey, requests[0].header("timeStamp"), "1.0", map);
  map["dbName"] = "page";
  map["collectionName"] = "obj";
  map["key"] = "filename";
  map["value"] = std::string("{\"key\":\"") + hostile + "\"}";
  EXPECT_EQ(requests[0].header("signature"), signParams(kSecretKey, map));
  SigningMap fileMap;
  fillSignParams(kApiKey, requests[2].header("timeStamp"), "1.0", fileMap);
  // Removing a file signs one text besides the common parameters, the raw name.
  fileMap["name"] = "a/b c.png";
  EXPECT_EQ(requests[2].header("signature"), signParams(kSecretKey, fileMap));
}

TEST_F(Transport, MultipartPartsInOrderAndNothingPrinted) {
  RawTlsServer& raw = serve([](const RecordedRequest&) {
    return httpAnswer(200,
                      "{\"cloud\":{\"response\":{\"upload\":{\"files\":{\"file\":"
                      "{\"url\":\"https://x/f.png\"}}}}}}");
  });
  const std::string folder = makeTempFolder("vumbo-upload-");
  const std::string path = folder + "/device-42_s.png";
  // The temporary stream closes the file at the end of this statement, so the upload finds it
  // complete. The two bytes at the end are not printable and show whether the content passes
  // through unaltered.
  std::ofstream(path, std::ios::binary) << "PNGDATA\x01\x02";

  // The capture spans the whole upload. It is ended before the first ASSERT, because the framework
  // allows only one capture of standard output at a time and an open one would break the next.
  testing::internal::CaptureStdout();
  Captured<CloudUploadResponse> got;
  UploadService::getInstance()->UploadFile("device-42_s.png", path.c_str(), FileType::IMAGE, "file",
                                           got.callback());
  const bool answered = got.wait();
  const std::string printed = testing::internal::GetCapturedStdout();
  removeTree(folder);
  ASSERT_TRUE(answered);
  ASSERT_EQ(got.last().uploadItems.size(), 1u);
  EXPECT_EQ(got.last().uploadItems[0].url, "https://x/f.png");
  // The path and name carry the device id, which is also the account's password.
  EXPECT_EQ(printed.find("device-42"), std::string::npos) << printed;

  const RecordedRequest request = raw.requests().at(0);
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.target, "/cloud/1.0/upload?");
  EXPECT_EQ(request.header("Content-Type").rfind("multipart/form-data; boundary=", 0), 0u);
  std::vector<std::string> names;
  // Collects the part names in order by scanning for name=", which is 6 characters long. The same
  // characters also end filename=", so a hit with file right before it is skipped. For
  // name="uploadFile"; filename="device-42_s.png" the first hit gives uploadFile and the second is
  // passed over, while a part called filename is still collected.
  for (std::size_t at = 0; (at = request.body.find("name=\"", at)) != std::string::npos;) {
    // Going back 4 characters is valid because the boundary and the part's own header text stand
    // before any hit.
    if (request.body.compare(at - 4, 4, "file") == 0) {  // skip filename="..."
      at += 6;
      continue;
    }
    at += 6;
    names.push_back(request.body.substr(at, request.body.find('"', at) - at));
  }
  EXPECT_EQ(names,
            (std::vector<std::string>{"uploadFile", "filename", "description", "name", "type"}));
  EXPECT_NE(request.body.find("PNGDATA\x01\x02"), std::string::npos);
  // A part's value stands between the blank line that ends its headers and the next line break, so
  // the search matches IMAGE only as a whole value.
  EXPECT_NE(request.body.find("\r\n\r\nIMAGE\r\n"), std::string::npos);
  EXPECT_NE(request.body.find("\r\n\r\ndevice-42_s.png\r\n"), std::string::npos);

  // Name, type and description are signed. Neither the file's content nor its local path enters
  // the map.
  SigningMap map;
  fillSignParams(kApiKey, request.header("timeStamp"), "1.0", map);
  map["name"] = "device-42_s.png";
  map["type"] = "IMAGE";
  map["description"] = "file";
  EXPECT_EQ(request.header("signature"), signParams(kSecretKey, map));
}

TEST_F(Transport, UnreadableUploadFileFailsWithErrorText) {
  RawTlsServer& raw = serveOk();
  Captured<CloudUploadResponse> got;
  UploadService::getInstance()->UploadFile("x.png", "/nonexistent/x.png", FileType::IMAGE, "file",
                                           got.callback());
  ASSERT_TRUE(got.wait());
  EXPECT_FALSE(got.last().isSuccess);
  // A file that cannot be opened is reported through the callback with the same -1 as a failed
  // transfer, and the server's count below shows that no request was made.
  EXPECT_EQ(got.last().getCode(), -1);
  EXPECT_FALSE(got.last().errorDetails.empty());
  EXPECT_EQ(raw.requestCount(), 0u);
}

TEST_F(Transport, AnswersArriveInOrderOnePerFrame) {
  // The handler echoes the address, so each answer's body tells which request it belongs to.
  RawTlsServer& raw = serve([](const RecordedRequest& request) {
    return httpAnswer(200, "{\"target\":\"" + request.target + "\"}");
  });
  Captured<CloudStorageResponse> got;
  for (const char* value : {"one", "two", "three"}) {
    storage()->FindDocumentByKeyValue("page", "obj", "k", value, got.callback());
  }
  // Let all three finish before any frame runs.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // No frame runs in this loop, so nothing is delivered yet. The deadline keeps a stuck request
  // from hanging the test.
  while (raw.requestCount() < 3 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // The count rises when a request reaches the server, so the last answer may still be on its way.
  // The pause gives it time to arrive; without it, one delivery in the next step might only mean
  // that one answer was ready.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  // Three answers are ready by now and a single frame must hand over just one of them.
  frames().step();
  EXPECT_EQ(got.answers.size(), 1u);
  ASSERT_TRUE(got.wait(3));
  ASSERT_EQ(got.answers.size(), 3u);
  EXPECT_NE(got.answers[0].body.find("/one?"), std::string::npos);
  EXPECT_NE(got.answers[1].body.find("/two?"), std::string::npos);
  EXPECT_NE(got.answers[2].body.find("/three?"), std::string::npos);
  // Strictly rising numbers: two answers in the same frame would fail even if their order were
  // right.
  EXPECT_LT(got.frameNumbers[0], got.frameNumbers[1]);
  EXPECT_LT(got.frameNumbers[1], got.frameNumbers[2]);
}

// raw is the full answer from the status line on, so a row can break the headers as well as the
// body. code is the expected getCode(), and items the expected number of storage items.
struct AnswerRow {
  const char* name;
  std::string raw;
  bool success;
  int code;
  int httpErrorCode;
  int appErrorCode;
  std::string errorDetails;
  std::size_t items;
};

TEST_F(Transport, BrokenAndFailedAnswers) {
  // A storage answer of one document that holds `size` bytes of text.
  auto answerOf = [](std::size_t size) {
    return "{\"cloud\":{\"response\":{\"storage\":{\"jsonDoc\":[{\"t\":\"" +
           std::string(size, 't') + "\"}]}}}}";
  };
  // The two sizes lie on either side of the 16 MB limit. The text alone decides it, as the JSON
  // around it adds well under a hundred bytes.
  const std::string hugeAnswer = answerOf(17 * 1024 * 1024);
  const std::string largeAnswer = answerOf(15 * 1024 * 1024);
  const std::string fault =
      "{\"cloudFault\":{\"httpErrorCode\":404,\"appErrorCode\":2608,\"message\":\"Not Found\","
      "\"details\":\"No document\"}}";
  // What counts as a failed transfer depends on the framing. A body of 13 bytes with a declared
  // length of 500 gives -1, because bytes are missing. The same 13 bytes ended by closing the
  // connection are a finished transfer with status 200 that then fails as JSON. Status 201 is no
  // success either, but leaves httpErrorCode at 0.
  const std::vector<AnswerRow> rows = {
      {"404 with body", httpAnswer(404, fault), false, 404, 404, 2608, "No document", 0},
      {"201", httpAnswer(201, kOkStorage), false, 201, 0, 0, "", 0},
      // A 200 counts only with a whole JSON body.
      {"malformed JSON", httpAnswer(200, "{\"cloud\":"), false, 200, 200, 0, "{\"cloud\":", 0},
      {"200 cut inside its headers", "HTTP/1.1 200 OK\r\nContent-Ty", false, 200, 200, 0,
       "The answer is not complete JSON.", 0},
      {"close-delimited body cut mid-JSON",
       "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n{\"cloud\":{\"re", false, 200, 200, 0,
       "{\"cloud\":{\"re", 0},
      {"JSON and then more", httpAnswer(200, kOkStorage + " and more"), false, 200, 200, 0,
       kOkStorage + " and more", 0},
      // A body that only starts as JSON is read as text, as any body that is not JSON.
      {"404 page not found", httpAnswer(404, "404 page not found"), false, 404, 404, 0,
       "404 page not found", 0},
      // Answers past the cap fail as transfers, whether their length is declared or not.
      {"17 MB declared", httpAnswer(200, hugeAnswer), false, -1, -1, 0,
       "The answer is over the 16 MB limit.", 0},
      {"17 MB close-delimited", "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + hugeAnswer, false,
       -1, -1, 0, "The answer is over the 16 MB limit.", 0},
      {"15 MB answer", httpAnswer(200, largeAnswer), true, 200, 0, 0, "", 1},
      {"plain 500", httpAnswer(500, "oops"), false, 500, 500, 0, "oops", 0},
      {"partial body",
       "HTTP/1.1 200 OK\r\nContent-Length: 500\r\nConnection: close\r\n\r\n{\"cloud\":{\"re", false,
       -1, -1, 0, "{\"cloud\":{\"re", 0},
      {"good", httpAnswer(200, kOkStorage), true, 200, 0, 0, "", 1},
  };
  std::atomic<std::size_t> index{0};  // read by the server thread
  // The handler answers with the row the loop is on. That holds because the index moves on only
  // after the answer has been delivered, so one request is under way at a time.
  serve([&](const RecordedRequest&) { return rows[index.load()].raw; });
  // Output is diverted for the length of the loop and dropped. The matching GetCapturedStdout has
  // to follow, otherwise standard output stays diverted.
  testing::internal::CaptureStdout();
  for (; index < rows.size(); ++index) {
    const AnswerRow& row = rows[index.load()];
    Captured<CloudStorageResponse> got;
    storage()->FindDocumentByKeyValue("page", "obj", "k", "v", got.callback());
    ASSERT_TRUE(got.wait()) << row.name;
    const CloudStorageResponse& answer = got.last();
    EXPECT_EQ(answer.isSuccess, row.success) << row.name;
    EXPECT_EQ(answer.getCode(), row.code) << row.name;
    EXPECT_EQ(answer.httpErrorCode, row.httpErrorCode) << row.name;
    EXPECT_EQ(answer.appErrorCode, row.appErrorCode) << row.name;
    EXPECT_EQ(answer.errorDetails, row.errorDetails) << row.name;
    EXPECT_EQ(answer.storageItems.size(), row.items) << row.name;
  }
  testing::internal::GetCapturedStdout();
}

// Binding to port 0, which the zeroed address asks for, lets the system choose a free port. The
// port is read back and the socket closed without listening, so a connection to it is refused.
int closedPort() {
  const int probe = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
  close(probe);
  return ntohs(address.sin_port);
}

TEST_F(Transport, UnreachablePortGivesMinusOneWithErrorText) {
  useServer(closedPort(), trustedPki().caFile());
  Captured<CloudUserResponse> got;
  UserService::getInstance()->Authenticate("dev", "dev", got.callback());
  ASSERT_TRUE(got.wait());
  EXPECT_FALSE(got.last().isSuccess);
  EXPECT_EQ(got.last().getCode(), -1);
  // With no HTTP status to report, both code fields hold -1, which tells a failed transfer from
  // any answer the server gave.
  EXPECT_EQ(got.last().httpErrorCode, -1);
  EXPECT_FALSE(got.last().errorDetails.empty());
}

TEST_F(Transport, UntrustedCertificateFailsBeforeAnythingIsSent) {
  // A second, unrelated CA. The server itself works, so the failure can come only from the
  // client's check of its certificate.
  TestPki stranger;
  RawTlsServer impostor(stranger,
                        [](const RecordedRequest&) { return httpAnswer(200, kOkStorage); });
  useServer(impostor.port(), trustedPki().caFile());
  Captured<CloudStorageResponse> got;
  storage()->FindDocumentByKeyValue("page", "obj", "k", "v", got.callback());
  ASSERT_TRUE(got.wait());
  EXPECT_FALSE(got.last().isSuccess);
  EXPECT_EQ(got.last().getCode(), -1);
  EXPECT_FALSE(got.last().errorDetails.empty());
  // No request was recorded: the connection ended in the handshake, before the API key and
  // signature could be sent.
  EXPECT_EQ(impostor.requestCount(), 0u);

  // Without the stand-in's CA the system store does not know this server either.
  useServer(impostor.port(), "");
  Captured<CloudStorageResponse> again;
  storage()->FindDocumentByKeyValue("page", "obj", "k", "v", again.callback());
  ASSERT_TRUE(again.wait());
  EXPECT_EQ(again.last().getCode(), -1);
  EXPECT_EQ(impostor.requestCount(), 0u);
}

TEST_F(Transport, ReadTimeOutEndsTheTransfer) {
  serve([](const RecordedRequest&) { return std::string(kHold); });
  // The HTTP client is shared, so the limit is lowered to one second for this call and set to 60
  // again before the first ASSERT, which might otherwise leave later tests with the short one.
  CloudNetwork::CloudHttpClient::getInstance()->setTimeoutForRead(1);
  Captured<CloudStorageResponse> got;
  storage()->FindDocumentByKeyValue("page", "obj", "k", "v", got.callback());
  const bool answered = got.wait();
  CloudNetwork::CloudHttpClient::getInstance()->setTimeoutForRead(60);
  ASSERT_TRUE(answered);
  EXPECT_EQ(got.last().getCode(), -1);
  // The missing first letter lets the search match the message with either a capital or a small t.
  EXPECT_NE(got.last().errorDetails.find("imed out"), std::string::npos) << got.last().errorDetails;
}

// A plain-HTTP listener that answers every request with 200, so a redirect to http that
// were followed would visibly succeed.
class PlainHttpServer {
 public:
  // The socket is bound and listening and its port known before the thread starts, so a client may
  // connect as soon as the constructor returns; early connections wait in the listen queue.
  PlainHttpServer() {
    listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(listener, 4);
    socklen_t length = sizeof address;
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    listenPort = ntohs(address.sin_port);
    thread = std::thread([this] {
      while (!stopping) {
        pollfd entry{listener, POLLIN, 0};
        // Waits at most 50 ms at a time, so the loop soon sees the stop flag. A blocking accept
        // with no client would keep the destructor's join from returning.
        if (poll(&entry, 1, 50) <= 0) continue;
        const int client = accept(listener, nullptr, nullptr);
        std::string head;
        char chunk[4096];
        ssize_t got;
        // Reads until the blank line that ends the headers. A client that closes early or a read
        // error also ends the loop, as read then returns 0 or less.
        while (head.find("\r\n\r\n") == std::string::npos &&
               (got = read(client, chunk, sizeof chunk)) > 0) {
          head.append(chunk, static_cast<std::size_t>(got));
        }
        // Counts connections, even one that sent no complete request, so a count of 0 means that
        // nobody connected at all.
        ++served;
        const std::string answer = httpAnswer(200, kOkStorage);
        (void)!write(client, answer.data(), answer.size());
        close(client);
      }
    });
  }
  // The order matters: the thread has to be stopped and joined before the listener is closed, or
  // it could poll a descriptor that has been closed or given to something else.
  ~PlainHttpServer() {
    stopping = true;
    thread.join();
    close(listener);
  }
  int port() const { return listenPort; }
  int requestCount() const { return served.load(); }

 private:
  int listener = -1;
  int listenPort = 0;
  // The flag is set by the test's thread and read by the server's, and the counter goes the other
  // way, so both are atomic.
  std::atomic<bool> stopping{false};
  std::atomic<int> served{0};
  std::thread thread;
};

TEST_F(Transport, RedirectsAreFollowedOnlyToHttps) {
  PlainHttpServer plain;
  // The handler needs the server's own port, which is known only after serve returns. It holds
  // this variable by reference, and the port is filled in before the first request.
  int port = 0;
  RawTlsServer& raw = serve([&](const RecordedRequest& request) {
    if (request.target.rfind("/plain", 0) == 0) {
      return httpAnswer(302, "",
                        "Location: http://127.0.0.1:" + std::to_string(plain.port()) + "/x\r\n");
    }
    if (request.target.rfind("/secure", 0) == 0) {
      return httpAnswer(302, "",
                        "Location: https://127.0.0.1:" + std::to_string(port) + "/moved\r\n");
    }
    return httpAnswer(200, kOkStorage);
  });
  port = raw.port();

  // Starts from the settings that serve has just applied, so the keys and the CA file stay and
  // only the address changes.
  CloudSettings settings = CloudSettings::active();
  // The port is written into the host text so that a path prefix can follow it, and the separate
  // port is set to 0. The service's addresses then begin with /plain or /secure, which the handler
  // looks for.
  auto through = [&](const char* prefix) {
    // Send the service's paths below a prefix the server answers with a redirect.
    settings.host = std::string("127.0.0.1:") + std::to_string(port) + prefix + "/";
    settings.port = 0;
    settings.apply();
  };
  Captured<CloudResponse> got;
  through("/plain");
  storage()->FindDocumentByKeyValue("page", "obj", "k", "v", got.callback());
  UploadService::getInstance()->RemoveFileByName("a.png", got.callback());
  // The settings change while the first two requests may still be waiting. The expected results
  // hold only if each request's address is settled when the call is made.
  through("/secure");
  storage()->FindDocumentByKeyValue("page", "obj", "k", "v", got.callback());
  UploadService::getInstance()->RemoveFileByName("a.png", got.callback());
  ASSERT_TRUE(got.wait(4));

  // The signed headers never go out in clear text.
  EXPECT_EQ(got.answers[0].getCode(), -1);
  EXPECT_EQ(got.answers[1].getCode(), -1);
  EXPECT_FALSE(got.answers[0].errorDetails.empty());
  // Not one connection reached the plain listener, so the redirect was refused before connecting
  // and not after a failed exchange.
  EXPECT_EQ(plain.requestCount(), 0);
  EXPECT_EQ(got.answers[2].getCode(), 200);
  EXPECT_EQ(got.answers[3].getCode(), 200);
  const auto requests = raw.requests();
  // Two refused redirects, then two redirected requests that each arrive twice.
  ASSERT_EQ(requests.size(), 6u);
  EXPECT_EQ(requests[3].target, "/moved");
  // A redirected removal has to stay a DELETE and keep its extra header; a change to GET on the
  // 302 would fail here.
  EXPECT_EQ(requests[5].method, "DELETE");
  EXPECT_EQ(requests[5].target, "/moved");
  EXPECT_EQ(requests[5].header("Custom-Headers"), "DELETE");
}

TEST_F(Transport, RedirectsStayOnTheirOrigin) {
  // Uses the trusted CA on purpose: a connection to it would succeed, so a failure must come from
  // the origin check and not from the certificate.
  RawTlsServer other(trustedPki(),
                     [](const RecordedRequest&) { return httpAnswer(200, kOkStorage); });
  int port = 0;
  RawTlsServer& raw = serve([&](const RecordedRequest& request) {
    const std::string& t = request.target;
    auto to = [](const std::string& where) {
      return httpAnswer(302, "moved", "Location: " + where + "\r\n");
    };
    if (t.rfind("/other-port", 0) == 0)
      return to("https://127.0.0.1:" + std::to_string(other.port()) + "/x");
    // Same machine and same port, but another host name, which already makes it a different
    // origin.
    if (t.rfind("/other-host", 0) == 0)
      return to("https://localhost:" + std::to_string(port) + "/x");
    if (t.rfind("/relative", 0) == 0) return to("/moved");
    // The redirect leads back to an address this line matches again, so only the client's own
    // limit ends the chain.
    if (t.rfind("/loop", 0) == 0) return to("/loop");
    return httpAnswer(200, kOkStorage);
  });
  port = raw.port();
  CloudSettings settings = CloudSettings::active();
  struct Row {
    const char* prefix;
    int code;
    std::string details;
  };
  // The loop must stay the last row, because the final check expects /loop as the last recorded
  // request.
  const std::vector<Row> rows = {
      {"/other-port", -1, "A redirect to another origin was refused."},
      {"/other-host", -1, "A redirect to another origin was refused."},
      {"/relative", 200, ""},
      {"/loop", -1, "Too many redirects."},
  };
  testing::internal::CaptureStdout();
  for (const Row& row : rows) {
    settings.host = "127.0.0.1:" + std::to_string(port) + row.prefix + "/";
    settings.port = 0;
    settings.apply();
    Captured<CloudStorageResponse> got;
    storage()->FindDocumentByKeyValue("page", "obj", "k", "v", got.callback());
    ASSERT_TRUE(got.wait()) << row.prefix;
    EXPECT_EQ(got.last().getCode(), row.code) << row.prefix;
    EXPECT_EQ(got.last().errorDetails, row.details) << row.prefix;
  }
  testing::internal::GetCapturedStdout();
  // The signed headers never reached the other origin.
  EXPECT_EQ(other.requestCount(), 0u);
  EXPECT_EQ(raw.requests().back().target, "/loop");
}

// reason is the text inside the JSON error. The blank at its end belongs to the message and is
// compared too.
struct ArgumentRow {
  const char* name;
  std::function<void(const std::function<void(void*)>&)> call;
  std::string reason;
};

TEST_F(Transport, ArgumentErrorsAreAnsweredBeforeReturningAndSendNothing) {
  RawTlsServer& raw = serveOk();
  CloudObject doc;
  std::unique_ptr<Query> q(QueryBuilder::BuildQuery("a", "b", "$eq"));
  // A row has one bad argument, apart from "user name before email", where both are blank and the
  // user name must be reported, which pins the order of the checks. A text of blanks counts as
  // blank just like an empty one, and null has its own message.
  const std::vector<ArgumentRow> rows = {
      {"blank db", [&](auto cb) { storage()->InsertJsonDocument("   ", "obj", &doc, cb); },
       "Database Name: parameter can not be blank "},
      {"null collection",
       [&](auto cb) { storage()->InsertJsonDocument("page", nullptr, &doc, cb); },
       "Collection Name: parameter can not be null "},
      {"null doc", [&](auto cb) { storage()->InsertJsonDocument("page", "obj", nullptr, cb); },
       "CloudObject: parameter can not be null "},
      {"blank key",
       [&](auto cb) { storage()->FindDocumentByKeyValue("page", "obj", " ", "v", cb); },
       "Key: parameter can not be blank "},
      {"blank value",
       [&](auto cb) { storage()->DeleteDocumentsByKeyValue("page", "obj", "k", "", cb); },
       "Value: parameter can not be blank "},
      {"save without doc",
       [&](auto cb) {
         storage()->SaveOrUpdateDocumentByKeyValue("page", "obj", "k", "v", nullptr, cb);
       },
       "CloudObject: parameter can not be null "},
      {"paged blank collection",
       [&](auto cb) {
         storage()->FindDocsWithQueryPagingOrderBy("page", " ", q.get(), 9, 0, nullptr, nullptr,
                                                   cb);
       },
       "Collection Name: parameter can not be blank "},
      {"user name before email",
       [&](auto cb) { UserService::getInstance()->CreateUser(" ", "p", " ", cb); },
       "User Name: parameter can not be blank "},
      {"blank email", [&](auto cb) { UserService::getInstance()->CreateUser("u", "p", " ", cb); },
       "Email: parameter can not be blank "},
      {"null password",
       [&](auto cb) { UserService::getInstance()->Authenticate("u", nullptr, cb); },
       "Password: parameter can not be null "},
      {"blank description",
       [&](auto cb) {
         // The path does not exist, but the blank description is reported, so arguments are
         // checked before the file matters.
         UploadService::getInstance()->UploadFile("n", "/p", FileType::IMAGE, " ", cb);
       },
       "Description: parameter can not be blank "},
      {"blank file name",
       [&](auto cb) { UploadService::getInstance()->RemoveFileByName("  ", cb); },
       "File Name: parameter can not be blank "},
  };
  testing::internal::CaptureStdout();
  for (const ArgumentRow& row : rows) {
    Captured<CloudResponse> got;
    row.call(got.callback());
    ASSERT_EQ(got.answers.size(), 1u) << row.name;  // before the call returned
    const CloudResponse& answer = got.last();
    EXPECT_FALSE(answer.isSuccess) << row.name;
    // Code 0 sets argument errors apart from failed transfers, which give -1, and from HTTP
    // statuses.
    EXPECT_EQ(answer.getCode(), 0) << row.name;
    EXPECT_EQ(answer.httpErrorCode, 0) << row.name;
    EXPECT_EQ(answer.appErrorCode, 0) << row.name;
    EXPECT_EQ(answer.errorDetails,
              "{\"reason\":\"" + row.reason + "\",\"httpErrorCode\":0,\"appErrorCode\":0}")
        << row.name;
  }
  // With no callback nothing is called and nothing sent, even for bad arguments.
  storage()->InsertJsonDocument("page", " ", &doc, {});
  storage()->FindDocumentByKeyValue("page", "obj", "k", "v", {});
  testing::internal::GetCapturedStdout();

  // Requests are sent in order, so once this one is answered any earlier one would have been.
  Captured<CloudStorageResponse> marker;
  // Waiting for a fixed time would not prove that nothing is still on its way. This request goes
  // last, and a count of 1 with its own address shows that nothing was sent before it.
  storage()->FindDocumentByKeyValue("page", "obj", "marker", "1", marker.callback());
  ASSERT_TRUE(marker.wait());
  ASSERT_EQ(raw.requestCount(), 1u);
  EXPECT_NE(raw.requests()[0].target.find("/marker/1?"), std::string::npos);
}

}  // namespace
