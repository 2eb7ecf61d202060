// libFuzzer entry for the query reader: the bytes are a jsonQuery. An accepted query runs on a
// fixed collection; its answer is JSON that cJSON reads, and it matches exactly the documents
// that the matching rules select when applied to the documents as a client reads them: a
// text value compares only with text members by byte order, a number only with numbers, and
// against anything else $eq $gt $gte $lt never match and $ne always does.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "standin/Answers.h"
#include "standin/Database.h"
#include "standin/DocumentQuery.h"
#include "standin/DocumentStore.h"
#include "standin/ServiceError.h"

using standin::fuzz::check;

namespace {

// The gallery documents of the store tests, and a few of other member types.
const char* const kDocuments[] = {
    R"({"tag":"A","week":"202650","heart":2,"fileDate":2612010000,"award":"0","userid":"u1","s":"b"})",
    R"({"tag":"B","week":"202651","heart":5,"fileDate":2612080000,"award":"10","userid":"u2","s":"a"})",
    R"({"tag":"C","week":"202652","heart":5,"fileDate":2612150000,"award":"2","userid":"u1","s":"5"})",
    R"({"tag":"D","week":"202652","heart":0,"award":"1","userid":"u3","s":5})",
    R"({"tag":"E","week":"202653","heart":"7","userid":"u2"})",
    R"({"tag":"F","heart":true,"s":null,"n":-2.5,"deep":{"tag":"X"},"list":[1,"a"]})",
    R"({"tag":"G","s":"\u00e9t\u00e9","n":0.125,"a.b":"dot","heart":-0})",
    R"({"tag":"","s":"","n":1e3,"userid":"u1 "})",
};

bool matches(const cJSON* node, const cJSON* doc);

bool condition(const cJSON* node, const cJSON* doc) {
  const cJSON* key = cJSON_GetObjectItemCaseSensitive(node, "key");
  const cJSON* value = cJSON_GetObjectItemCaseSensitive(node, "value");
  const std::string op = cJSON_GetObjectItemCaseSensitive(node, "operator")->valuestring;
  const cJSON* member = cJSON_GetObjectItemCaseSensitive(doc, key->valuestring);
  bool typed = false;
  int order = 0;
  if (cJSON_IsString(value)) {
    typed = cJSON_IsString(member);
    if (typed) {
      const int c = std::strcmp(member->valuestring, value->valuestring);
      order = (c > 0) - (c < 0);
    }
  } else {
    typed = cJSON_IsNumber(member);
    if (typed)
      order =
          (member->valuedouble > value->valuedouble) - (member->valuedouble < value->valuedouble);
  }
  if (op == "$ne") return !(typed && order == 0);
  if (!typed) return false;
  if (op == "$eq") return order == 0;
  if (op == "$gt") return order > 0;
  if (op == "$gte") return order >= 0;
  return order < 0;  // $lt
}

bool matches(const cJSON* node, const cJSON* doc) {
  if (cJSON_IsObject(node)) return condition(node, doc);
  if (cJSON_GetArraySize(node) == 1) return matches(cJSON_GetArrayItem(node, 0), doc);
  const bool left = matches(cJSON_GetArrayItem(node, 0), doc);
  const bool right = matches(cJSON_GetArrayItem(node, 2), doc);
  const cJSON* compound =
      cJSON_GetObjectItemCaseSensitive(cJSON_GetArrayItem(node, 1), "compoundOpt");
  return std::strcmp(compound->valuestring, "$and") == 0 ? left && right : left || right;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static standin::Database db(":memory:");
  static standin::DocumentStore store(db, standin::systemWallClock());
  static const std::vector<standin::StoredDocument> stored = [] {
    std::vector<standin::StoredDocument> documents;
    for (const char* doc : kDocuments) documents.push_back(store.insert("page", "obj", doc));
    return documents;
  }();
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::optional<standin::DocumentQuery> query;
  try {
    query = standin::DocumentQuery::parse(text);
  } catch (const standin::ServiceError& error) {
    check(error.httpStatus() == 400, "a refused query is not a 400", text);
    return 0;
  }
  const auto result = store.find("page", "obj", *query);
  std::vector<std::string> answered;
  std::set<std::string> found;
  for (const auto& doc : result.documents) {
    answered.push_back(doc.answerJson());
    found.insert(doc.oid);
  }
  standin::fuzz::readAsClient(
      standin::answers::storage("page", "obj", result.recordCount, answered));
  check(result.recordCount == static_cast<std::int64_t>(found.size()),
        "the count differs from the matches", text);

  // The rules applied to the documents as the client reads them.
  const char* end = nullptr;
  standin::fuzz::Json parsed(cJSON_ParseWithLengthOpts(text.data(), text.size(), &end, 0),
                             &cJSON_Delete);
  if (!parsed) return 0;  // jsoncpp takes a few texts that cJSON does not; the client sends neither
  std::set<std::string> expected;
  for (const auto& doc : stored) {
    auto json = standin::fuzz::readAsClient(doc.answerJson());
    if (matches(parsed.get(), json.get())) expected.insert(doc.oid);
  }
  check(found == expected, "the query matches other documents than its rules select", text);
  return 0;
}
