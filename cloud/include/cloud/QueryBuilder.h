#pragma once
// Builds search conditions; blank arguments raise CloudException* to the caller.

class Query;

class QueryBuilder {
 public:
  // A new condition {"key","value","operator"}, all three JSON strings.
  static Query* BuildQuery(const char* key, const char* value, const char* op);
  // A new condition [left, {"compoundOpt": op}, right]. The compound holds its own copies of
  // the parts' trees; the caller still owns (and deletes) `left` and `right`.
  static Query* CompoundOperator(const Query* left, const char* op, const Query* right);
};
