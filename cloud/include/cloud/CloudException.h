#pragma once
// The cloud client's argument error: a message with HTTP and service error codes. Raised as a
// pointer (`throw new CloudException(...)`); whoever catches it deletes it.

#include <exception>
#include <string>

class CloudException : public std::exception {
 public:
  CloudException(const std::string& message, int httpErrorCode, int appErrorCode);
  ~CloudException() override = default;

  // {"reason":...,"httpErrorCode":...,"appErrorCode":...}; also echoed to stdout.
  const char* what() const noexcept override;
  int getHttpErrorCode() const { return httpErrorCode; }
  int getAppErrorCode() const { return appErrorCode; }

 private:
  int httpErrorCode;
  int appErrorCode;
  std::string json;  // the printed JSON object, built once
};
