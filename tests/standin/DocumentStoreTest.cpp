/*
 * Runs the document store and its query parser against a database file in a temporary folder.
 * Queries are built as JSON text by small helpers, turned into a DocumentQuery by parse and run by
 * find; most results are then reduced to a string of one-letter tags, so one comparison checks
 * both which documents matched and in what order. The store takes its time from a clock passed in,
 * which makes creation and update times predictable. The tests cover conditions, sorting and
 * paging, refused input, replacing, deleting, and a write cut off by the end of its process.
 */
#include "standin/DocumentStore.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "standin/ServiceError.h"

namespace {

using standin::Database;
using standin::DocumentQuery;
using standin::DocumentStore;
using standin::ServiceError;

// A clock that moves one second forward at every read, so saving order is time order.
standin::WallClock steppingClock() {
  // The time point is shared, not held in the lambda, so copies of the clock keep advancing one
  // common time. The first read gives the start plus one second.
  auto t = std::make_shared<std::chrono::system_clock::time_point>(
      std::chrono::system_clock::from_time_t(1798372800));
  return [t] { return *t += std::chrono::seconds(1); };
}

class DocumentStoreTest : public ::testing::Test {
 protected:
  // Also called by hand in the last test to reopen the same file, so it must not assume that the
  // database is empty.
  void SetUp() override {
    db = std::make_unique<Database>((folder.path() / "cloud.db").string());
    store = std::make_unique<DocumentStore>(*db, steppingClock());
  }

  // The five documents the condition table runs against, saved in this order.
  void addGalleryDocuments() {
    // The members differ in type and presence: heart is a number except in E, where it is the text
    // "7"; s is text in A to C, the number 5 in D and missing in E; D and E have no fileDate. The
    // expected tags in the tables below depend on these differences, so a changed value here means
    // working those rows out again.
    for (
        const char* doc :
        {R"({"tag":"A","week":"202650","heart":2,"fileDate":2612010000,"award":"0","userid":"u1","s":"b"})",
         R"({"tag":"B","week":"202651","heart":5,"fileDate":2612080000,"award":"10","userid":"u2","s":"a"})",
         R"({"tag":"C","week":"202652","heart":5,"fileDate":2612150000,"award":"2","userid":"u1","s":"5"})",
         R"({"tag":"D","week":"202652","heart":0,"award":"1","userid":"u3","s":5})",
         R"({"tag":"E","week":"202653","heart":"7","userid":"u2"})"}) {
      store->insert("page", "obj", doc);
    }
    // Same members elsewhere: other collections and databases never match.
    store->insert("page", "scrap", R"({"tag":"X","userid":"u1"})");
    store->insert("other", "obj", R"({"tag":"Y","userid":"u1"})");
  }

  // Joins the tags in result order. It searches the stored JSON text, so it needs compact output
  // without spaces; the 7 skips the characters of "tag":" and one letter is taken. Every document
  // passed in must have a text tag.
  static std::string tags(const DocumentStore::Result& result) {
    std::string out;
    for (const auto& doc : result.documents) {
      auto at = doc.doc.find("\"tag\":\"");
      out += doc.doc.substr(at + 7, 1);
    }
    return out;
  }

  // Without paging, the record count must equal the number of documents returned.
  std::string findTags(const std::string& query) {
    auto result = store->find("page", "obj", DocumentQuery::parse(query));
    EXPECT_EQ(result.recordCount, static_cast<std::int64_t>(result.documents.size())) << query;
    return tags(result);
  }

  // Counts a whole collection. An empty condition list is refused, so this asks for a member that
  // no document here has: a missing member passes $ne.
  std::int64_t count(const std::string& collection = "obj") {
    return store
        ->find("page", collection,
               DocumentQuery::parse(R"([{"key":"x","value":"-","operator":"$ne"}])"))
        .recordCount;
  }

