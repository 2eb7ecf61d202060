#include <gtest/gtest.h>
#include <json/json.h>
#include <sys/stat.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "SignedClient.h"
#include "StandinProcess.h"
#include "TempFolder.h"

namespace {

// Reads in binary so that comparisons are byte for byte. A file that can't be opened gives an
// empty string, not an error.
std::string readAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Parse errors are dropped here. An empty body leaves root null, and fields looked up in it read
// as 0 or "", so it is the caller's expectation that fails.
Json::Value parse(const std::string& text) {
  Json::Value root;
  std::istringstream in(text);
  Json::CharReaderBuilder builder;
  std::string errors;
  Json::parseFromStream(builder, in, &root, &errors);
  return root;
}

std::string compact(const Json::Value& value) {
  Json::StreamWriterBuilder builder;
  // An empty indentation puts the whole value on one line without added white space.
  builder["indentation"] = "";
  return Json::writeString(builder, value);
}

// {"cloud":{"storage":{"jsonDoc":"<doc>"}}}, as the client wraps a document.
std::string storageBody(const std::string& doc) {
  Json::Value body;
  // The document goes in as a string, not as a nested object, so its quotes are escaped. That also
  // lets a test send a broken document inside a well-formed body.
  body["cloud"]["storage"]["jsonDoc"] = doc;
  return compact(body);
}

std::string userBody(const std::string& name, const std::string& password,
                     const std::string& email) {
  Json::Value body;
  body["cloud"]["user"]["userName"] = name;
  // An empty email leaves the field out altogether, which is the form the sign-in requests use.
  if (!email.empty()) body["cloud"]["user"]["email"] = email;
  body["cloud"]["user"]["password"] = password;
  return compact(body);
}

// Returns a reference into answer. With a temporary argument it must be used within the same
// expression or copied into a value. An answer object without a fault gives null, whose codes read
// as 0.
const Json::Value& fault(const Json::Value& answer) {
  return answer["cloudFault"];
}

// One stand-in program for the whole suite, in a fresh data folder.
class StandinServerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The folder comes first because the program's data path lies inside it.
    folder = new TempFolder();
    process = new StandinProcess(folder->path() / "data");
  }
  static void TearDownTestSuite() {
    // The process goes before the folder, so the data folder is still there while the program is
    // being ended.
    delete process;
    delete folder;
  }
  // A fresh client for each test keeps changed keys, clocks or stamps from carrying over, and
  // picks up the port of the program now running.
  void SetUp() override { client = std::make_unique<SignedClient>(settingsFile()); }

  static std::string settingsFile() { return (folder->path() / "data" / "cloud.json").string(); }

  // The six document operations, signed as the cloud client signs them.
  SignedClient::Answer insert(const std::string& coll, const std::string& doc) {
    std::string body = storageBody(doc);
    // The same body string is both signed and sent; building it twice could let the two differ and
    // the signature fail.
    return client->send("POST", {"storage", "insert", "dbName", "page", "collectionName", coll},
                        {{"dbName", "page"}, {"collectionName", coll}, {"body", body}}, {}, body);
  }
  SignedClient::Answer findByQuery(const std::string& coll, const std::string& query) {
    return client->findByQuery(coll, query);
  }
  SignedClient::Answer findPaged(const std::string& coll, const std::string& query, int max,
                                 int offset, const std::string& orderKey,
                                 const std::string& orderType = "DESCENDING") {
    // Both numbers travel as text, in the path and among the signed values. The order key and type
    // go only into the query and are not signed.
    std::string m = std::to_string(max), o = std::to_string(offset);
    return client->send(
        "GET", {"storage", "findDocsByQuery", "dbName", "page", "collectionName", coll, m, o},
        {{"dbName", "page"},
         {"collectionName", coll},
         {"jsonQuery", query},
         {"max", m},
         {"offset", o}},
        {{"jsonQuery", query}, {"orderByKey", orderKey}, {"orderByType", orderType}});
  }
  SignedClient::Answer findByKeyValue(const std::string& coll, const std::string& key,
                                      const std::string& value) {
    // Key and value are path segments here, so any character in them has to survive as part of a
    // single segment.
    return client->send(
        "GET", {"storage", "findDocByKV", "dbName", "page", "collectionName", coll, key, value},
        {{"dbName", "page"}, {"collectionName", coll}, {"key", key}, {"value", value}});
  }
  SignedClient::Answer saveOrUpdate(const std::string& coll, const std::string& key,
                                    const std::string& value, const std::string& doc) {
    std::string body = storageBody(doc);
    return client->send(
        "PUT", {"storage", "saveorupdate", "dbName", "page", "collectionName", coll, key, value},
        {{"dbName", "page"},
         {"collectionName", coll},
         {"key", key},
         {"value", value},
         {"body", body}},
        {}, body);
  }
  SignedClient::Answer deleteByKeyValue(const std::string& coll, const std::string& key,
                                        const std::string& value) {
    Json::Value wrapped;
    // The member is literally called "key" whatever field is matched; the field's own name goes in
    // the path. Deleting by filename a.png sends {"key":"a.png"}.
    wrapped["key"] = value;
    std::string text = compact(wrapped);
    return client->send(
        "DELETE", {"storage", "deletebykey", "dbName", "page", "collectionName", coll, key},
        {{"dbName", "page"}, {"collectionName", coll}, {"key", key}, {"value", text}},
        {{"value", text}});
  }
  SignedClient::Answer upload(const std::string& name, const std::string& bytes) {
    // The signed values are the three text fields; the file's bytes are sent as a form part but
    // are not among them.
    return client->send("POST", {"upload"},
                        {{"name", name}, {"type", "IMAGE"}, {"description", "file"}}, {}, "",
                        {{"uploadFile", bytes, true},
                         {"filename", name},
                         {"description", "file"},
                         {"name", name},
                         {"type", "IMAGE"}});
  }

  // Gives the "tag" of each returned document in the order of the answer, so tests can compare
  // order and count at once. A fault answer has no documents and gives an empty list.
  static std::vector<std::string> docs(const SignedClient::Answer& answer) {
    std::vector<std::string> out;
    Json::Value root = parse(answer.body);
    for (const auto& doc : root["cloud"]["response"]["storage"]["jsonDoc"]) {
      out.push_back(doc["tag"].asString());
    }
    return out;
  }

  // Static because gtest builds a new fixture object for each test, while the folder and the
  // program must last for the whole suite.
  static TempFolder* folder;
  static StandinProcess* process;
  std::unique_ptr<SignedClient> client;
};

