// Every operation end to end against the stand-in on a free port: accounts, the six document
// calls, query semantics, paging counts, file upload and removal, and signature checks.

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "cloud/CloudObject.h"
#include "cloud/CloudSettings.h"
#include "cloud/CloudStorageResponse.h"
#include "cloud/CloudUploadResponse.h"
#include "cloud/CloudUserResponse.h"
#include "cloud/Query.h"
#include "cloud/QueryBuilder.h"
#include "cloud/StorageService.h"
#include "cloud/UploadService.h"
#include "cloud/UserService.h"
#include "support/CloudTestClient.h"
#include "support/StandinProcess.h"
#include "support/TestPki.h"

using namespace cloudtest;

namespace {

// Drives the client's service singletons against one shared server process and checks the decoded
// answers. SetUp points the client at that process and names a collection after the running case.
// The small helpers then send one request each, block until its callback has run and hand back the
// answer. Cases that need several answers gather them in one Captured and index them in request
// order. The server process and the client's active settings outlive a case, so a case that
// changes the settings has to put them back.
class Standin : public ::testing::Test {
 protected:
  // Applies the settings again before each case, so a case that gave the client another key cannot
  // affect the next one. The collection name needs no cleanup step, because it differs from case
  // to case.
  void SetUp() override {
    const CloudSettings& s = StandinProcess::shared().settings();
    useServer(s.port, s.caFile, s.apiKey, s.secretKey);
    // Each case works in its own collection, so cases never see each other's documents.
    collection =
        std::string("c_") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
  }

  static StorageService* storage() { return StorageService::getInstance(); }

  // Stores one document filled in by the caller and waits for the answer. The wait keeps the
  // locals doc and got alive for the whole request and lets a search that follows find the
  // document. The checks are EXPECT because ASSERT returns without a value and does not compile in
  // a function that returns one.
  CloudStorageResponse insert(const std::function<void(CloudObject&)>& fill) {
    CloudObject doc;
    fill(doc);
    Captured<CloudStorageResponse> got;
    storage()->InsertJsonDocument("page", collection.c_str(), &doc, got.callback());
    EXPECT_TRUE(got.wait());
    EXPECT_TRUE(got.last().isSuccess) << got.last().body;
    return got.last();
  }
  // Hands the answer back without judging its success, because some callers want a miss and look
  // at its error codes. The query stays the caller's to delete and can be used for further calls.
  CloudStorageResponse find(Query* query) {
    Captured<CloudStorageResponse> got;
    storage()->FindDocumentByQuery("page", collection.c_str(), query, got.callback());
    EXPECT_TRUE(got.wait());
    return got.last();
  }
  // Here max is the page size and offset the number of matches to skip: 9 and 18 ask for the
  // nineteenth match onwards. As in find, success is left to the caller to check.
  CloudStorageResponse page(Query* query, int max, int offset, const char* orderKey,
                            const char* orderType) {
    Captured<CloudStorageResponse> got;
    storage()->FindDocsWithQueryPagingOrderBy("page", collection.c_str(), query, max, offset,
                                              orderKey, orderType, got.callback());
    EXPECT_TRUE(got.wait());
    return got.last();
  }
  CloudStorageResponse byKey(const char* key, const char* value) {
    Captured<CloudStorageResponse> got;
    storage()->FindDocumentByKeyValue("page", collection.c_str(), key, value, got.callback());
    EXPECT_TRUE(got.wait());
    return got.last();
  }

  // The "name" members of an answer's documents, in answer order.
  static std::vector<std::string> names(const CloudStorageResponse& answer) {
    std::vector<std::string> out;
    for (const CloudStorage& s : answer.storageItems) {
      for (const JSONDocument& d : s.jsonDocs) {
        const std::string text = d.getJsonDoc();
        // A plain text search, not a JSON parse: it needs the member written without spaces and
        // with a text value. Documents that lack such a member are skipped, so the result can be
        // shorter than the answer.
        const auto at = text.find("\"name\":\"");
        if (at == std::string::npos) continue;
        // The searched text is 8 characters long. In {"name":"a","w":"10"} it starts at 1, the
        // value at 9 and the closing quote is at 10, so the length is 10 - 1 - 8 = 1. A name
        // holding an escaped quote would be cut short, so test names must not contain one.
        out.push_back(text.substr(at + 8, text.find('"', at + 8) - at - 8));
      }
    }
    return out;
  }

