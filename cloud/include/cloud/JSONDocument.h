#pragma once
// One stored document of an answer: its own members as compact JSON, and the service's
// members (id, owner, times, event, access list) taken out of it.

#include <string>
#include <vector>

#include "cloud/CloudACL.h"

class JSONDocument {
 public:
  void setJsonDoc(const std::string& value) { jsonDoc = value; }
  void setCreatedAt(const std::string& value) { createdAt = value; }
  void setEvent(const std::string& value) { event = value; }
  void setUpdatedAt(const std::string& value) { updatedAt = value; }
  void setDocId(const std::string& value) { docId = value; }
  void setOwner(const std::string& value) { owner = value; }
  // Appends a copy; the caller keeps `entry`.
  void pushToCloudACLList(const CloudACL* entry) { aclList.push_back(*entry); }
  std::string getJsonDoc() const { return jsonDoc; }

  std::string jsonDoc;
  std::string createdAt;
  std::string event;
  std::string updatedAt;
  std::string docId;
  std::vector<CloudACL> aclList;
  std::string owner;
};