TempFolder* StandinServerTest::folder = nullptr;
StandinProcess* StandinServerTest::process = nullptr;

TEST_F(StandinServerTest, AnnouncesItsPortAndWritesTheClientSettings) {
  // Compares the whole output, so anything printed besides the port line fails the test.
  EXPECT_EQ(process->standardOutput(), "port " + std::to_string(process->port()) + "\n");
  Json::Value settings = parse(readAll(settingsFile()));
  EXPECT_EQ(settings["host"].asString(), "127.0.0.1");
  EXPECT_EQ(settings["port"].asInt(), process->port());
  EXPECT_EQ(settings["caFile"].asString(), (folder->path() / "data" / "ca.pem").string());
  struct stat info {};
  ::stat(settingsFile().c_str(), &info);
  // Only the owner may read or write the settings. If stat fails, info stays zeroed and the
  // comparison fails too.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// Each row spoils one fresh client and sends the same insert with it. The rows at 14 and 16
// minutes bracket the accepted clock difference: 14 minutes slow passes, 16 minutes either way is
// refused.
TEST_F(StandinServerTest, RefusesRequestsThatAreNotSignedByTheInstallation) {
  struct Row {
    const char* what;
    std::function<void(SignedClient&)> spoil;
    long status;
  };
  const std::vector<Row> rows = {
      {"signed", [](SignedClient&) {}, 200},
      {"14 minutes slow", [](SignedClient& c) { c.clockOffset = -std::chrono::minutes(14); }, 200},
      {"unknown API key", [](SignedClient& c) { c.apiKey = std::string(64, 'f'); }, 401},
      {"other secret", [](SignedClient& c) { c.secretKey = std::string(64, '0'); }, 401},
      {"tampered signature", [](SignedClient& c) { c.tamperSignature = true; }, 401},
      {"16 minutes old", [](SignedClient& c) { c.clockOffset = -std::chrono::minutes(16); }, 401},
      {"16 minutes ahead", [](SignedClient& c) { c.clockOffset = std::chrono::minutes(16); }, 401},
      // Stamps past the range of the system clock's nanoseconds, or too far from now for
      // their distance to fit in it; signed with the right key, or with a junk signature.
      {"year 9999, junk signature",
       [](SignedClient& c) {
         c.timeStamp = "9999-12-31T23:59:59.000Z";
         c.tamperSignature = true;
       },
       401},
      {"year 9999", [](SignedClient& c) { c.timeStamp = "9999-12-31T23:59:59.000Z"; }, 401},
      {"year 0", [](SignedClient& c) { c.timeStamp = "0000-01-01T0:0:0.000Z"; }, 401},
      {"year 1700", [](SignedClient& c) { c.timeStamp = "1700-01-01T0:0:0.000Z"; }, 401},
      {"a value it did not send", [](SignedClient& c) { c.extraSigned["value"] = "x"; }, 401},
      {"a different body signed",
       [](SignedClient& c) { c.extraSigned["body"] = storageBody(R"({"tag":"other"})"); }, 401},
  };
  for (const auto& row : rows) {
    SignedClient c(settingsFile());
    row.spoil(c);
    // insert() sends through the fixture's client, so the spoiled one takes its place for a single
    // request. Swapping back before the checks leaves a sound client for the next row and for the
    // closing query.
    std::swap(*client, c);
    auto answer = insert("signcheck", R"({"tag":"s"})");
    std::swap(*client, c);
    EXPECT_EQ(answer.status, row.status) << row.what << ": " << answer.body;
    if (row.status == 401) {
      EXPECT_EQ(fault(parse(answer.body))["httpErrorCode"].asInt(), 401) << row.what;
      EXPECT_EQ(fault(parse(answer.body))["appErrorCode"].asInt(), 1401) << row.what;
    }
  }
  // A program that died on one of the extreme stamps is reported here with its error output,
  // instead of as a puzzling failure of the query below.
  ASSERT_TRUE(process->running()) << process->standardError();
  // Only the two accepted requests stored anything.
  auto found = findByQuery("signcheck", R"([{"key":"tag","value":"s","operator":"$eq"}])");
  EXPECT_EQ(parse(found.body)["cloud"]["response"]["storage"]["recordCount"].asInt(), 2);
}

// Follows one document through insert, find, update and delete. The steps build on each other, so
// their order matters.
TEST_F(StandinServerTest, DocumentOperationsEndToEnd) {
  auto inserted = insert(
      "e2e", R"({"userid":"dev","filename":"a.png","fileDate":2612271122,"heart":0,"tag":"A"})");
  ASSERT_EQ(inserted.status, 200) << inserted.body;
  Json::Value storage = parse(inserted.body)["cloud"]["response"]["storage"];
  EXPECT_EQ(storage["dbName"].asString(), "page");
  EXPECT_EQ(storage["collectionName"].asString(), "e2e");
  // Refers into storage, which must stay alive because the id is compared again after the update.
  const Json::Value& doc = storage["jsonDoc"][0u];
  EXPECT_EQ(doc["_id"]["$oid"].asString().size(), 24u);
  EXPECT_FALSE(doc["_$createdAt"].asString().empty());
  // 64-bit numbers keep every digit.
  EXPECT_NE(inserted.body.find("\"fileDate\":2612271122"), std::string::npos);

  auto found = findByKeyValue("e2e", "filename", "a.png");
  ASSERT_EQ(found.status, 200);
  EXPECT_EQ(docs(found), std::vector<std::string>{"A"});

  auto saved =
      saveOrUpdate("e2e", "filename", "a.png", R"({"filename":"a.png","heart":1,"tag":"A2"})");
  ASSERT_EQ(saved.status, 200) << saved.body;
  // The same id shows that the stored document was updated and not deleted and inserted anew.
  EXPECT_EQ(parse(saved.body)["cloud"]["response"]["storage"]["jsonDoc"][0u]["_id"]["$oid"],
            doc["_id"]["$oid"]);
  // A single "A2" means the old version is gone; a second copy would make the list longer.
  EXPECT_EQ(docs(findByKeyValue("e2e", "filename", "a.png")), std::vector<std::string>{"A2"});

  // No document has this filename yet, so the same call has to create one.
  auto created = saveOrUpdate("e2e", "filename", "b.png", R"({"filename":"b.png","tag":"B"})");
  ASSERT_EQ(created.status, 200);

  auto removed = deleteByKeyValue("e2e", "filename", "a.png");
  ASSERT_EQ(removed.status, 200) << removed.body;
  auto gone = findByKeyValue("e2e", "filename", "a.png");
  EXPECT_EQ(gone.status, 404);
  EXPECT_EQ(fault(parse(gone.body))["appErrorCode"].asInt(), 2601);
  EXPECT_EQ(deleteByKeyValue("e2e", "filename", "a.png").status, 404);
  // The other document is still there, so the delete took only the one that matched.
  EXPECT_EQ(docs(findByKeyValue("e2e", "filename", "b.png")), std::vector<std::string>{"B"});
}

TEST_F(StandinServerTest, GalleryPagesCountEveryMatchAndMissesAnswer2608) {
  // Tags run from 0 to 19 in order of creation and hearts repeat 0, 1, 2, 3. Documents 0 to 11 get
  // week 202652 and 12 to 19 get 202651.
  for (int i = 0; i < 20; ++i) {
    std::string tag = std::to_string(i);
    ASSERT_EQ(insert("gallery", R"({"tag":")" + tag + R"(","fileDate":2612271122,"heart":)" +
                                    std::to_string(i % 4) + R"(,"week":"2026)" +
                                    (i < 12 ? "52" : "51") + R"("})")
                  .status,
              200);
  }
  const std::string all = R"([{"key":"fileDate","value":"-1","operator":"$ne"}])";
  auto first = findPaged("gallery", all, 9, 0, "_$createdAt");
  ASSERT_EQ(first.status, 200) << first.body;
  // The count covers all 20 matches although the page holds only 9, so a caller can work out the
  // number of pages.
  EXPECT_EQ(parse(first.body)["cloud"]["response"]["storage"]["recordCount"].asInt(), 20);
  EXPECT_EQ(docs(first),
            (std::vector<std::string>{"19", "18", "17", "16", "15", "14", "13", "12", "11"}));
  // Offset 18 of 20 leaves two documents, the oldest ones, since the order is newest first.
  auto third = findPaged("gallery", all, 9, 18, "_$createdAt");
  EXPECT_EQ(docs(third), (std::vector<std::string>{"1", "0"}));

  const std::string week =
      R"([{"key":"week","value":"202653","operator":"$lt"},{"compoundOpt":"$and"},{"key":"week","value":"202651","operator":"$gt"}])";
  auto hearts = findPaged("gallery", week, 9, 0, "heart");
  ASSERT_EQ(hearts.status, 200) << hearts.body;
  EXPECT_EQ(parse(hearts.body)["cloud"]["response"]["storage"]["recordCount"].asInt(), 12);
  // Both week bounds are exclusive, which leaves documents 0 to 11. They are sorted by heart
  // downwards and, for equal hearts, newest first: 11, 7, 3 have 3 hearts, 10, 6, 2 have 2 and 9,
  // 5, 1 have 1. Documents 8, 4 and 0, with none, fall off the page of 9.
  EXPECT_EQ(docs(hearts),
            (std::vector<std::string>{"11", "7", "3", "10", "6", "2", "9", "5", "1"}));

  const std::string none = R"([{"key":"fileDate","value":"-1","operator":"$gt"}])";
  // A search without matches has to answer with a fault and not with an empty list, whether it is
  // paged or not.
  for (const auto& answer :
       {findPaged("gallery", none, 9, 0, "_$createdAt"), findByQuery("gallery", none)}) {
    EXPECT_EQ(answer.status, 404);
    EXPECT_EQ(fault(parse(answer.body))["httpErrorCode"].asInt(), 404);
    EXPECT_EQ(fault(parse(answer.body))["appErrorCode"].asInt(), 2608);
  }
}