  std::string collection;
};

TEST_F(Standin, AccountsRegisterOnceAndSignIn) {
  const std::string device = "dev-" + collection;
  Captured<CloudUserResponse> created;
  // The same account is created twice through one Captured. The first answer must be the success
  // and the second the refusal with 400, which relies on answers arriving in request order.
  UserService::getInstance()->CreateUser(device.c_str(), device.c_str(), device.c_str(),
                                         created.callback());
  UserService::getInstance()->CreateUser(device.c_str(), device.c_str(), device.c_str(),
                                         created.callback());
  // ASSERT, because the lines below index answers[0] and answers[1], which exist only once both
  // callbacks have run.
  ASSERT_TRUE(created.wait(2));
  EXPECT_EQ(created.answers[0].getCode(), 200) << created.answers[0].body;
  EXPECT_TRUE(created.answers[0].isSuccess);
  EXPECT_EQ(created.answers[1].getCode(), 400);
  EXPECT_FALSE(created.answers[1].isSuccess);

  Captured<CloudUserResponse> signedIn;
  // CreateUser was given the device text as user name, password and email alike, so it serves as
  // the password here too. The unknown user must give 404.
  UserService::getInstance()->Authenticate(device.c_str(), device.c_str(), signedIn.callback());
  UserService::getInstance()->Authenticate("nobody-here", "x", signedIn.callback());
  ASSERT_TRUE(signedIn.wait(2));
  EXPECT_EQ(signedIn.answers[0].getCode(), 200) << signedIn.answers[0].body;
  EXPECT_EQ(signedIn.answers[1].getCode(), 404);
}

TEST_F(Standin, DocumentsRoundTripWithoutServiceMembers) {
  const auto stored = insert([](CloudObject& d) {
    d.setObject("userid", "dev 1");
    d.setObject("filename", "a_s.png");
    // 2612271122 is above 2147483647, the largest signed 32-bit value, so the cast to a 64-bit
    // type is needed and the comparison below would show a value cut to 32 bits.
    d.setObject("fileDate", static_cast<std::int64_t>(2612271122));
    d.setObject("heart", 0);
  });
  const auto answer = byKey("filename", "a_s.png");
  ASSERT_TRUE(answer.isSuccess) << answer.body;
  ASSERT_EQ(answer.storageItems.size(), 1u);
  ASSERT_EQ(answer.storageItems[0].jsonDocs.size(), 1u);
  const JSONDocument& doc = answer.storageItems[0].jsonDocs[0];
  // An exact comparison: members come back in the order they were set, numbers stay unquoted, and
  // the id and creation time are found in the fields of JSONDocument and not in its text.
  EXPECT_EQ(doc.getJsonDoc(),
            "{\"userid\":\"dev 1\",\"filename\":\"a_s.png\",\"fileDate\":2612271122,\"heart\":0}");
  EXPECT_FALSE(doc.docId.empty());
  EXPECT_FALSE(doc.createdAt.empty());
}

TEST_F(Standin, MissesAnswerWithTheCodesTheScreensRelyOn) {
  // One stored document makes sure the collection has content, so the misses below come from the
  // value searched for.
  insert([](CloudObject& d) { d.setObject("userid", "someone"); });
  const auto byValue = byKey("userid", "nobody");
  EXPECT_FALSE(byValue.isSuccess);
  EXPECT_EQ(byValue.getCode(), 404);
  // The two kinds of search report a miss with different codes: 2601 for a key and value, 2608 for
  // a query, with or without paging. Both come with HTTP status 404.
  EXPECT_EQ(byValue.appErrorCode, 2601);

  std::unique_ptr<Query> q(QueryBuilder::BuildQuery("userid", "nobody", "$eq"));
  const auto byQuery = find(q.get());
  EXPECT_EQ(byQuery.getCode(), 404);
  EXPECT_EQ(byQuery.appErrorCode, 2608);
  const auto paged = page(q.get(), 9, 0, "_$createdAt", "DESCENDING");
  EXPECT_EQ(paged.getCode(), 404);
  EXPECT_EQ(paged.appErrorCode, 2608);
}

TEST_F(Standin, SaveOrUpdateReplacesOrInsertsAndDeleteRemoves) {
  // Saves under the same userid that the document itself holds, so the later search by userid
  // finds what this call wrote. It waits before returning, which keeps the three saves in
  // sequence.
  auto save = [&](const char* userid, int draw) {
    CloudObject doc;
    doc.setObject("userid", userid);
    doc.setObject("draw", draw);
    Captured<CloudStorageResponse> got;
    storage()->SaveOrUpdateDocumentByKeyValue("page", collection.c_str(), "userid", userid, &doc,
                                              got.callback());
    EXPECT_TRUE(got.wait());
    EXPECT_TRUE(got.last().isSuccess) << got.last().body;
  };
  save("u1", 1);  // inserts
  save("u1", 5);  // replaces
  save("u2", 2);
  const auto u1 = byKey("userid", "u1");
  // One document proves that the second save replaced the first and did not add to it. The at(0)
  // call throws on an empty list, which the test framework reports as a failure, so the plain
  // index on the next line is reached only with an item present.
  ASSERT_EQ(u1.storageItems.at(0).jsonDocs.size(), 1u);
  EXPECT_EQ(u1.storageItems[0].jsonDocs[0].getJsonDoc(), "{\"userid\":\"u1\",\"draw\":5}");

  Captured<CloudStorageResponse> removed;
  storage()->DeleteDocumentsByKeyValue("page", collection.c_str(), "userid", "u1",
                                       removed.callback());
  ASSERT_TRUE(removed.wait());
  EXPECT_TRUE(removed.last().isSuccess) << removed.last().body;
  EXPECT_EQ(byKey("userid", "u1").appErrorCode, 2601);
  // The second user's document must survive, which shows that the removal matched the value and
  // did not empty the collection.
  EXPECT_TRUE(byKey("userid", "u2").isSuccess);
}

TEST_F(Standin, HostileValuesAddressOnlyTheirOwnDocuments) {
  // The plain document is the witness: a request whose slashes, question mark or ampersand were
  // taken as part of the address could hit or miss the wrong documents, and the counts and the
  // last check would show it.
  insert([](CloudObject& d) { d.setObject("filename", "plain.png"); });
  insert([](CloudObject& d) { d.setObject("filename", "a/../b?c=1&d.png"); });
  const auto hostile = byKey("filename", "a/../b?c=1&d.png");
  ASSERT_TRUE(hostile.isSuccess) << hostile.body;
  EXPECT_EQ(hostile.storageItems.at(0).jsonDocs.size(), 1u);

  Captured<CloudStorageResponse> removed;
  storage()->DeleteDocumentsByKeyValue("page", collection.c_str(), "filename", "a/../b?c=1&d.png",
                                       removed.callback());
  ASSERT_TRUE(removed.wait());
  EXPECT_TRUE(removed.last().isSuccess) << removed.last().body;
  EXPECT_FALSE(byKey("filename", "a/../b?c=1&d.png").isSuccess);
  EXPECT_TRUE(byKey("filename", "plain.png").isSuccess);
}

// A row holds a function and not a finished query, so each query is built when its row runs and
// the loop becomes its owner.
struct QueryRow {
  const char* name;
  std::function<Query*()> build;
  std::vector<std::string> expected;  // sorted names
};

Query* cond(const char* key, const char* value, const char* op) {
  return QueryBuilder::BuildQuery(key, value, op);
}
// Takes over both operands and deletes them after combining. In both(both(a, "$or", b), "$and", c)
// the inner result is therefore freed by the outer call, and the caller has just the outermost
// query to delete.
Query* both(Query* left, const char* op, Query* right) {
  Query* compound = QueryBuilder::CompoundOperator(left, op, right);
  delete left;
  delete right;
  return compound;
}

TEST_F(Standin, QuerySemantics) {
  // "w" is a text on a, b and c and a number on d; "n" is a number everywhere but on c.
  insert([](CloudObject& d) {
    d.setObject("name", "a");
    d.setObject("w", "10");
    d.setObject("n", 1);
  });
  insert([](CloudObject& d) {
    d.setObject("name", "b");
    d.setObject("w", "9");
    d.setObject("n", 2);
  });
  insert([](CloudObject& d) {
    d.setObject("name", "c");
    d.setObject("w", "10");
    d.setObject("n", "2");
  });
  insert([](CloudObject& d) {
    d.setObject("name", "d");
    d.setObject("w", 10);
    d.setObject("n", 3);
  });

  // Condition values are texts and compare byte by byte: "9" is above "10" because '9' is above
  // '1', so $gt "10" gives b and $lt "9" gives a and c. The number 10 on d equals no text and is
  // neither above nor below one, so d turns up only under $ne.
  const std::vector<QueryRow> rows = {
      {"$eq text", [] { return cond("w", "10", "$eq"); }, {"a", "c"}},
      {"$ne text, numbers always differ", [] { return cond("w", "10", "$ne"); }, {"b", "d"}},
      {"$gt by byte order", [] { return cond("w", "10", "$gt"); }, {"b"}},
      {"$gte", [] { return cond("w", "10", "$gte"); }, {"a", "b", "c"}},
      {"$lt", [] { return cond("w", "9", "$lt"); }, {"a", "c"}},
      {"text never equals a number", [] { return cond("n", "2", "$eq"); }, {"c"}},
      {"numbers are never below a text", [] { return cond("n", "9", "$lt"); }, {"c"}},
      {"$ne against numbers", [] { return cond("n", "2", "$ne"); }, {"a", "b", "d"}},
      {"$and",
       [] { return both(cond("w", "10", "$eq"), "$and", cond("name", "c", "$ne")); },
       {"a"}},
      {"$or",
       [] { return both(cond("name", "a", "$eq"), "$or", cond("name", "d", "$eq")); },
       {"a", "d"}},
      {"nested",
       [] {
         // The inner $or lets a and b through, and w equal to "9" then drops a, whose w is "10".
         // Were the nesting lost, the result would differ.
         return both(both(cond("name", "a", "$eq"), "$or", cond("name", "b", "$eq")), "$and",
                     cond("w", "9", "$eq"));
       },
       {"b"}},
      {"missing member", [] { return cond("absent", "x", "$eq"); }, {}},
  };
  for (const QueryRow& row : rows) {
    std::unique_ptr<Query> query(row.build());
    const auto answer = find(query.get());
    std::vector<std::string> got = names(answer);
    // The expected names are sorted and the order of matches is not under test here, so the answer
    // is sorted first.
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, row.expected) << row.name << ": " << answer.body;
    // A failed request yields no names either, so an empty list alone proves little. Code 2608
    // tells a search without matches from some other failure.
    if (row.expected.empty()) {
      EXPECT_EQ(answer.appErrorCode, 2608) << row.name;
    }
  }
}

