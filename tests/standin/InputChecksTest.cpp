// The checks on outside input that keep every answer readable: UTF-8, JSON depth and escapes,
// the multipart form reader, the limits of one answer and the removal of crashed uploads.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "standin/Database.h"
#include "standin/DocumentStore.h"
#include "standin/FileStore.h"
#include "standin/MultipartForm.h"
#include "standin/ServiceError.h"
#include "standin/TextChecks.h"

namespace {

using namespace standin;

// Builds depth objects inside one another: depth - 1 openings, an innermost {}, then depth - 1
// closing braces. nested(3) is {"a":{"a":{}}}. The depth must be at least 1, since depth - 1
// becomes an unsigned length.
std::string nested(int depth) {
  std::string text;
  for (int i = 1; i < depth; ++i) text += "{\"a\":";
  text += "{}";
  text += std::string(static_cast<std::size_t>(depth - 1), '}');
  return text;
}

TEST(TextChecks, Utf8) {
  const std::vector<std::pair<std::string, bool>> rows = {
      {"plain", true},
      {"Zo\xc3\xab \xe2\x82\xac \xf0\x9f\x98\x80", true},  // 2, 3 and 4 byte forms
      {"\xf4\x8f\xbf\xbf", true},                          // U+10FFFF
      {"\x80", false},                                     // a lone continuation byte
      {"\xc3", false},                                     // cut short
      {"\xc0\xaf", false},                                 // overlong "/"
      {"\xe0\x80\xaf", false},                             // overlong in three bytes
      {"\xf0\x80\x80\xaf", false},                         // overlong in four bytes
      {"\xed\xa0\x80", false},                             // a surrogate
      {"\xf4\x90\x80\x80", false},                         // past U+10FFFF
      {"\xff", false},
  };
  for (const auto& [text, valid] : rows) EXPECT_EQ(textcheck::isValidUtf8(text), valid) << text;
}

// The fault canonicalMembers finds in a JSON text read with a depth limit.
textcheck::JsonFault faultOf(const std::string& json, int maxDepth) {
  std::string out;
  return textcheck::canonicalMembers(json, maxDepth, out);
}

TEST(TextChecks, DepthCountsBracketsOutsideStrings) {
  using textcheck::JsonFault;
  EXPECT_EQ(faultOf(nested(512), 512), JsonFault::kNone);
  EXPECT_EQ(faultOf(nested(513), 512), JsonFault::kTooDeep);
  EXPECT_EQ(faultOf(R"({"a":"[[[[{{{{\"[["})", 1), JsonFault::kNone);
  EXPECT_EQ(faultOf(R"({"a":[[]]})", 2), JsonFault::kTooDeep);
  EXPECT_EQ(faultOf(R"([{},{},{}])", 2), JsonFault::kNone);
}

TEST(TextChecks, EscapesMustNameCharacters) {
  const std::vector<std::pair<std::string, bool>> rows = {
      {R"({"a":"\u00e9\n\\u","b":"\ud83d\ude00"})", true},
      {R"({"a":"\\ud800"})", true},  // an escaped backslash, then text
      {R"({"a":"\ud800"})", false},
      {R"({"a":"\ud800x"})", false},
      {R"({"a":"\ud800\u0041"})", false},
      {R"({"a":"\udc00"})", false},
      {R"({"\udfff":1})", false},
  };
  for (const auto& [json, valid] : rows) {
    EXPECT_EQ(faultOf(json, 3),
              valid ? textcheck::JsonFault::kNone : textcheck::JsonFault::kNotACharacter)
        << json;
  }
}

TEST(TextChecks, MemberNamesAreSpeltOneWayAndNeverRepeated) {
  using textcheck::JsonFault;
  struct Row {
    std::string json;
    JsonFault fault;
    std::string canonical;  // when there is no fault
  };
  const std::vector<Row> rows = {
      {R"( { "a" : [1, -0.5e+3, true, null, "x\u0000y"] } )", JsonFault::kNulCharacter, ""},
      {R"({"a":[1,-0.5e+3,true,false,null,"\u00e9\n"],"b":{}})", JsonFault::kNone,
       R"({"a":[1,-0.5e+3,true,false,null,"\u00e9\n"],"b":{}})"},
      {" {\"a\" :\t[ 1 ,{ } ]\r\n} ", JsonFault::kNone, R"({"a":[1,{}]})"},
      // Names are decoded and written with only quotes, backslashes and control bytes escaped.
      {R"({"\u005fid":{"$oid":"x"}})", JsonFault::kNone, R"({"_id":{"$oid":"x"}})"},
      {R"({"\u00e9\/\"\\\t\ud83d\ude00":1})", JsonFault::kNone,
       "{\"\xc3\xa9/\\\"\\\\\\t\xf0\x9f\x98\x80\":1}"},
      // The same name twice in one object, however it is spelt, and at any depth.
      {R"({"_id":1,"_id":{"$oid":"fake"},"k":"v"})", JsonFault::kRepeatedMember, ""},
      {R"({"_id":1,"\u005fid":2})", JsonFault::kRepeatedMember, ""},
      {R"({"a":[{"b":1,"c":2,"b":3}]})", JsonFault::kRepeatedMember, ""},
      {R"({"a":{"b":1},"c":{"b":1}})", JsonFault::kNone, R"({"a":{"b":1},"c":{"b":1}})"},
      // NUL, escaped in a name or a value; raw, it is no JSON at all.
      {R"({"a\u0000":1})", JsonFault::kNulCharacter, ""},
      {std::string("{\"a\":\"x\0\"}", 10), JsonFault::kNotJson, ""},
      {R"({"a":"\ud800"})", JsonFault::kNotACharacter, ""},
      {R"({"\udc00":1})", JsonFault::kNotACharacter, ""},
      {"[[[[1]]]]", JsonFault::kTooDeep, ""},
      {"[[[1]]]", JsonFault::kNone, "[[[1]]]"},
      {R"({"a":01})", JsonFault::kNotJson, ""},
      {R"({"a":1,})", JsonFault::kNotJson, ""},
      {R"({"a":"\x"})", JsonFault::kNotJson, ""},
      {R"({"a":1} x)", JsonFault::kNotJson, ""},
      {R"({"a":tru})", JsonFault::kNotJson, ""},
      {R"({"a":-})", JsonFault::kNotJson, ""},
      {R"({"a":1.e3})", JsonFault::kNotJson, ""},
      {"", JsonFault::kNotJson, ""},
  };
  for (const auto& row : rows) {
    std::string out;
    EXPECT_EQ(textcheck::canonicalMembers(row.json, 3, out), row.fault) << row.json;
    if (row.fault == JsonFault::kNone) {
      EXPECT_EQ(out, row.canonical) << row.json;
    }
  }
}

TEST(MultipartFormTest, ReadsFieldsByteForByte) {
  // The explicit length of 15 keeps the zero byte and the "end" after it, which a plain literal
  // would lose. The "\r\n--x" inside looks like a delimiter but does not carry the boundary, so it
  // must stay in the field.
  const std::string bytes("\x89PNG\r\n--x\r\n\0end", 15);
  // The body also carries text before the first boundary, a header name in lower case, an unquoted
  // field name and a second "name" part.
  const std::string body =
      "preamble\r\n--b0undary\r\n"
      "Content-Disposition: form-data; name=\"uploadFile\"; "
      "filename=\"t.png\"\r\nContent-Type: application/octet-stream\r\n\r\n" +
      bytes +
      "\r\n--b0undary\r\ncontent-disposition: form-data; name=name\r\n\r\n"
      "t.png\r\n--b0undary\r\nContent-Disposition: form-data; "
      "name=\"name\"\r\n\r\nsecond\r\n--b0undary--\r\n";
  auto form = MultipartForm::parse("multipart/form-data; boundary=\"b0undary\"", body);
  ASSERT_TRUE(form);
  ASSERT_TRUE(form->field("uploadFile"));
  EXPECT_EQ(*form->field("uploadFile"), bytes);
  EXPECT_EQ(*form->field("name"), "t.png");  // the first part of a name counts
  // A field that is not in the form gives a null pointer, so test the result before reading
  // through it.
  EXPECT_EQ(form->field("type"), nullptr);

  // Each row breaks one thing: the media type, the missing boundary parameter, a boundary that the
  // body never uses, a part without a blank line after its headers, and a part that no boundary
  // closes.
  for (const auto& [type, text] : std::vector<std::pair<std::string, std::string>>{
           {"application/json", body},
           {"multipart/form-data", body},
           {"multipart/form-data; boundary=other", body},
           {"multipart/form-data; boundary=b0undary", "--b0undary\r\nno blank line"},
           {"multipart/form-data; boundary=b0undary",
            "--b0undary\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\nunclosed"},
       }) {
    EXPECT_FALSE(MultipartForm::parse(type, text)) << type << " / " << text;
  }
}

class LimitedStoreTest : public ::testing::Test {
 protected:
  // The order of these members matters: each is built from the one above it, and they are
  // destroyed in reverse, so the store goes before its database and the folder goes last.
  TempFolder folder;
  Database db{(folder.path() / "cloud.db").string()};
  // At most 3 documents and 100 bytes in one answer. A document from insert() with no filler is 22
  // bytes long, so three of them (66) meet the count limit before the byte limit.
  DocumentStore store{db, systemWallClock(), DocumentStore::Limits{3, 100}};

  // Stores documents that all match k = v and differ in n, which runs from 0 to count - 1. The
  // filler goes into the JSON as it is, so it must not need escaping.
  void insert(int count, const std::string& filler) {
    for (int i = 0; i < count; ++i) {
      store.insert("page", "obj",
                   R"({"k":"v","n":)" + std::to_string(i) + R"(,"f":")" + filler + R"("})");
    }
  }
};

TEST_F(LimitedStoreTest, AnswersHoldAtMostTheLimitsButCountEveryMatch) {
  insert(5, "");
  const DocumentQuery all = DocumentQuery::equals("k", "v");
  auto unpaged = store.find("page", "obj", all);
  EXPECT_EQ(unpaged.recordCount, 5);
  EXPECT_EQ(unpaged.documents.size(), 3u);
  // The order is descending and one match is skipped: 4 is passed over and the answer starts at 3.
  // The largest possible page size is cut to the limit of 3, and adding the skipped 1 to it would
  // overflow.
  auto paged = store.find("page", "obj", all, DocumentStore::Order{"n", true},
                          DocumentStore::Paging{std::numeric_limits<std::int64_t>::max(), 1});
  EXPECT_EQ(paged.recordCount, 5);
  ASSERT_EQ(paged.documents.size(), 3u);
  EXPECT_NE(paged.documents[0].doc.find("\"n\":3"), std::string::npos);
}

TEST_F(LimitedStoreTest, BytesBoundTheAnswerPastItsFirstDocument) {
  // With 60 bytes of filler a document is 82 bytes long, so one is under the limit of 100 and two
  // (164) are over it.
  insert(3, std::string(60, 'x'));  // each document alone fits, two do not
  auto result = store.find("page", "obj", DocumentQuery::equals("k", "v"));
  EXPECT_EQ(result.recordCount, 3);
  EXPECT_EQ(result.documents.size(), 1u);
  // Here even the first document is longer than the 10 bytes allowed. It is still returned, so a
  // match never turns into an empty answer because of its size.
  DocumentStore big(db, systemWallClock(), DocumentStore::Limits{3, 10});
  EXPECT_EQ(big.find("page", "obj", DocumentQuery::equals("k", "v")).documents.size(), 1u);
}

TEST_F(LimitedStoreTest, SaveOrUpdateReplacesEveryMatchWhateverTheAnswerHolds) {
  insert(5, "");
  auto answered = store.saveOrUpdate("page", "obj", "k", "v", R"({"k":"v","new":1})");
  EXPECT_EQ(answered.size(), 3u);
  // A second store on the same database with the default limits can see all five documents, which
  // the fixture's store would cut to three.
  DocumentStore unlimited(db, systemWallClock());
  auto all = unlimited.find("page", "obj", DocumentQuery::equals("k", "v"));
  ASSERT_EQ(all.documents.size(), 5u);
  for (const auto& doc : all.documents) EXPECT_EQ(doc.doc, R"({"k":"v","new":1})");
  // The first document answered must be the same stored one that a plain find gives first, with
  // its id and creation time.
  EXPECT_EQ(answered[0].oid, all.documents[0].oid);
  EXPECT_EQ(answered[0].createdAt, all.documents[0].createdAt);
}

TEST_F(LimitedStoreTest, DocumentsEveryReaderTakesAreTheOnlyOnesStored) {
  const std::vector<std::pair<std::string, bool>> rows = {
      {nested(DocumentStore::kMaxDepth), true},
      {nested(DocumentStore::kMaxDepth + 1), false},
      {nested(1001), false},
      {"{\"a\":\"\xc3\"}", false},
      {R"({"a":"\ud800"})", false},
      {R"({"a":"\ud83d\ude00"})", true},
      // A member named twice, at the top or deeper; NUL in a value or a name.
      {R"({"_id":1,"_id":{"$oid":"fake"},"k":"v"})", false},
      {R"({"k":"v","k":"w"})", false},
      {R"({"k":{"a":[{"x":1,"x":1}]}})", false},
      {R"({"k":"a\u0000b"})", false},
      {R"({"k\u0000":"a"})", false},
  };
  for (const auto& [doc, stored] : rows) {
    if (stored) {
      EXPECT_NO_THROW(store.insert("page", "deep", doc)) << doc.substr(0, 40);
    } else {
      EXPECT_THROW(store.insert("page", "deep", doc), ServiceError) << doc.substr(0, 40);
      EXPECT_THROW(store.saveOrUpdate("page", "deep", "a", "b", doc), ServiceError);
    }
  }
}

// A reserved name spelt with an escape is still the reserved name: the service's own "_id" is
// the only one in the answer, and members spelt with escapes are found by their plain names.
TEST_F(LimitedStoreTest, EscapedNamesAreTheNamesTheyDecodeTo) {
  auto stored = store.insert("page", "esc",
                             R"({"\u005fid":{"$oid":"fake"},"\u0075serid":"u1",)"
                             R"("t\u0061g":"x","_\u0024createdAt":"1999"})");
  EXPECT_EQ(stored.doc, R"({"userid":"u1","tag":"x"})");
  const std::string answer = stored.answerJson();
  EXPECT_EQ(answer.find("fake"), std::string::npos) << answer;
  EXPECT_EQ(answer.find("1999"), std::string::npos) << answer;
  EXPECT_EQ(store.find("page", "esc", DocumentQuery::equals("userid", "u1")).recordCount, 1);
  EXPECT_EQ(store.find("page", "esc", DocumentQuery::equals("tag", "x")).recordCount, 1);
}

// NUL is refused in every query value, so a search never asks SQLite for a text it would cut.
TEST_F(LimitedStoreTest, QueriesRefuseNulInTheirValues) {
  store.insert("page", "nul", R"({"k":"a"})");
  EXPECT_THROW(DocumentQuery::parse(R"([{"key":"k","value":"a\u0000b","operator":"$eq"}])"),
               ServiceError);
  EXPECT_THROW(DocumentQuery::parse(R"([{"key":"k","value":"a\u0000","operator":"$ne"}])"),
               ServiceError);
  EXPECT_THROW(DocumentQuery::equals("k", std::string("a\0b", 3)), ServiceError);
  EXPECT_THROW(store.deleteByKeyValue("page", "nul", "k", std::string("a\0", 2)), ServiceError);
  EXPECT_THROW(store.saveOrUpdate("page", "nul", "k", std::string("a\0", 2), R"({"k":"b"})"),
               ServiceError);
  EXPECT_THROW(DocumentQuery::parse(R"([{"key":"k","key":"j","value":"a","operator":"$eq"}])"),
               ServiceError);
  // A raw NUL ends no query: what follows it is not left unread.
  const std::string cut = R"([{"key":"k","value":"a","operator":"$eq"}])";
  EXPECT_THROW(DocumentQuery::parse(cut + std::string("\0junk", 5)), ServiceError);
  EXPECT_EQ(store.find("page", "nul", DocumentQuery::equals("k", "a")).recordCount, 1);
}

TEST(FileStoreLeftovers, CrashedUploadsGoAtTheNextStartAndStoredFilesStay) {
  TempFolder folder;
  Database db((folder.path() / "cloud.db").string());
  auto files = folder.path() / "files";
  {
    FileStore store(db, files, systemWallClock());
    // This name begins like the leftover below but was stored properly, so a clean-up that went by
    // the prefix alone would delete it and fail the test.
    store.upload(".upload-kept.png", "IMAGE", "file", "kept");
  }
  // Written straight into the folder, past the store, and only after the first store is gone. The
  // temporary stream closes the file at the end of this statement, before the second store starts.
  std::ofstream(files / ".upload-0123abcd") << "half an upload";
  {
    FileStore store(db, files, systemWallClock());
    EXPECT_FALSE(std::filesystem::exists(files / ".upload-0123abcd"));
    EXPECT_TRUE(store.pathOf(".upload-kept.png"));
    EXPECT_TRUE(std::filesystem::exists(files / ".upload-kept.png"));
  }
  // The byte c3 opens a two-byte character and the dot cannot continue it, so the name is not
  // valid UTF-8.
  EXPECT_FALSE(FileStore::validName("bad\xc3.png"));
}

}  // namespace
