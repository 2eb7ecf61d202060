#pragma once
// The kind of transfer a queued request makes; the values are fixed.

namespace CloudNetwork {

enum class CloudRequestType {
  GET = 0,
  POST = 1,
  PUT = 2,
  DELETE = 3,
  MULTIPART_FILE = 4,
  MULTIPART_MEMORY = 5,
  UNKNOWN = 6,  // a new request; never queued
};

}  // namespace CloudNetwork