TEST_F(StandinServerTest, ValuesWithAddressCharactersStayInTheirSegment) {
  // Holds a slash, a parent step, a space, query characters and a ready-made %2F. The last must
  // come back as those three characters and not turn into a slash.
  const std::string name = "dev/../x y?a=b&c%2F.png";
  ASSERT_EQ(insert("names", R"({"filename":")" + name + R"(","tag":"N"})").status, 200);
  // A decoy: if the name were cut at its first slash, the find or the delete below would hit this
  // document instead.
  ASSERT_EQ(insert("names", R"({"filename":"dev","tag":"D"})").status, 200);
  EXPECT_EQ(docs(findByKeyValue("names", "filename", name)), std::vector<std::string>{"N"});
  ASSERT_EQ(deleteByKeyValue("names", "filename", name).status, 200);
  EXPECT_EQ(docs(findByKeyValue("names", "filename", "dev")), std::vector<std::string>{"D"});
}

// Registers a name, tries it a second time, then signs in with the right password, a wrong one and
// an unknown name.
TEST_F(StandinServerTest, UsersRegisterOnceAndSignIn) {
  auto create = [&](const std::string& body) {
    return client->send("POST", {"user"}, {{"body", body}}, {}, body);
  };
  auto login = [&](const std::string& body) {
    return client->send("POST", {"user", "authenticate"}, {{"body", body}}, {}, body);
  };
  auto first = create(userBody("device-9", "device-9", "device-9"));
  ASSERT_EQ(first.status, 200) << first.body;
  Json::Value user = parse(first.body)["cloud"]["response"]["users"]["user"];
  EXPECT_EQ(user["userName"].asString(), "device-9");
  // The answer describes the new user but must not echo the password.
  EXPECT_FALSE(user.isMember("password"));

  auto again = create(userBody("device-9", "device-9", "device-9"));
  EXPECT_EQ(again.status, 400);
  EXPECT_EQ(fault(parse(again.body))["appErrorCode"].asInt(), 2001);

  EXPECT_EQ(login(userBody("device-9", "device-9", "")).status, 200);
  // A wrong password gets the same 404 as an unknown name.
  EXPECT_EQ(login(userBody("device-9", "wrong", "")).status, 404);
  auto unknown = login(userBody("device-0", "device-0", ""));
  EXPECT_EQ(unknown.status, 404);
  EXPECT_EQ(fault(parse(unknown.body))["appErrorCode"].asInt(), 2002);
}