TEST_F(Standin, PagingCountsAndOrder) {
  for (int i = 0; i < 23; ++i) {
    insert([i](CloudObject& d) {
      d.setObject("name", "p" + std::to_string(100 + i));
      // 7 and 23 share no factor, so the 23 values are 0 to 22, each once, but not in insertion
      // order: 0, 7, 14, 21, 5 and so on. Sorting by heart therefore cannot be confused with
      // sorting by creation.
      d.setObject("heart", (i * 7) % 23);
      d.setObject("fileDate", static_cast<std::int64_t>(2612270000 + i));
    });
  }
  // Matches all 23 documents: fileDate is a number here, and a number differs from any text under
  // $ne.
  std::unique_ptr<Query> all(QueryBuilder::BuildQuery("fileDate", "-1", "$ne"));

  std::vector<std::string> seen;
  std::vector<std::string> created;
  // Pages of 9 over 23 documents hold 9, 9 and 5. recordCount must stay 23 on each page, as it
  // counts all matches and not those on the page.
  for (const auto& [offset, size] :
       std::vector<std::pair<int, std::size_t>>{{0, 9}, {9, 9}, {18, 5}}) {
    const auto answer = page(all.get(), 9, offset, "_$createdAt", "DESCENDING");
    ASSERT_TRUE(answer.isSuccess) << answer.body;
    ASSERT_EQ(answer.storageItems.size(), 1u);
    EXPECT_EQ(answer.storageItems[0].recordCount, 23) << "offset " << offset;
    EXPECT_EQ(answer.storageItems[0].jsonDocs.size(), size) << "offset " << offset;
    for (const JSONDocument& d : answer.storageItems[0].jsonDocs) created.push_back(d.createdAt);
    const auto pageNames = names(answer);
    seen.insert(seen.end(), pageNames.begin(), pageNames.end());
  }
  // Every document exactly once over the pages, newest first.
  std::vector<std::string> unique = seen;
  std::sort(unique.begin(), unique.end());
  // std::unique returns the end iterator only if no two neighbours are equal, and sorting has made
  // any duplicates neighbours.
  EXPECT_EQ(std::unique(unique.begin(), unique.end()), unique.end());
  EXPECT_EQ(unique.size(), 23u);
  // Read backwards the creation times must not fall, which is newest first when read forwards.
  // Equal stamps pass.
  EXPECT_TRUE(std::is_sorted(created.rbegin(), created.rend()));

  // By a member, descending and ascending.
  const auto top = page(all.get(), 3, 0, "heart", "DESCENDING");
  const auto bottom = page(all.get(), 3, 0, "heart", "ASCENDING");
  ASSERT_EQ(top.storageItems.at(0).jsonDocs.size(), 3u);
  ASSERT_EQ(bottom.storageItems.at(0).jsonDocs.size(), 3u);
  // Heart 22 belongs to the document with i = 13, since 91 % 23 = 22, and heart 0 to i = 0. No
  // other value from 0 to 22 begins with a 0, so the text search below cannot match a wrong
  // document.
  EXPECT_NE(top.storageItems[0].jsonDocs[0].getJsonDoc().find("\"heart\":22"), std::string::npos);
  EXPECT_NE(bottom.storageItems[0].jsonDocs[0].getJsonDoc().find("\"heart\":0"), std::string::npos);
}

