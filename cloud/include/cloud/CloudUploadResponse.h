/*
 * Adds the file entries, held by value, to the inherited outcome fields, so one callback argument
 * carries both files and error details.
 */
#pragma once
// Answer of the file-store calls.

#include <vector>

#include "cloud/CloudResponse.h"
#include "cloud/CloudUpload.h"

class CloudUploadResponse : public CloudResponse {
 public:
  explicit CloudUploadResponse(const Callback& callback) : CloudResponse(callback) {}
  ~CloudUploadResponse() override = default;

  void onComplete(void* client, void* response) override;
  void init();

  std::vector<CloudUpload> uploadItems;
};