TEST_F(StandinServerTest, UploadServeAndRemoveFiles) {
  // The length is given because the data contains a zero byte; without it the string would end
  // after 8 of its 11 bytes.
  std::string bytes("\x89PNG\r\n\x1a\n\0\x01\x02", 11);
  auto up = upload("dev_2612271122_s.png", bytes);
  ASSERT_EQ(up.status, 200) << up.body;
  std::string url =
      parse(up.body)["cloud"]["response"]["upload"]["files"]["file"]["url"].asString();
  EXPECT_EQ(url, client->baseUrl() + "/files/dev_2612271122_s.png");
  auto served = client->get(url);
  EXPECT_EQ(served.status, 200);
  EXPECT_EQ(served.body, bytes);
  // A taken name is refused, and the next line checks that the first contents were not
  // overwritten.
  EXPECT_EQ(upload("dev_2612271122_s.png", "other").status, 400);
  EXPECT_EQ(client->get(url).body, bytes);
  // Only stored names are served: nothing beside or above the files folder.
  for (const char* path : {"/files/..%2Fkeys.json", "/files/%2E%2E", "/files/../keys.json",
                           "/files/keys.json", "/files/cloud.db"}) {
    auto answer = client->get(client->baseUrl() + path);
    EXPECT_EQ(answer.status, 404) << path;
    // Checked besides the status, because even a 404 could carry file contents in its body.
    EXPECT_EQ(answer.body.find(client->secretKey), std::string::npos) << path;
  }

  auto remove = [&](const std::string& name) {
    return client->send("DELETE", {"upload", name}, {{"name", name}});
  };
  // Removing the file also matters to the bad-input test further down, which expects an empty
  // files folder.
  EXPECT_EQ(remove("dev_2612271122_s.png").status, 200);
  EXPECT_EQ(client->get(url).status, 404);
  auto again = remove("dev_2612271122_s.png");
  EXPECT_EQ(again.status, 404);
  EXPECT_EQ(fault(parse(again.body))["appErrorCode"].asInt(), 2101);
}

