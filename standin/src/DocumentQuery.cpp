/*
 * Turns a JSON query into a tree of conditions and the tree into an SQL test on the documents
 * table, with the compared values and JSON paths passed as parameters rather than written into the
 * text. Reading checks names, operators, values and nesting first, so that writing the SQL needs
 * no checks of its own. The second half generates the SQL pieces that fill the plain columns kept
 * for some members. Those pieces share one member list, and its order ties selected values,
 * parameters and columns together.
 */
#include "standin/DocumentQuery.h"

#include <json/json.h>

#include <sstream>

#include "StrictJson.h"
#include "standin/ServiceError.h"

namespace standin {

// A condition uses key, op and value and leaves both branches null; $and and $or use just the two
// branches. Nodes are const once linked, so queries can share them.
struct DocumentQuery::Node {
  enum class Kind { kCondition, kAnd, kOr };
  Kind kind = Kind::kCondition;
  std::string key;
  std::string op;  // "$eq" "$ne" "$gt" "$gte" "$lt"
  SqlValue value;  // std::string or double
  std::shared_ptr<const Node> left;
  std::shared_ptr<const Node> right;
};

namespace {

using Node = DocumentQuery::Node;

// Where a member's JSON type and value are read from.
struct MemberSql {
  std::string type;
  std::string value;
  bool boundPath = false;  // true: both expressions take the path as their one parameter
};

// The quotes keep a name such as "a.b" one member instead of a path of two steps. They hold
// because checkMemberName refuses quotes and backslashes.
std::string jsonPath(const std::string& member) {
  return "$.\"" + member + "\"";
}

// Picks the cheapest source: a time column, a copied column, or the document's JSON. The times
// have the constant type 'text', so comparing one with a number matches nothing.
MemberSql memberSql(const std::string& member) {
  if (member == "_$createdAt") return {"'text'", "created_at"};
  if (member == "_$updatedAt") return {"'text'", "updated_at"};
  for (const auto& indexed : DocumentQuery::indexedMembers()) {
    if (indexed.name == member) return {indexed.typeColumn, indexed.valueColumn};
  }
  return {"json_type(doc, ?)", "json_extract(doc, ?)", true};
}

std::shared_ptr<const Node> readNode(const Json::Value& node, int depth);

std::shared_ptr<const Node> readCondition(const Json::Value& node) {
  const Json::Value& key = node["key"];
  const Json::Value& value = node["value"];
  const Json::Value& op = node["operator"];
  // A missing member reads as null in JsonCpp, so this also catches absent ones.
  if (!key.isString() || !op.isString() || value.isNull()) {
    throw ServiceError::badRequest(
        "a condition needs the text members key and operator and "
        "a value");
  }
  auto condition = std::make_shared<Node>();
  condition->key = key.asString();
  DocumentQuery::checkMemberName(condition->key);
  condition->op = op.asString();
  // writeSql turns an operator it does not know into "=", so a new one must be added both here and
  // there.
  if (condition->op != "$eq" && condition->op != "$ne" && condition->op != "$gt" &&
      condition->op != "$gte" && condition->op != "$lt") {
    throw ServiceError::badRequest("unknown operator " + condition->op);
  }
  if (value.isString()) {
    condition->value = DocumentQuery::checkedText(value.asString());
  } else if (value.isNumeric() && !value.isBool()) {
    condition->value = value.asDouble();
  } else {
    throw ServiceError::badRequest("a condition's value must be a text or a number");
  }
  return condition;
}

std::shared_ptr<const Node> readNode(const Json::Value& node, int depth) {
  // The outermost part has depth 0, so 32 levels below it pass. The limit also bounds the
  // recursion of writeSql.
  if (depth > 32) throw ServiceError::badRequest("the query is nested too deeply");
  if (node.isObject()) return readCondition(node);
  if (!node.isArray()) throw ServiceError::badRequest("a query part must be an object or array");
  if (node.size() == 1) return readNode(node[0u], depth + 1);
  // The object test must come before the lookup by name, which JsonCpp allows only on objects or
  // null. Longer chains nest: [[a, {"compoundOpt":"$and"}, b], {"compoundOpt":"$or"}, c] becomes
  // ((a AND b) OR c).
  if (node.size() == 3 && node[1u].isObject() && node[1u]["compoundOpt"].isString() &&
      node[1u].size() == 1) {
    std::string op = node[1u]["compoundOpt"].asString();
    auto compound = std::make_shared<Node>();
    if (op == "$and") {
      compound->kind = Node::Kind::kAnd;
    } else if (op == "$or") {
      compound->kind = Node::Kind::kOr;
    } else {
      throw ServiceError::badRequest("unknown compound operator " + op);
    }
    compound->left = readNode(node[0u], depth + 1);
    compound->right = readNode(node[2u], depth + 1);
    return compound;
  }
  throw ServiceError::badRequest("a query array holds one condition or [left, compound, right]");
}

void writeSql(const Node& node, std::string& sql, std::vector<SqlValue>& params) {
  if (node.kind != Node::Kind::kCondition) {
    sql += '(';
    writeSql(*node.left, sql, params);
    sql += node.kind == Node::Kind::kAnd ? " AND " : " OR ";
    writeSql(*node.right, sql, params);
    sql += ')';
    return;
  }
  MemberSql member = memberSql(node.key);
  // The type test keeps kinds apart: json_extract gives 1 for a JSON true, and SQLite sorts
  // numbers before texts, so a bare comparison would match values of the wrong type.
  bool isText = std::holds_alternative<std::string>(node.value);
  // "IS" keeps a missing member (NULL type) a plain false instead of an unknown.
  std::string typeTest =
      isText ? "(" + member.type + ") IS 'text'" : "(" + member.type + ") IN ('integer', 'real')";
  std::string path = jsonPath(node.key);
  auto addTypeParams = [&] {
    if (member.boundPath) params.emplace_back(path);
  };
  const char* comparison = node.op == "$gt"    ? " > "
                           : node.op == "$gte" ? " >= "
                           : node.op == "$lt"  ? " < "
                                               : " = ";
  bool negate = node.op == "$ne";
  // A missing member makes the number test NULL rather than false; NOT of NULL is NULL again,
  // which would drop the document from a $ne, so the negated test counts NULL as false.
  sql += negate ? "(NOT coalesce((" : "((";
  sql += typeTest;
  addTypeParams();
  // Plain "?" marks bind by position, so parameters are added in the order of the text. For
  // "color" $gt 5 they are $."color", $."color", 5.0; for "heart", which has columns, just 5.0.
  sql += " AND " + member.value + comparison + "?";
  if (member.boundPath) params.emplace_back(path);
  params.push_back(node.value);
  sql += negate ? "), 0))" : "))";
}

}  // namespace

const std::vector<DocumentQuery::IndexedMember>& DocumentQuery::indexedMembers() {
  static const std::vector<IndexedMember> members = [] {
    std::vector<IndexedMember> list;
    // These names go unquoted into column names and JSON paths, so they must be plain identifiers.
    // A new one also needs its columns in existing databases, which CREATE TABLE IF NOT EXISTS
    // does not add.
    for (const char* name :
         {"fileDate", "heart", "week", "userid", "filename", "voteid", "award"}) {
      list.push_back(
          {name, std::string("m_") + name + "_type", std::string("m_") + name + "_value"});
    }
    return list;
  }();
  return members;
}

void DocumentQuery::checkMemberName(const std::string& name) {
  if (name.empty() || name.size() > 255) {
    throw ServiceError::badRequest("a member name must have 1 to 255 bytes");
  }
  // Unsigned, so that UTF-8 bytes from 0x80 up do not count as negative and fail the control test.
  for (unsigned char c : name) {
    if (c < 0x20 || c == 0x7F || c == '"' || c == '\\') {
      throw ServiceError::badRequest(
          "a member name may not hold quotes, backslashes or "
          "control bytes");
    }
  }
}

// Returns its argument, so a caller that passes a temporary must copy the result in the same
// expression.
const std::string& DocumentQuery::checkedText(const std::string& value) {
  if (value.find('\0') != std::string::npos) {
    throw ServiceError::badRequest("a query value may not hold a NUL character");
  }
  return value;
}

DocumentQuery DocumentQuery::parse(std::string_view jsonQuery) {
  return DocumentQuery(readNode(readStrictJson(jsonQuery, "jsonQuery"), 0));
}

// Compares as text: the value "5" does not match a stored number 5.
DocumentQuery DocumentQuery::equals(const std::string& key, const std::string& value) {
  checkMemberName(key);
  auto condition = std::make_shared<Node>();
  condition->key = key;
  condition->op = "$eq";
  condition->value = checkedText(value);
  return DocumentQuery(condition);
}

// The caller must place the expression where its "?", if it has one, follows the parameters
// already in params.
std::string DocumentQuery::orderExpression(const std::string& member,
                                           std::vector<SqlValue>& params) {
  checkMemberName(member);
  MemberSql sql = memberSql(member);
  if (sql.boundPath) params.emplace_back(jsonPath(member));
  return sql.value;
}

// A $ne matches exactly the documents that its $eq does not, those without the member included: if
// 3 of 10 have heart 5, "$ne 5" matches 7. Compounds give nothing, even with a $ne inside.
std::optional<DocumentQuery> DocumentQuery::negatedCondition() const {
  if (root_->kind != Node::Kind::kCondition || root_->op != "$ne") return std::nullopt;
  auto positive = std::make_shared<Node>(*root_);
  positive->op = "$eq";
  return DocumentQuery(positive);
}

// Starts with a comma, so it must follow at least one other column.
std::string DocumentQuery::indexedColumnList() {
  std::string list;
  for (const auto& member : indexedMembers()) {
    list += ", " + member.typeColumn + ", " + member.valueColumn;
  }
  return list;
}

std::string DocumentQuery::indexedValuesSelect() {
  std::string sql = "SELECT ";
  for (const auto& member : indexedMembers()) {
    // 7 is the length of "SELECT ", so the first pair gets no comma.
    if (sql.size() > 7) sql += ", ";
    sql += "json_type(?1, '$." + member.name + "'), json_extract(?1, '$." + member.name + "')";
  }
  return sql;
}

// Two parameters for each member, type then value: with 7 members and firstParam 5, this gives ?5
// to ?18.
std::string DocumentQuery::indexedParameterList(int firstParam) {
  std::string list;
  for (std::size_t i = 0; i < indexedMembers().size() * 2; ++i) {
    list += ", ?" + std::to_string(firstParam + static_cast<int>(i));
  }
  return list;
}

// Takes values in the column order of indexedValuesSelect: result column i belongs to parameter
// firstParam + i.
std::string DocumentQuery::indexedAssignments(int firstParam) {
  std::string list;
  int param = firstParam;
  for (const auto& member : indexedMembers()) {
    list += ", " + member.typeColumn + " = ?" + std::to_string(param++);
    list += ", " + member.valueColumn + " = ?" + std::to_string(param++);
  }
  return list;
}

// Appends to params and keeps what is there, so the SQL must stand after the text that uses the
// earlier ones.
std::string DocumentQuery::toSql(std::vector<SqlValue>& params) const {
  std::string sql;
  writeSql(*root_, sql, params);
  return sql;
}

}  // namespace standin
