// libFuzzer entry for the document reader: the bytes are a jsonDoc as a client sends it. An
// accepted document comes back as JSON that cJSON reads, naming no member twice in any object,
// with the service's own "_id" and times as the ones a client finds first, and it is found
// by each of its own top-level texts.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include "FuzzCheck.h"
#include "standin/Answers.h"
#include "standin/Database.h"
#include "standin/DocumentStore.h"
#include "standin/ServiceError.h"

using standin::fuzz::check;

namespace {

// True when no object in the tree names a member twice.
bool namesOnce(const cJSON* node) {
  std::set<std::string> names;
  for (const cJSON* child = node->child; child; child = child->next) {
    if (cJSON_IsObject(node) && !names.insert(child->string ? child->string : "").second) {
      return false;
    }
    if (!namesOnce(child)) return false;
  }
  return true;
}

std::string textOf(const cJSON* object, const char* name) {
  const cJSON* item = cJSON_GetObjectItemCaseSensitive(object, name);
  return cJSON_IsString(item) ? item->valuestring : std::string("(none)");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static standin::Database db(":memory:");
  static standin::DocumentStore store(db, standin::systemWallClock());
  const std::string doc(reinterpret_cast<const char*>(data), size);
  standin::StoredDocument stored;
  try {
    stored = store.insert("page", "obj", doc);
  } catch (const standin::ServiceError& error) {
    check(error.httpStatus() == 400, "a refused document is not a 400", doc);
    return 0;
  }
  const std::string answer = standin::answers::storage("page", "obj", 1, {stored.answerJson()});
  auto json = standin::fuzz::readAsClient(answer);
  const cJSON* list = cJSON_GetObjectItemCaseSensitive(
      cJSON_GetObjectItemCaseSensitive(
          cJSON_GetObjectItemCaseSensitive(cJSON_GetObjectItemCaseSensitive(json.get(), "cloud"),
                                           "response"),
          "storage"),
      "jsonDoc");
  const cJSON* answered = cJSON_GetArrayItem(list, 0);
  check(cJSON_IsObject(answered), "the answer holds no document", answer);
  check(namesOnce(answered), "the answered document names a member twice", answer);
  check(textOf(cJSON_GetObjectItemCaseSensitive(answered, "_id"), "$oid") == stored.oid,
        "the first _id is not the service's own", answer);
  check(textOf(answered, "_$createdAt") == stored.createdAt, "the first _$createdAt is forged",
        answer);
  for (const cJSON* member = answered->child; member; member = member->next) {
    if (!cJSON_IsString(member)) continue;
    const std::string name = member->string;
    if (name == "_$createdAt" || name == "_$updatedAt") continue;
    std::optional<standin::DocumentQuery> query;
    try {
      query = standin::DocumentQuery::equals(name, member->valuestring);
    } catch (const standin::ServiceError&) {
      continue;  // a name no query can address
    }
    bool found = false;
    for (const auto& match : store.find("page", "obj", *query).documents) {
      found = found || match.oid == stored.oid;
    }
    check(found, "the document is not found by one of its own texts", answer);
  }
  db.exec("DELETE FROM documents;");
  return 0;
}
