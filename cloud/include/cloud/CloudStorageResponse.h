/*
 * Storage entries are held by value and go with the answer, so a caller copies what it needs
 * before its callback returns.
 */
#pragma once
// Answer of the document-store calls.

#include <vector>

#include "cloud/CloudResponse.h"
#include "cloud/CloudStorage.h"

class CloudStorageResponse : public CloudResponse {
 public:
  explicit CloudStorageResponse(const Callback& callback) : CloudResponse(callback) {}
  ~CloudStorageResponse() override = default;

  void onComplete(void* client, void* response) override;
  void init();

  std::vector<CloudStorage> storageItems;
};