  // Members are destroyed in reverse order: the store goes before the database it was built on,
  // and the folder goes last.
  TempFolder folder;
  std::unique_ptr<Database> db;
  std::unique_ptr<DocumentStore> store;
};

// The value is pasted in as raw JSON, so the caller chooses its type: "5" gives the number 5,
// while R"("5")" gives the text. The key is not escaped either.
std::string cond(const std::string& key, const std::string& op, const std::string& value) {
  return R"({"key":")" + key + R"(","value":)" + value + R"(,"operator":")" + op + R"("})";
}
// Makes a complete query from one condition, or a bracketed group to use inside a larger one.
std::string one(const std::string& c) {
  return "[" + c + "]";
}
// Puts the operator as an element of its own between the two sides, as in
// [l,{"compoundOpt":"$and"},r]. Either side may itself be a group, which is how the nested rows
// fix what is evaluated first.
std::string both(const std::string& l, const std::string& op, const std::string& r) {
  return "[" + l + R"(,{"compoundOpt":")" + op + R"("},)" + r + "]";
}

TEST_F(DocumentStoreTest, ConditionsFollowTheTypeRules) {
  addGalleryDocuments();
  struct Row {
    std::string query;
    std::string expected;
  };
  // No order is passed, so the expected tags stand in saving order. In the grouped row for u2 or
  // u3, the $or gives B, D and E; then $ne "7" drops only E, since the hearts of B and D are
  // numbers and never equal a text.
  const std::vector<Row> rows = {
      {one(cond("userid", "$eq", R"("u1")")), "AC"},
      {one(cond("userid", "$ne", R"("u1")")), "BDE"},
      // A text value never equals a number member, so $ne passes every picture and $gt none.
      {one(cond("fileDate", "$ne", R"("-1")")), "ABCDE"},
      {one(cond("fileDate", "$gt", R"("-1")")), ""},
      {one(cond("fileDate", "$eq", R"("2612010000")")), ""},
      {one(cond("fileDate", "$lt", R"("9")")), ""},
      {one(cond("heart", "$gt", R"("0")")), "E"},
      {one(cond("award", "$gt", R"("0")")), "BCD"},
      {one(cond("s", "$lt", R"("b")")), "BC"},
      // Byte order: "a" and "b" (0x61, 0x62) sort after "B" (0x42), "5" (0x35) before it.
      {one(cond("s", "$gt", R"("B")")), "AB"},
      {one(cond("s", "$gte", R"("a")")), "AB"},
      {one(cond("nothere", "$ne", R"("x")")), "ABCDE"},
      {one(cond("nothere", "$eq", R"("x")")), ""},
      // Number values compare with number members only.
      {one(cond("heart", "$gte", "5")), "BC"},
      {one(cond("s", "$eq", "5")), "D"},
      // A number $ne passes every document whose member is missing or of another type.
      {one(cond("fileDate", "$ne", "2612010000")), "BCDE"},
      {one(cond("nothere", "$ne", "5")), "ABCDE"},
      {both(cond("nothere", "$ne", "5"), "$and", cond("userid", "$eq", R"("u1")")), "AC"},
      {both(cond("week", "$gt", R"("202651")"), "$and", cond("week", "$lt", R"("202653")")), "CD"},
      {both(cond("week", "$gte", R"("202651")"), "$and", cond("week", "$lt", R"("202653")")),
       "BCD"},
      {both(cond("userid", "$eq", R"("u1")"), "$or", cond("fileDate", "$gt", R"("-1")")), "AC"},
      {both(both(cond("userid", "$eq", R"("u2")"), "$or", cond("userid", "$eq", R"("u3")")), "$and",
            cond("heart", "$ne", R"("7")")),
       "BD"},
      {both(one(cond("tag", "$eq", R"("A")")), "$or",
            both(cond("tag", "$eq", R"("E")"), "$and", cond("heart", "$eq", R"("7")"))),
       "AE"},
  };
  for (const auto& row : rows) EXPECT_EQ(findTags(row.query), row.expected) << row.query;
}

TEST_F(DocumentStoreTest, OrderingAndPaging) {
  addGalleryDocuments();
  // Matches all five documents, as a text value differs from every number and from a missing
  // member.
  auto all = DocumentQuery::parse(one(cond("fileDate", "$ne", R"("-1")")));
  struct Row {
    std::string member;
    bool descending;
    std::int64_t max, offset;
    std::string expected;
  };
  // Missing members sort below numbers, and numbers below texts. So fileDate ascending starts with
  // D and E, which lack it, and s descending runs "b", "a", "5", the number 5, then E without the
  // member.
  const std::vector<Row> rows = {
      {"_$createdAt", true, 9, 0, "EDCBA"},
      {"_$createdAt", false, 9, 0, "ABCDE"},
      {"_$createdAt", true, 2, 0, "ED"},
      {"_$createdAt", true, 2, 2, "CB"},
      {"_$createdAt", true, 2, 4, "A"},
      {"_$createdAt", true, 2, 10, ""},
      // Numbers before texts; the tie of B and C (heart 5) keeps saving order in the
      // direction of the sort.
      {"heart", true, 9, 0, "ECBAD"},
      {"heart", false, 9, 0, "DABCE"},
      {"heart", true, 2, 1, "CB"},
      // A member that is not indexed sorts the same way.
      {"s", true, 9, 0, "ABCDE"},
      {"fileDate", false, 9, 0, "DEABC"},
  };
  for (const auto& row : rows) {
    auto result = store->find("page", "obj", all, DocumentStore::Order{row.member, row.descending},
                              DocumentStore::Paging{row.max, row.offset});
    // The count covers all matches before paging, so it stays 5 even for offset 10, where the page
    // is empty.
    EXPECT_EQ(result.recordCount, 5) << row.member;
    EXPECT_EQ(tags(result), row.expected)
        << row.member << " max " << row.max << " offset " << row.offset;
  }
}

TEST_F(DocumentStoreTest, EqualTimesKeepSavingOrder) {
  auto frozen = std::chrono::system_clock::from_time_t(1798372800);
  DocumentStore sameTime(*db, [frozen] { return frozen; });
  for (const char* doc : {R"({"tag":"A"})", R"({"tag":"B"})", R"({"tag":"C"})"}) {
    sameTime.insert("page", "obj", doc);
  }
  auto query = DocumentQuery::parse(one(cond("tag", "$ne", R"("")")));
  // Each page of one comes from a separate find. If ties were not ordered the same way each time,
  // a document could appear on two pages or on none.
  for (std::int64_t offset = 0; offset < 3; ++offset) {
    auto page = sameTime.find("page", "obj", query, DocumentStore::Order{"_$createdAt", true},
                              DocumentStore::Paging{1, offset});
    EXPECT_EQ(tags(page), std::string(1, "CBA"[offset]));
  }
}

TEST_F(DocumentStoreTest, MalformedQueriesAreRefused) {
  // Most entries are valid JSON and fail on the query rules: an unknown operator ($lte is one,
  // though $gte is accepted), a value that is neither text nor number, a missing value, a key that
  // is not text, is empty or contains a quote, two conditions with no operator between them, or 40
  // nested brackets.
  const std::vector<std::string> bad = {
      "not json",
      "{}",
      "[]",
      one(cond("a", "$regex", R"("x")")),
      one(cond("a", "$lte", R"("x")")),
      one(cond("a", "$eq", "true")),
      one(cond("a", "$eq", "null")),
      one(cond("a", "$eq", "[1]")),
      one(R"({"key":"a","operator":"$eq"})"),
      one(R"({"key":1,"value":"1","operator":"$eq"})"),
      both(cond("a", "$eq", R"("1")"), "$xor", cond("b", "$eq", R"("1")")),
      "[" + cond("a", "$eq", R"("1")") + "," + cond("b", "$eq", R"("1")") + "]",
      one(cond("a\\\"b", "$eq", R"("1")")),
      one(cond("", "$eq", R"("1")")),
      std::string(40, '[') + cond("a", "$eq", R"("1")") + std::string(40, ']'),
  };
  for (const auto& query : bad) {
    try {
      DocumentQuery::parse(query);
      // Reached only when parse returns normally; an exception of another type is not caught below
      // and fails the test too.
      ADD_FAILURE() << "accepted " << query;
    } catch (const ServiceError& error) {
      EXPECT_EQ(error.httpStatus(), 400) << query;
    }
  }
}

TEST_F(DocumentStoreTest, SavedDocumentsKeepTheirMemberOrderAndLoseServiceMembers) {
  auto stored =
      store->insert("page", "obj",
                    R"({ "z": 1, "a": "x", "_id": "forged", "_$createdAt": "1999", "m": [1, 2] })");
  // Spaces go and z stays before a. The _id and _$createdAt sent by the client are dropped, and
  // the answer carries the store's own values after the document's members.
  EXPECT_EQ(stored.doc, R"({"z":1,"a":"x","m":[1,2]})");
  EXPECT_EQ(stored.answerJson(), R"({"z":1,"a":"x","m":[1,2],"_id":{"$oid":")" + stored.oid +
                                     R"("},"_$createdAt":")" + stored.createdAt +
                                     R"(","_$updatedAt":")" + stored.updatedAt + R"("})");
  // rfind with position 0 tests the start of the text: an empty document must not leave a comma
  // before _id.
  EXPECT_EQ(store->insert("page", "obj", "{}").answerJson().rfind(R"({"_id":)", 0), 0u);
}

