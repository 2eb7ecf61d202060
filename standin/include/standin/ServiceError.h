#pragma once

#include <stdexcept>
#include <string>

namespace standin {

// Service error codes the stand-in answers with in a fault's "appErrorCode".
namespace appcode {
inline constexpr int kBadRequest = 1400;
inline constexpr int kUnauthorized = 1401;
inline constexpr int kNotFound = 1404;
inline constexpr int kTooLarge = 1413;
inline constexpr int kInternal = 1500;
inline constexpr int kUserExists = 2001;
inline constexpr int kUserNotFound = 2002;
inline constexpr int kFileExists = 2100;
inline constexpr int kFileNotFound = 2101;
inline constexpr int kNoDocumentByKeyValue = 2601;
inline constexpr int kNoDocumentByQuery = 2608;
}  // namespace appcode

// A refused request: becomes a fault answer with this HTTP status and service error code.
class ServiceError : public std::runtime_error {
 public:
  ServiceError(int httpStatus, int appErrorCode, std::string message, std::string details);

  int httpStatus() const { return httpStatus_; }
  int appErrorCode() const { return appErrorCode_; }
  const std::string& message() const { return message_; }
  const std::string& details() const { return details_; }

  // The common refusal of malformed or incomplete input.
  static ServiceError badRequest(std::string details);

 private:
  int httpStatus_;
  int appErrorCode_;
  std::string message_;
  std::string details_;
};

}  // namespace standin