TEST_F(StandinServerTest, BadInputGetsAFaultAndChangesNothing) {
  // Signs whatever text it is given, so a malformed body still has a valid signature and is
  // refused for its content, not with a 401.
  auto signedPost = [&](const std::string& body) {
    return client->send("POST", {"storage", "insert", "dbName", "page", "collectionName", "bad"},
                        {{"dbName", "page"}, {"collectionName", "bad"}, {"body", body}}, {}, body);
  };
  struct Row {
    const char* what;
    std::function<SignedClient::Answer()> send;
    long status;
  };
  const std::vector<Row> rows = {
      {"malformed body", [&] { return signedPost("{\"cloud\":"); }, 400},
      {"missing jsonDoc", [&] { return signedPost(R"({"cloud":{"storage":{}}})"); }, 400},
      {"jsonDoc not an object", [&] { return signedPost(storageBody("[1,2]")); }, 400},
      {"jsonDoc malformed", [&] { return signedPost(storageBody("{\"a\":")); }, 400},
      {"malformed query", [&] { return findByQuery("bad", "[{\"key\":"); }, 400},
      {"unknown operator",
       [&] { return findByQuery("bad", R"([{"key":"a","value":"1","operator":"$where"}])"); }, 400},
      {"max 0",
       [&] {
         return findPaged("bad", R"([{"key":"a","value":"1","operator":"$ne"}])", 0, 0, "heart");
       },
       400},
      {"negative offset",
       [&] {
         return findPaged("bad", R"([{"key":"a","value":"1","operator":"$ne"}])", 9, -9, "heart");
       },
       400},
      {"bad order type",
       [&] {
         return findPaged("bad", R"([{"key":"a","value":"1","operator":"$ne"}])", 9, 0, "heart",
                          "SIDEWAYS");
       },
       400},
      {"user without password",
       [&] {
         std::string body = R"({"cloud":{"user":{"userName":"u"}}})";
         return client->send("POST", {"user"}, {{"body", body}}, {}, body);
       },
       400},
      {"file name ..", [&] { return upload("..", "x"); }, 400},
      {"file name with /", [&] { return upload("a/b.png", "x"); }, 400},
      {"file name with a control byte", [&] { return upload("a\x01.png", "x"); }, 400},
      {"file name of 256 bytes", [&] { return upload(std::string(256, 'n'), "x"); }, 400},
      {"body over 10 MB",
       [&] {
         // The filler alone is 10 * 1024 * 1024 bytes, and the JSON around it takes the body past
         // that size.
         return signedPost(storageBody("{\"big\":\"" + std::string(10 * 1024 * 1024, 'x') + "\"}"));
       },
       413},
      {"unknown resource",
       [&] {
         return client->send("GET", {"storage", "nothing"}, {});
       },
       404},
  };
  for (const auto& row : rows) {
    auto answer = row.send();
    // Only the first 200 characters of an answer are printed, to keep a failure readable.
    EXPECT_EQ(answer.status, row.status) << row.what << ": " << answer.body.substr(0, 200);
    // Copies the fault, since the parsed answer it comes from is gone after this statement.
    Json::Value f = fault(parse(answer.body));
    EXPECT_EQ(f["httpErrorCode"].asInt(), row.status) << row.what;
    EXPECT_TRUE(f["details"].isString()) << row.what;
  }
  // "$ne" also matches documents that lack the field, so any document stored by a refused insert
  // would turn this 404 into a 200.
  auto none = findByQuery("bad", R"([{"key":"a","value":"1","operator":"$ne"}])");
  EXPECT_EQ(none.status, 404);
  EXPECT_TRUE(std::filesystem::is_empty(folder->path() / "data" / "files"));
}

