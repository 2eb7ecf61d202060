// How answers read finished transfers: items, documents with the service's members taken
// out, fault bodies and transfer failures. No network: each case feeds a made-up response.

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "cloud/CloudHttpRequest.h"
#include "cloud/CloudHttpResponse.h"
#include "cloud/CloudStorageResponse.h"
#include "cloud/CloudUploadResponse.h"
#include "cloud/CloudUserResponse.h"

using CloudNetwork::CloudHttpRequest;
using CloudNetwork::CloudHttpResponse;

namespace {

// Completes an answer of type T from (status, body, transfer error) and returns the copy
// the callback saw.
template <typename T>
T complete(long status, const std::string& body, const char* transferError = "") {
  // The request is declared first so that it outlives the response, which holds a pointer to it.
  CloudHttpRequest request;
  CloudHttpResponse response(&request);
  response.setResponseCode(status);
  // Only 200 is marked as a success, so the 201 row reaches the answer as a failed transfer even
  // though its body is valid JSON.
  response.setSucceed(status == 200);
  if (status != 200) response.setErrorBuffer(transferError);
  response.getResponseData()->assign(body.begin(), body.end());
  // The optional stays empty until the callback runs, so T needs no default constructor, and the
  // copy remains usable after the callback's pointer is gone.
  std::optional<T> seen;
  int calls = 0;
  T answer([&](void* p) {
    ++calls;
    seen.emplace(*static_cast<T*>(p));
  });
  answer.onComplete(nullptr, &response);
  // One completion must give one callback. A second call would just replace the copy in seen, so
  // only the count can reveal it.
  EXPECT_EQ(calls, 1);
  return *seen;
}

// The argument is pasted in as raw JSON, so a case can pass an object, an array or even a bare
// number as the value of "storage".
std::string storageBody(const std::string& storage) {
  return "{\"cloud\":{\"response\":{\"storage\":" + storage + "}}}";
}

TEST(StorageAnswer, ObjectWithDocumentArrayGivesOneStorageInOrder) {
  const auto answer = complete<CloudStorageResponse>(
      200, storageBody("{\"dbName\":\"page\",\"collectionName\":\"obj\",\"recordCount\":42,"
                       "\"jsonDoc\":[{\"n\":1},{\"n\":2},7,{\"n\":3}]}"));
  EXPECT_TRUE(answer.isSuccess);
  EXPECT_EQ(answer.getCode(), 200);
  ASSERT_EQ(answer.storageItems.size(), 1u);
  const CloudStorage& storage = answer.storageItems[0];
  EXPECT_EQ(storage.dbName, "page");
  EXPECT_EQ(storage.collectionName, "obj");
  EXPECT_EQ(storage.recordCount, 42);
  // The walk stops at the first element that is not an object.
  ASSERT_EQ(storage.jsonDocs.size(), 2u);
  EXPECT_EQ(storage.jsonDocs[0].getJsonDoc(), "{\"n\":1}");
  EXPECT_EQ(storage.jsonDocs[1].getJsonDoc(), "{\"n\":2}");

  // An object "storage" is one item even when other objects follow it in "response".
  const auto followed = complete<CloudStorageResponse>(
      200,
      "{\"cloud\":{\"response\":{\"storage\":{\"collectionName\":\"obj\",\"jsonDoc\":{\"n\":1}},"
      "\"paging\":{\"collectionName\":\"other\",\"jsonDoc\":{\"n\":2}}}}}");
  // "paging" has the same members as a storage. A walk that went on to the neighbours of "storage"
  // would return a second item named "other".
  ASSERT_EQ(followed.storageItems.size(), 1u);
  EXPECT_EQ(followed.storageItems[0].collectionName, "obj");
}

TEST(StorageAnswer, ArrayOfStoragesKeepsEachOwnDocuments) {
  // The first storage has a lone object as its "jsonDoc" and the second an array of two. Both
  // forms must be accepted, and the documents must stay with their own storage: one for "a", two
  // for "b".
  const auto answer = complete<CloudStorageResponse>(
      200, storageBody("[{\"collectionName\":\"a\",\"jsonDoc\":{\"x\":1}},"
                       "{\"collectionName\":\"b\",\"jsonDoc\":[{\"y\":2},{\"y\":3}]}]"));
  ASSERT_EQ(answer.storageItems.size(), 2u);
  EXPECT_EQ(answer.storageItems[0].collectionName, "a");
  ASSERT_EQ(answer.storageItems[0].jsonDocs.size(), 1u);
  // Neither storage carries a "recordCount", so the field keeps 0, unlike totalRecords, which is
  // -1 when it is absent.
  EXPECT_EQ(answer.storageItems[0].recordCount, 0);
  EXPECT_EQ(answer.storageItems[1].jsonDocs.size(), 2u);
}

TEST(StorageAnswer, DocumentLosesServiceMembersAndKeepsTheRestInOrder) {
  const auto answer = complete<CloudStorageResponse>(
      200, storageBody("{\"jsonDoc\":{\"_id\":{\"$oid\":\"abc\"},\"userid\":\"u 1\","
                       "\"_$owner\":{\"owner\":\"me\"},\"_$createdAt\":\"2026-12-27T10:00:00Z\","
                       "\"_$updatedAt\":\"\",\"heart\":3,\"_$event\":5,"
                       "\"_$CloudACL\":[{\"alice\":\"R\"},{\"bob\":\"W\"}]}}"));
  ASSERT_EQ(answer.storageItems.size(), 1u);
  ASSERT_EQ(answer.storageItems[0].jsonDocs.size(), 1u);
  const JSONDocument& doc = answer.storageItems[0].jsonDocs[0];
  // Two of the members are unwrapped on the way: the id comes from "$oid" inside "_id", and the
  // owner from "owner" inside "_$owner".
  EXPECT_EQ(doc.docId, "abc");
  EXPECT_EQ(doc.owner, "me");
  EXPECT_EQ(doc.createdAt, "2026-12-27T10:00:00Z");
  EXPECT_EQ(doc.updatedAt, "");
  // The event is the number 5 in the body, not a text, so the field stays empty.
  EXPECT_EQ(doc.event, "");
  // Each entry of the list is an object whose key is the user name and whose value is the
  // permission, so {"bob":"W"} gives bob and W.
  ASSERT_EQ(doc.aclList.size(), 2u);
  EXPECT_EQ(doc.aclList[1].getUserName(), "bob");
  EXPECT_EQ(doc.aclList[1].getPermission(), "W");
  // An empty "_$updatedAt" and a non-text "_$event" stay; the others are gone.
  EXPECT_EQ(doc.getJsonDoc(),
            "{\"userid\":\"u 1\",\"_$updatedAt\":\"\",\"heart\":3,\"_$event\":5}");
}

TEST(StorageAnswer, SixtyFourBitIntegersSurviveTheDocumentText) {
  // 2612271122 is above 2147483647, the largest 32-bit int, so reading it as an int would change
  // it. The larger values must also come back as plain digits, not in exponent form, and the
  // fraction must not be cut to an integer.
  const auto answer = complete<CloudStorageResponse>(
      200, storageBody("{\"jsonDoc\":{\"fileDate\":2612271122,\"big\":4000000000000000,"
                       "\"neg\":-1234567890123456,\"real\":0.5}}"));
  ASSERT_EQ(answer.storageItems.at(0).jsonDocs.size(), 1u);
  EXPECT_EQ(answer.storageItems[0].jsonDocs[0].getJsonDoc(),
            "{\"fileDate\":2612271122,\"big\":4000000000000000,\"neg\":-1234567890123456,"
            "\"real\":0.5}");
}

// The stand-in stores documents nested up to 512 levels; inside an answer such a document must
// still be read, among the others of its page.
TEST(StorageAnswer, TheDeepestStoredDocumentIsReadInsideAPage) {
  std::string deep;
  // The loop opens 511 objects and the "{}" below is the 512th level. The answer adds five more
  // around it: the root, "cloud", "response", "storage" and the "jsonDoc" array. A parser limited
  // to 512 levels would therefore refuse this page.
  for (int i = 1; i < 512; ++i) deep += "{\"a\":";
  deep += "{}" + std::string(511, '}');
  const auto answer = complete<CloudStorageResponse>(
      200, storageBody("{\"recordCount\":9,\"jsonDoc\":[{\"n\":1}," + deep + ",{\"n\":2}]}"));
  EXPECT_TRUE(answer.isSuccess);
  ASSERT_EQ(answer.storageItems.size(), 1u);
  // A count of three shows that reading went on past the deep document to the one after it.
  EXPECT_EQ(answer.storageItems[0].jsonDocs.size(), 3u);
  EXPECT_EQ(answer.storageItems[0].jsonDocs[1].getJsonDoc(), deep);
}

struct ItemlessRow {
  const char* name;
  std::string body;
  int totalRecords;
};

TEST(StorageAnswer, SuccessWithoutItems) {
  // Each body is complete JSON with status 200, so the answer succeeds although it finds no
  // storage. A total is reported if there is one, otherwise -1. Key names are matched with their
  // case, so "Storage" does not count as "storage".
  const std::vector<ItemlessRow> rows = {
      {"no cloud", "{\"other\":1}", -1},
      {"no response", "{\"cloud\":{}}", -1},
      {"no storage, total", "{\"cloud\":{\"response\":{\"totalRecords\":5}}}", 5},
      {"no storage, no total", "{\"cloud\":{\"response\":{}}}", -1},
      {"key case differs", "{\"cloud\":{\"response\":{\"Storage\":{\"jsonDoc\":{}}}}}", -1},
      {"storage is a number", storageBody("3"), -1},
  };
  for (const ItemlessRow& row : rows) {
    const auto answer = complete<CloudStorageResponse>(200, row.body);
    EXPECT_TRUE(answer.isSuccess) << row.name;
    EXPECT_TRUE(answer.storageItems.empty()) << row.name;
    EXPECT_EQ(answer.totalRecords, row.totalRecords) << row.name;
  }
}

// The field code is what getCode() returns and follows the transfer's status, while httpErrorCode
// comes from the fault body if there is one. They can differ: "partial fault" has -1 for the first
// and 404 for the second.
struct FaultRow {
  const char* name;
  long status;
  std::string body;
  const char* transferError;
  int code;
  int httpErrorCode;
  int appErrorCode;
  std::string errorDetails;
  std::string errorMessage;
};

TEST(FailedAnswer, FaultFieldsByKindOfFailure) {
  // The member in front of "cloudFault" makes sure that the fault is found by its key and not by
  // its position.
  const std::string fault =
      "{\"extra\":0,\"cloudFault\":{\"httpErrorCode\":404,\"appErrorCode\":2608,"
      "\"message\":\"Not Found\",\"details\":\"No document found\"}}";
  // The rows follow a fixed choice. A fault body fills all the fields. Other complete JSON leaves
  // the codes 0 and the texts empty. A body that is not complete JSON becomes the details, with
  // the status as httpErrorCode. An empty body leaves the transfer error as the details, or a
  // fixed sentence when the status was 200.
  const std::vector<FaultRow> rows = {
      {"fault body", 404, fault, "", 404, 404, 2608, "No document found", "Not Found"},
      {"plain text", 500, "Internal error", "", 500, 500, 0, "Internal error", ""},
      {"JSON without fault", 400, "{\"x\":1}", "", 400, 0, 0, "", ""},
      {"empty body", 502, "", "", 502, 502, 0, "", ""},
      {"201 is a failure", 201, "{\"cloud\":{\"response\":{}}}", "", 201, 0, 0, "", ""},
      // A 200 succeeds only with a whole JSON body.
      {"200 not JSON", 200, "<html>", "", 200, 200, 0, "<html>", ""},
      {"200 JSON cut short", 200, "{\"cloud\":{\"response\":{}}", "", 200, 200, 0,
       "{\"cloud\":{\"response\":{}}", ""},
      {"200 empty", 200, "", "", 200, 200, 0, "The answer is not complete JSON.", ""},
      {"no connection", -1, "", "Connection refused", -1, -1, 0, "Connection refused", ""},
      {"partial JSON", -1, "{\"cloud\":{\"resp", "transfer closed", -1, -1, 0, "{\"cloud\":{\"resp",
       ""},
      {"partial fault", -1, fault, "transfer closed", -1, 404, 2608, "No document found",
       "Not Found"},
  };
  for (const FaultRow& row : rows) {
    const auto answer = complete<CloudStorageResponse>(row.status, row.body, row.transferError);
    EXPECT_FALSE(answer.isSuccess) << row.name;
    EXPECT_EQ(answer.getCode(), row.code) << row.name;
    EXPECT_EQ(answer.httpErrorCode, row.httpErrorCode) << row.name;
    EXPECT_EQ(answer.appErrorCode, row.appErrorCode) << row.name;
    EXPECT_EQ(answer.errorDetails, row.errorDetails) << row.name;
    EXPECT_EQ(answer.errorMessage, row.errorMessage) << row.name;
    // A failed answer must not expose partial results, so the list stays empty and the total stays
    // at -1 in every row, even where the body has a "response".
    EXPECT_TRUE(answer.storageItems.empty()) << row.name;
    EXPECT_EQ(answer.totalRecords, -1) << row.name;
  }
}

TEST(FailedAnswer, MissingResponseKeepsInitialValues) {
  std::optional<CloudUploadResponse> seen;
  CloudUploadResponse answer([&](void* p) { seen.emplace(*static_cast<CloudUploadResponse*>(p)); });
  // The callback must run even without a response, or the caller would wait forever. The code is
  // then 0, which tells this case from a failed connection, where it is -1.
  answer.onComplete(nullptr, nullptr);
  ASSERT_TRUE(seen);
  EXPECT_FALSE(seen->isSuccess);
  EXPECT_EQ(seen->getCode(), 0);
  EXPECT_EQ(seen->httpErrorCode, 0);
}

TEST(UploadAnswer, FilesAreReadInOrder) {
  const auto answer = complete<CloudUploadResponse>(
      200,
      "{\"cloud\":{\"response\":{\"upload\":{\"files\":{\"file\":[{\"name\":\"a.png\","
      "\"url\":\"https://h/files/a.png\",\"type\":\"IMAGE\",\"description\":\"file\"},"
      "{\"name\":\"b.png\",\"url\":7}]}}}}}");
  // The second file has no type or description and its url is a number. It is still kept as an
  // item, so one bad member does not drop the file or shift the order.
  ASSERT_EQ(answer.uploadItems.size(), 2u);
  EXPECT_EQ(answer.uploadItems[0].url, "https://h/files/a.png");
  EXPECT_EQ(answer.uploadItems[0].type, "IMAGE");
  EXPECT_EQ(answer.uploadItems[0].description, "file");
  EXPECT_EQ(answer.uploadItems[1].name, "b.png");
  EXPECT_EQ(answer.uploadItems[1].url, "");  // not a JSON string

  // A lone object under "file" is read as a list of one.
  const auto single = complete<CloudUploadResponse>(
      200, "{\"cloud\":{\"response\":{\"upload\":{\"files\":{\"file\":{\"url\":\"u\"}}}}}}");
  ASSERT_EQ(single.uploadItems.size(), 1u);
  EXPECT_EQ(single.uploadItems[0].url, "u");

  // Without an "upload" member the answer still succeeds and still reads the total, just as a
  // storage answer does.
  const auto counted =
      complete<CloudUploadResponse>(200, "{\"cloud\":{\"response\":{\"totalRecords\":2}}}");
  EXPECT_TRUE(counted.uploadItems.empty());
  EXPECT_EQ(counted.totalRecords, 2);
}

TEST(UserAnswer, UserFieldsRolesProfileAndDocuments) {
  const auto answer = complete<CloudUserResponse>(
      200,
      "{\"cloud\":{\"response\":{\"users\":{\"user\":{\"userName\":\"dev\",\"email\":\"e\","
      "\"accountLocked\":true,\"sessionId\":\"s\",\"role\":[\"a\",3,\"b\"],"
      "\"profile\":{\"firstName\":\"F\",\"city\":\"C\"},"
      "\"jsonDoc\":[{\"_id\":{\"$oid\":\"1\"},\"k\":\"v\"}]}}}}}");
  ASSERT_EQ(answer.userItems.size(), 1u);
  const CloudUser& user = answer.userItems[0];
  EXPECT_EQ(user.userName, "dev");
  EXPECT_TRUE(user.accountLocked);
  EXPECT_EQ(user.sessionId, "s");
  // The 3 between the role names is skipped and the walk goes on. Documents behave differently:
  // there the first element that is not an object ends the walk.
  EXPECT_EQ(user.roles, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(user.userProfile.firstName, "F");
  EXPECT_EQ(user.userProfile.city, "C");
  ASSERT_EQ(user.jsonDocs.size(), 1u);
  EXPECT_EQ(user.jsonDocs[0].docId, "1");
  // A user's documents go through the same treatment as stored ones: "_id" moves to docId and
  // leaves the text.
  EXPECT_EQ(user.jsonDocs[0].getJsonDoc(), "{\"k\":\"v\"}");

  // Here "user" is an array and "role" a single text, the reverse of the case above. The text must
  // become a list with one role.
  const auto oneRole = complete<CloudUserResponse>(
      200,
      "{\"cloud\":{\"response\":{\"users\":{\"user\":[{\"role\":\"admin\","
      "\"accountLocked\":0}]}}}}");
  ASSERT_EQ(oneRole.userItems.size(), 1u);
  EXPECT_EQ(oneRole.userItems[0].roles, (std::vector<std::string>{"admin"}));
  // The lock is given as the number 0 instead of a JSON boolean and must read as not locked.
  EXPECT_FALSE(oneRole.userItems[0].accountLocked);
}

// The worker reads a multipart request back through these getters; each hands out a copy, so
// the request keeps what the executor gave it however the copy is used.
TEST(HttpRequest, MultipartFieldsReadBackAsCopies) {
  CloudHttpRequest request;
  EXPECT_EQ(request.getRequestData(), nullptr);  // an empty body has no first byte
  request.setRequestName("uploadFile");
  request.setFileName("a_s.png");
  request.setFilePath("/tmp/a_s.png");
  request.setPostParams({{"type", "IMAGE"}, {"description", "file"}});
  // The name and the fields are changed on purpose before the getters are called again. A getter
  // that handed out a reference bound to the request would let these edits show up in the checks
  // below.
  std::string name = request.fileName();
  name += "x";
  auto fields = request.postParams();
  fields.clear();
  EXPECT_EQ(request.requestName(), "uploadFile");
  EXPECT_EQ(request.fileName(), "a_s.png");
  EXPECT_EQ(request.filePath(), "/tmp/a_s.png");
  EXPECT_EQ(request.postParams(),
            (std::map<std::string, std::string>{{"description", "file"}, {"type", "IMAGE"}}));
}

}  // namespace
