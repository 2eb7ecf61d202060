/*
 * Parses, searches and prints the cJSON trees behind the response types. parseJson returns an
 * owning tree, and the node pointers the lookups return belong to it and die with it. The lookups
 * take a null node as a missing one, so they can be chained without checks in between.
 * buildJsonDocument and printCompact change the tree they are given, so read anything else needed
 * from a node first.
 */
#include "JsonHelpers.h"

#include <cmath>
#include <cstring>

#include "cloud/JSONDocument.h"

JsonTree parseJson(const std::string& text) {
  // The whole text must be one JSON value: a body that starts as JSON and goes on ("404 page
  // not found") or that was cut off is not read. The library wants the terminating NUL in the
  // length it checks against.
  const char* end = nullptr;
  // Whitespace after the value is skipped before the NUL is looked for: "{} " gives a tree, "{} x"
  // gives none.
  JsonTree tree(cJSON_ParseWithLengthOpts(text.c_str(), text.size() + 1, &end, 1), cJSON_Delete);
  if (tree && end != text.c_str() + text.size()) tree.reset();
  return tree;
}

// Looks at direct children only, compares case-sensitively and returns the first match. Array
// elements have no key, so an array gives null.
cJSON* jsonChildByKey(const char* key, const cJSON* node) {
  if (!node) return nullptr;
  for (cJSON* child = node->child; child; child = child->next) {
    if (child->string && std::strcmp(child->string, key) == 0) return child;
  }
  return nullptr;
}

// Passes over members of that name that are not strings: {"a":1,"a":"x"} gives "x", where
// jsonChildByKey would return the number.
std::string jsonStringByKey(const char* key, const cJSON* node) {
  if (!node) return {};
  for (cJSON* child = node->child; child; child = child->next) {
    if (child->string && std::strcmp(child->string, key) == 0 && cJSON_IsString(child)) {
      return child->valuestring ? child->valuestring : "";
    }
  }
  return {};
}

int jsonIntByKey(const char* key, const cJSON* node) {
  const cJSON* child = jsonChildByKey(key, node);
  if (cJSON_IsNumber(child)) return child->valueint;  // cJSON saturates out-of-range values
  // Lets a flag arrive as true or as 1. Strings, null and a missing key all end in 0.
  if (cJSON_IsTrue(child)) return 1;
  return 0;
}

double jsonDoubleByKey(const char* key, const cJSON* node) {
  const cJSON* child = jsonChildByKey(key, node);
  return cJSON_IsNumber(child) ? child->valuedouble : 0;
}

std::string jsonFirstKey(const cJSON* node) {
  if (!node) return {};
  for (cJSON* child = node->child; child; child = child->next) {
    if (child->string) return child->string;
  }
  return {};
}

cJSON* jsonPath(const cJSON* node, std::initializer_list<const char*> keys) {
  const cJSON* current = node;
  for (const char* key : keys) {
    current = jsonChildByKey(key, current);
    if (!current) return nullptr;
  }
  return const_cast<cJSON*>(current);
}

// Lets callers treat a lone object as a list of one. An array is read up to its first element that
// is not an object: [{},{},3,{}] gives two items.
std::vector<cJSON*> itemWalk(const cJSON* node) {
  std::vector<cJSON*> items;
  if (cJSON_IsArray(node)) {
    for (cJSON* element = node->child; element && cJSON_IsObject(element);
         element = element->next) {
      items.push_back(element);
    }
  } else if (cJSON_IsObject(node)) {
    items.push_back(const_cast<cJSON*>(node));
  }
  return items;
}

namespace {

// cJSON prints integers of 1e15 and beyond in exponent form; spell them out instead so a
// 64-bit member reads back as the same integer.
void spellOutLargeIntegers(cJSON* node) {
  for (cJSON* child = node->child; child; child = child->next) {
    if (cJSON_IsNumber(child)) {
      const double value = child->valuedouble;
      // The upper bound keeps the cast within long long, which ends near 9.22e18. 1e15 becomes
      // 1000000000000000, while 1e20 and fractions stay numbers.
      if (std::fabs(value) >= 1e15 && std::fabs(value) < 9.2e18 && value == std::trunc(value)) {
        const std::string digits = std::to_string(static_cast<long long>(value));
        auto* text = static_cast<char*>(cJSON_malloc(digits.size() + 1));
        if (!text) continue;
        std::memcpy(text, digits.c_str(), digits.size() + 1);
        // cJSON prints a raw item's valuestring as it stands and frees it with the item, which is
        // why the text comes from cJSON_malloc. The member no longer counts as a number for
        // jsonIntByKey or jsonDoubleByKey.
        child->type = cJSON_Raw;
        child->valuestring = text;
      }
    } else if (cJSON_IsObject(child) || cJSON_IsArray(child)) {
      spellOutLargeIntegers(child);
    }
  }
}

void removeMember(cJSON* node, cJSON* member) {
  // cJSON_Delete also frees the siblings that follow an item, so the member must be unlinked
  // first.
  cJSON_Delete(cJSON_DetachItemViaPointer(node, member));
}

// "_$createdAt" and its kin: read as text, removed only when the text is not empty.
std::string takeTextMember(cJSON* node, const char* key) {
  const std::string text = jsonStringByKey(key, node);
  if (!text.empty()) {
    for (cJSON* child = node->child; child; child = child->next) {
      if (child->string && std::strcmp(child->string, key) == 0 && cJSON_IsString(child)) {
        removeMember(node, child);
        // child is freed by now, so the loop must not step on to child->next.
        break;
      }
    }
  }
  return text;
}

}  // namespace

std::string printCompact(cJSON* node) {
  spellOutLargeIntegers(node);
  char* text = cJSON_PrintUnformatted(node);
  std::string out = text ? text : "";
  cJSON_free(text);
  return out;
}

// Moves the metadata members out of node into doc and stores what is left as the document text:
// {"_id":{"$oid":"7"},"n":1} gives the id "7" and the text {"n":1}.
void buildJsonDocument(cJSON* node, JSONDocument& doc) {
  if (cJSON* id = jsonChildByKey("_id", node)) {
    doc.setDocId(jsonStringByKey("$oid", id));
    removeMember(node, id);
  }
  if (cJSON* owner = jsonChildByKey("_$owner", node)) {
    doc.setOwner(jsonStringByKey("owner", owner));
    removeMember(node, owner);
  }
  doc.setCreatedAt(takeTextMember(node, "_$createdAt"));
  doc.setUpdatedAt(takeTextMember(node, "_$updatedAt"));
  doc.setEvent(takeTextMember(node, "_$event"));
  if (cJSON* acl = jsonChildByKey("_$CloudACL", node)) {
    for (cJSON* entry : itemWalk(acl)) {
      // The user name is the entry's key and the permission its value, the same shape CloudService
      // writes: {"u1":"R"} gives u1 with R.
      const std::string user = jsonFirstKey(entry);
      const CloudACL item(user, jsonStringByKey(user.c_str(), entry));
      doc.pushToCloudACLList(&item);
    }
    removeMember(node, acl);
  }
  // Has to come last: printed any earlier, the text would still contain the metadata members.
  doc.setJsonDoc(printCompact(node));
}