TEST(StandinProgramTest, EndsWhenItsInputClosesAndRefusesBadArguments) {
  TempFolder folder;
  StandinProcess process(folder.path() / "data");
  // Closing the input must end the program by itself with status 0; if it is still running after
  // ten seconds the result is -1.
  EXPECT_EQ(process.closeInputAndWait(std::chrono::seconds(10)), 0);

  // No arguments at all, a port above 65535, an option without its value and an unknown option.
  for (const char* arguments : {"", "--port 80000 --data x", "--data", "--bogus"}) {
    std::string command = std::string(VUMBO_STANDIN_PATH) + " " + arguments + " >/dev/null 2>&1";
    int status = std::system(command.c_str());
    // system() returns a wait status, from which the exit code has to be extracted before it is
    // compared with 2.
    EXPECT_EQ(WEXITSTATUS(status), 2) << arguments;
  }
}

// Runs last in this file's order: it stops the suite's program and starts a new one.
TEST_F(StandinServerTest, RestartKeepsKeysCertificatesAndDataAndNeverShowsTheSecret) {
  // Stored before the restart, to be looked up through the new program.
  ASSERT_EQ(insert("restart", R"({"filename":"kept.png","tag":"K"})").status, 200);
  std::string secret = client->secretKey;
  auto data = folder->path() / "data";
  // Keys and certificate are read before the stop, so that files written anew at the second start
  // would show up as a difference.
  std::string keys = readAll(data / "keys.json");
  std::string ca = readAll(data / "ca.pem");

  EXPECT_EQ(process->stop(), 0);  // SIGTERM ends it cleanly
  // Taken now because the object that knows the log's path is deleted next.
  std::string firstLog = process->standardError();
  delete process;
  // Stored in the shared pointer, so the suite's teardown ends this program and not the deleted
  // one.
  process = new StandinProcess(data);

  EXPECT_EQ(readAll(data / "keys.json"), keys);
  EXPECT_EQ(readAll(data / "ca.pem"), ca);
  Json::Value settings = parse(readAll(data / "cloud.json"));
  EXPECT_EQ(settings["port"].asInt(), process->port());
  // The client from SetUp was built from the settings of the stopped program, so it has to be
  // rebuilt to reach the new port.
  client = std::make_unique<SignedClient>(settingsFile());
  EXPECT_EQ(docs(findByKeyValue("restart", "filename", "kept.png")), std::vector<std::string>{"K"});

  // Covers the error output of both runs and the standard output of the second.
  for (const std::string& output :
       {firstLog, process->standardError(), process->standardOutput()}) {
    EXPECT_EQ(output.find(secret), std::string::npos);
  }
}

}  // namespace
