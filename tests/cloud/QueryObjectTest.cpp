// Argument checks, CloudException texts, CloudObject documents and search conditions.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cloud/ArgumentChecks.h"
#include "cloud/CloudException.h"
#include "cloud/CloudObject.h"
#include "cloud/Query.h"
#include "cloud/QueryBuilder.h"

namespace {

// Runs `call` and returns the reason text of the CloudException* it raised ("" if none).
template <typename Call>
std::string raisedReason(Call call) {
  try {
    call();
  } catch (CloudException* error) {
    // The exception is thrown as a pointer, so whoever catches it must delete it. The returned
    // string is built before this owner goes out of scope, so the text is copied while the
    // exception still exists.
    std::unique_ptr<CloudException> owned(error);
    // Argument checks raise before any transfer has happened, so both codes must be 0.
    EXPECT_EQ(error->getHttpErrorCode(), 0);
    EXPECT_EQ(error->getAppErrorCode(), 0);
    return error->what();
  }
  return "";
}

// The reason is pasted in without escaping, so this helper only fits texts without quotes or
// backslashes.
std::string reasonJson(const std::string& reason) {
  return "{\"reason\":\"" + reason + "\",\"httpErrorCode\":0,\"appErrorCode\":0}";
}

struct CheckRow {
  const char* text;
  std::string expected;  // empty: passes
};

TEST(ArgumentChecks, NullAndBlankTextsAreRefusedOtherWhiteSpacePasses) {
  // A text is blank when nothing is left after its spaces are removed. Tabs and line breaks are
  // not removed, so "\t" passes. The space at the end of each reason is part of the expected text.
  const std::vector<CheckRow> rows = {
      {nullptr, reasonJson("Key: parameter can not be null ")},
      {"", reasonJson("Key: parameter can not be blank ")},
      {"  ", reasonJson("Key: parameter can not be blank ")},
      {"\t", ""},
      {"\n", ""},
      {" a b ", ""},
  };
  // Calling what() prints the exception to stdout, so the output is captured and dropped to keep
  // the test log readable.
  testing::internal::CaptureStdout();
  for (const CheckRow& row : rows) {
    EXPECT_EQ(raisedReason([&] { checkNotNullOrBlank(row.text, "Key"); }), row.expected)
        << (row.text ? row.text : "(null)");
  }
  testing::internal::GetCapturedStdout();
  // Inner spaces are removed as well as outer ones, while the tab stays.
  EXPECT_EQ(trimSpaces(" a\tb c "), "a\tbc");
}

TEST(ArgumentChecks, MissingObjectsAndCallbacks) {
  testing::internal::CaptureStdout();
  EXPECT_EQ(raisedReason([] {
              checkObjectNotNull(static_cast<const CloudObject*>(nullptr), "CloudObject");
            }),
            reasonJson("CloudObject: parameter can not be null "));
  EXPECT_EQ(raisedReason([] { checkObjectNotNull(static_cast<const Query*>(nullptr), "Query"); }),
            reasonJson("Query: parameter can not be null "));
  // The braces make an empty callback, which is refused with the same words as a null pointer.
  EXPECT_EQ(raisedReason([] { checkCallbackSet({}, "Callback"); }),
            reasonJson("Callback: parameter can not be null "));
  EXPECT_EQ(raisedReason([] { checkCallbackSet([](void*) {}, "Callback"); }), "");
  testing::internal::GetCapturedStdout();
}

TEST(CloudExceptionTest, WhatIsStableJsonAndEchoedToStdout) {
  CloudException error("Say \"hi\"", 404, 2601);
  testing::internal::CaptureStdout();
  const std::string first = error.what();
  const std::string second = error.what();
  const std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_EQ(first, "{\"reason\":\"Say \\\"hi\\\"\",\"httpErrorCode\":404,\"appErrorCode\":2601}");
  EXPECT_EQ(first, second);
  // Each call of what() prints again, so two calls leave two echoes, each with a line break before
  // and after it. The returned text itself has neither.
  EXPECT_EQ(printed, "\nCloudException : " + first + "\n\nCloudException : " + first + "\n");
}

TEST(CloudObjectTest, MembersKeepCallOrderAndRepeatedKeysAppend) {
  CloudObject empty;
  EXPECT_EQ(empty.toString(), "{}");

  CloudObject doc;
  doc.setObject("heart", 1);
  doc.setObject("filename", "a\"b.png");
  // Setting a key again adds a second member instead of replacing the first, so "heart" appears as
  // 1 and later as 2. Storage in a map would lose both the repeat and the order.
  doc.setObject("heart", 2);
  doc.setObject("nation", -7);
  EXPECT_EQ(doc.toString(), "{\"heart\":1,\"filename\":\"a\\\"b.png\",\"heart\":2,\"nation\":-7}");
}

TEST(CloudObjectTest, SixtyFourBitIntegersKeepEveryDigit) {
  // yyMMddHHmm of 27 Dec 2026 11:22 overflows a 32-bit int.
  CloudObject doc;
  doc.setObject("fileDate", static_cast<std::int64_t>(2612271122));
  // A double cannot hold this number and would round it to 9007199254740992, so the check passes
  // only if the value stays an integer all the way.
  doc.setObject("big", static_cast<std::int64_t>(9007199254740993));  // 2^53 + 1
  // The lowest value has no positive counterpart in 64 bits, so code that writes a minus sign and
  // then negates the number would overflow.
  doc.setObject("min", INT64_MIN);
  EXPECT_EQ(doc.toString(),
            "{\"fileDate\":2612271122,\"big\":9007199254740993,\"min\":-9223372036854775808}");
}

TEST(QueryBuilderTest, SimpleConditionIsWrappedInArrayWithStringValue) {
  std::unique_ptr<Query> query(QueryBuilder::BuildQuery("fileDate", "-1", "$ne"));
  // The value stays a quoted text even though it looks like a number.
  EXPECT_EQ(query->getString(), "[{\"key\":\"fileDate\",\"value\":\"-1\",\"operator\":\"$ne\"}]");
  // A simple condition is held as an object, and the brackets around it are added by getString().
  EXPECT_NE(query->getJsonObject(), nullptr);
  EXPECT_EQ(query->getJsonArray(), nullptr);
}

TEST(QueryBuilderTest, BlankOrMissingArgumentsRaiseInCheckOrder) {
  std::unique_ptr<Query> part(QueryBuilder::BuildQuery("a", "b", "$eq"));
  testing::internal::CaptureStdout();
  // All three arguments are blank, so the reason shows which is checked first: the key, then the
  // value, then the operator. The delete frees the query in case nothing is raised.
  EXPECT_EQ(raisedReason([] { delete QueryBuilder::BuildQuery(" ", " ", " "); }),
            reasonJson("Key: parameter can not be blank "));
  EXPECT_EQ(raisedReason([] { delete QueryBuilder::BuildQuery("k", "  ", "$eq"); }),
            reasonJson("value: parameter can not be blank "));
  EXPECT_EQ(raisedReason([] { delete QueryBuilder::BuildQuery("k", "v", nullptr); }),
            reasonJson("Operator: parameter can not be null "));
  // The left part is null too, yet the operator is reported, so the operator is checked before the
  // parts.
  EXPECT_EQ(raisedReason([&] { delete QueryBuilder::CompoundOperator(nullptr, " ", part.get()); }),
            reasonJson("Operator: parameter can not be blank "));
  EXPECT_EQ(
      raisedReason([&] { delete QueryBuilder::CompoundOperator(part.get(), "$and", nullptr); }),
      reasonJson("Query: parameter can not be null "));
  testing::internal::GetCapturedStdout();
}

TEST(QueryBuilderTest, CompoundNestsPartsAndOwnsItsOwnTree) {
  Query* vote = QueryBuilder::BuildQuery("voteid", "D", "$eq");
  Query* file = QueryBuilder::BuildQuery("filename", "F", "$eq");
  Query* pair = QueryBuilder::CompoundOperator(vote, "$and", file);
  const std::string pairText =
      "[{\"key\":\"voteid\",\"value\":\"D\",\"operator\":\"$eq\"},{\"compoundOpt\":\"$and\"},"
      "{\"key\":\"filename\",\"value\":\"F\",\"operator\":\"$eq\"}]";
  EXPECT_EQ(pair->getString(), pairText);

  // A part may be reused and parts may go before the compounds built from them; under
  // AddressSanitizer a shared node would show up here as a double free or a use after free.
  Query* again = QueryBuilder::CompoundOperator(pair, "$or", vote);
  // The vote part has gone into both compounds and the file part into one. Deleting them now must
  // leave the text of the pair unchanged.
  delete vote;
  delete file;
  EXPECT_EQ(pair->getString(), pairText);
  // The pair stays an array of its own inside the outer one, which keeps the grouping: the pair as
  // a whole, or the vote.
  EXPECT_EQ(again->getString(), "[" + pairText + ",{\"compoundOpt\":\"$or\"}," +
                                    "{\"key\":\"voteid\",\"value\":\"D\",\"operator\":\"$eq\"}]");
  delete pair;
  // The file condition reached this compound only through the pair, so finding it after the pair
  // is deleted shows that the whole tree was copied, not just its top level.
  EXPECT_NE(again->getString().find("filename"), std::string::npos);
  delete again;
}

}  // namespace