// Fetches an https address trusting the stand-in's CA; returns the body ("" on failure).
std::string download(const std::string& url, const std::string& caFile, long* status) {
  CURL* curl = curl_easy_init();
  std::string body;
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.c_str());
  // The plus sign turns the lambda into a plain function pointer, which the variadic
  // curl_easy_setopt needs. Returning anything but size * count would make libcurl abort the
  // transfer.
  curl_easy_setopt(
      curl, CURLOPT_WRITEFUNCTION, +[](char* data, size_t size, size_t count, void* target) {
        static_cast<std::string*>(target)->append(data, size * count);
        return size * count;
      });
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
  *status = 0;
  // A failed transfer leaves the status at 0. An HTTP error such as 404 still counts as CURLE_OK,
  // so callers have to look at the status as well as the body.
  if (curl_easy_perform(curl) == CURLE_OK) curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, status);
  curl_easy_cleanup(curl);
  return body;
}

TEST_F(Standin, UploadServesTheFileAndRemovalDeletesIt) {
  const std::string folder = makeTempFolder("vumbo-e2e-");
  const std::string name = collection + "_s.png";
  const std::string path = folder + "/" + name;
  // 3008 bytes with line ends and a byte above 0x7f among them, so a text conversion or a cut on
  // the way would show when the download is compared.
  const std::string content = std::string("\x89PNG\r\n\x1a\n", 8) + std::string(3000, '\x7f');
  // The temporary stream is destroyed at the end of the statement, which flushes and closes the
  // file before the upload reads it.
  std::ofstream(path, std::ios::binary) << content;

  Captured<CloudUploadResponse> uploaded;
  UploadService::getInstance()->UploadFile(name.c_str(), path.c_str(), FileType::IMAGE, "file",
                                           uploaded.callback());
  ASSERT_TRUE(uploaded.wait());
  // The folder may go only after the answer, when the file has been read, and it goes before the
  // next ASSERT can leave the test.
  removeTree(folder);
  ASSERT_TRUE(uploaded.last().isSuccess) << uploaded.last().body;
  ASSERT_EQ(uploaded.last().uploadItems.size(), 1u);
  const std::string url = uploaded.last().uploadItems[0].url;
  EXPECT_EQ(url.rfind("https://", 0), 0u) << url;

  const std::string caFile = StandinProcess::shared().settings().caFile;
  long status = 0;
  EXPECT_EQ(download(url, caFile, &status), content);
  EXPECT_EQ(status, 200);

  Captured<CloudUploadResponse> removed;
  // Removing the same name twice must succeed once and then fail, so a removal reports whether
  // there was something to remove.
  UploadService::getInstance()->RemoveFileByName(name.c_str(), removed.callback());
  UploadService::getInstance()->RemoveFileByName(name.c_str(), removed.callback());
  // A name that tries to leave the file store is refused.
  UploadService::getInstance()->RemoveFileByName("../cloud.json", removed.callback());
  ASSERT_TRUE(removed.wait(3));
  EXPECT_TRUE(removed.answers[0].isSuccess) << removed.answers[0].body;
  EXPECT_FALSE(removed.answers[1].isSuccess);
  EXPECT_FALSE(removed.answers[2].isSuccess);
  download(url, caFile, &status);
  EXPECT_NE(status, 200);
  // The settings file still loads, so the refused third removal did not delete it either.
  EXPECT_TRUE(CloudSettings::loadFromFile(StandinProcess::shared().dataFolder() + "/cloud.json"));
}

TEST_F(Standin, WrongSecretIsRefusedWith401) {
  const CloudSettings& s = StandinProcess::shared().settings();
  std::string wrong = s.secretKey;
  // Changes the first character whatever it was and keeps the length, so only the signature can be
  // at fault.
  wrong[0] = wrong[0] == '0' ? '1' : '0';
  useServer(s.port, s.caFile, s.apiKey, wrong);
  Captured<CloudStorageResponse> got;
  storage()->FindDocumentByKeyValue("page", "obj", "userid", "x", got.callback());
  ASSERT_TRUE(got.wait());
  EXPECT_EQ(got.last().getCode(), 401);
  EXPECT_FALSE(got.last().isSuccess);
  // Puts the right secret back, because the active settings outlive this case.
  useServer(s.port, s.caFile, s.apiKey, s.secretKey);
}

}  // namespace
