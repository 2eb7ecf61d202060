#pragma once
// One answered collection: its names, the match count over all pages and this page's documents.

#include <string>
#include <vector>

#include "cloud/JSONDocument.h"

class CloudStorage {
 public:
  std::string dbName;
  std::string collectionName;
  double recordCount = 0;
  std::vector<JSONDocument> jsonDocs;
};
