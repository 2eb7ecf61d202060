/*
 * Pairs the answered users with the inherited outcome fields; userItems starts empty, so isSuccess
 * tells a failure from no users.
 */
#pragma once
// Answer of the user-account calls.

#include <vector>

#include "cloud/CloudResponse.h"
#include "cloud/CloudUser.h"

class CloudUserResponse : public CloudResponse {
 public:
  explicit CloudUserResponse(const Callback& callback) : CloudResponse(callback) {}
  ~CloudUserResponse() override = default;

  void onComplete(void* client, void* response) override;
  void init();

  std::vector<CloudUser> userItems;
};
