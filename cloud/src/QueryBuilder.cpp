/*
 * Builds the condition trees that a Query owns: one key/value/operator object, or two existing
 * queries joined around an operator. Each call returns a new Query that belongs to the caller.
 */
#include "cloud/QueryBuilder.h"

#include <cjson/cJSON.h>

#include "cloud/ArgumentChecks.h"
#include "cloud/Query.h"

Query* QueryBuilder::BuildQuery(const char* key, const char* value, const char* op) {
  checkNotNullOrBlank(key, "Key");
  checkNotNullOrBlank(value, "value");
  checkNotNullOrBlank(op, "Operator");
  cJSON* object = cJSON_CreateObject();
  cJSON_AddStringToObject(object, "key", key);
  cJSON_AddStringToObject(object, "value", value);
  cJSON_AddStringToObject(object, "operator", op);
  return new Query(object);
}

namespace {

// A copy of the part's tree, so the compound and the part each own what they delete.
cJSON* copyOf(const Query* part) {
  const cJSON* node = part->getJsonObject() ? part->getJsonObject() : part->getJsonArray();
  return cJSON_Duplicate(node, true);
}

}  // namespace

// Gives [left, {"compoundOpt": op}, right]. A part that is itself a compound goes in as a nested
// array, so joining [a, AND, b] with c by OR gives [[a, AND, b], OR, c] and the grouping is kept.
Query* QueryBuilder::CompoundOperator(const Query* left, const char* op, const Query* right) {
  checkNotNullOrBlank(op, "Operator");
  checkObjectNotNull(left, "Query");
  checkObjectNotNull(right, "Query");
  cJSON* array = cJSON_CreateArray();
  cJSON_AddItemToArray(array, copyOf(left));
  cJSON* compound = cJSON_CreateObject();
  cJSON_AddStringToObject(compound, "compoundOpt", op);
  cJSON_AddItemToArray(array, compound);
  cJSON_AddItemToArray(array, copyOf(right));
  return new Query(array);
}
