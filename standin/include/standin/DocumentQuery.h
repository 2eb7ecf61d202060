#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "standin/Database.h"

namespace standin {

// A search condition over stored documents, read from the client's "jsonQuery" text and
// turned into an SQL expression with bound parameters.
//
// Matching rules: a string value is compared only with string members, by byte order; a
// number value only with number members. Against any other type (or a missing member)
// $eq, $gt, $gte and $lt never match and $ne always does.
class DocumentQuery {
 public:
  // A top-level member kept in stored, indexed columns of the documents table.
  struct IndexedMember {
    std::string name;
    std::string typeColumn;
    std::string valueColumn;
  };
  static const std::vector<IndexedMember>& indexedMembers();

  // Reads [{"key":..,"value":..,"operator":..}] or [left, {"compoundOpt":..}, right] with
  // nested parts; throws ServiceError (400) for anything else.
  static DocumentQuery parse(std::string_view jsonQuery);

  // The condition "member key equals the text value" of the key/value calls.
  static DocumentQuery equals(const std::string& key, const std::string& value);

  // Refuses member names that cannot be addressed safely (empty, quotes, backslashes,
  // control bytes, over 255 bytes) with a ServiceError (400).
  static void checkMemberName(const std::string& name);

  // The text value of a condition, refused with a ServiceError (400) when it holds NUL: no
  // stored document holds one, and SQLite's JSON functions end a text there.
  static const std::string& checkedText(const std::string& value);

  // The SQL expression of a member's value for ordering, with SQLite's order of types:
  // missing, then numbers, then texts.
  static std::string orderExpression(const std::string& member, std::vector<SqlValue>& params);

  // The boolean SQL expression; its '?' parameters are appended to params in order.
  std::string toSql(std::vector<SqlValue>& params) const;

  // For a single $ne condition, the $eq condition it negates: its matches can then be
  // counted as the collection's size minus the $eq matches, which an index finds at once.
  std::optional<DocumentQuery> negatedCondition() const;

  // SQL that reads the indexed members of the document bound at ?1, as type and value of each
  // in the order of indexedMembers(); a write binds them to the columns in that order, so the
  // document is read before the write begins, not inside it.
  static std::string indexedValuesSelect();
  // The column list of those values for an INSERT (", column, ...") and the matching
  // parameters from firstParam on (", ?N, ...").
  static std::string indexedColumnList();
  static std::string indexedParameterList(int firstParam);
  // The same as ", column = ?N" assignments for an UPDATE.
  static std::string indexedAssignments(int firstParam);

  struct Node;

 private:
  explicit DocumentQuery(std::shared_ptr<const Node> root) : root_(std::move(root)) {}
  std::shared_ptr<const Node> root_;
};

}  // namespace standin