TEST_F(DocumentStoreTest, BadDocumentsChangeNothing) {
  addGalleryDocuments();
  for (const char* bad : {"[1]", "{", "\"text\"", "", "{\"a\":1} x", "12"}) {
    EXPECT_THROW(store->insert("page", "obj", bad), ServiceError) << bad;
    // Tag A exists, so this takes the replacing path; the old document must survive when the new
    // one is refused.
    EXPECT_THROW(store->saveOrUpdate("page", "obj", "tag", "A", bad), ServiceError) << bad;
  }
  EXPECT_EQ(count(), 5);
  EXPECT_EQ(findTags(one(cond("tag", "$eq", R"("A")"))), "A");
}

TEST_F(DocumentStoreTest, SaveOrUpdateReplacesMatchesOrInserts) {
  auto first =
      store->saveOrUpdate("page", "myplanet", "userid", "dev1", R"({"userid":"dev1","draw":1})");
  ASSERT_EQ(first.size(), 1u);
  auto second =
      store->saveOrUpdate("page", "myplanet", "userid", "dev1", R"({"userid":"dev1","draw":2})");
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(second[0].oid, first[0].oid);
  EXPECT_EQ(second[0].createdAt, first[0].createdAt);
  // Holds because the clock moves on at each read; with a frozen clock the two times would be
  // equal.
  EXPECT_GT(second[0].updatedAt, first[0].updatedAt);
  EXPECT_EQ(second[0].doc, R"({"userid":"dev1","draw":2})");
  EXPECT_EQ(count("myplanet"), 1);

  // A number member with the same digits is not the text value.
  store->insert("page", "myplanet", R"({"userid":7})");
  auto third = store->saveOrUpdate("page", "myplanet", "userid", "7", R"({"userid":"7"})");
  EXPECT_NE(third[0].oid, first[0].oid);
  // The three are dev1, the number 7 and the newly inserted text "7".
  EXPECT_EQ(count("myplanet"), 3);
}

TEST_F(DocumentStoreTest, DeleteRemovesOnlyTextMatches) {
  store->insert("page", "obj", R"({"filename":"f.png"})");
  store->insert("page", "obj", R"({"filename":"f.png","n":2})");
  store->insert("page", "obj", R"({"filename":"g.png"})");
  store->insert("page", "obj", R"({"filename":5})");
  EXPECT_EQ(store->deleteByKeyValue("page", "obj", "filename", "f.png"), 2);
  EXPECT_EQ(store->deleteByKeyValue("page", "obj", "filename", "5"), 0);
  EXPECT_EQ(store->deleteByKeyValue("page", "obj", "filename", "f.png"), 0);
  // Left are g.png and the document whose filename is the number 5, which the text "5" did not
  // match.
  EXPECT_EQ(count(), 2);
}

TEST_F(DocumentStoreTest, AnInterruptedWriteLeavesNothingBehind) {
  store->insert("page", "obj", R"({"tag":"kept"})");
  db.reset();
  store.reset();
  // A child process writes inside an open transaction and dies before the commit.
  pid_t child = fork();
  if (child == 0) {
    Database crashing((folder.path() / "cloud.db").string());
    DocumentStore writer(crashing, steppingClock());
    Database::Transaction transaction(crashing);
    for (int i = 0; i < 50; ++i) writer.insert("page", "obj", R"({"tag":"lost"})");
    // Ends the process without running destructors, so the transaction object gets no chance to
    // commit or roll back.
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  // Opens the same file again, so the checks below see what is really on disk.
  SetUp();
  EXPECT_EQ(count(), 1);
  EXPECT_EQ(findTags(one(cond("tag", "$eq", R"("lost")"))), "");
}

}  // namespace
