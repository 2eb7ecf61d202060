/*
 * Builds the exception that carries an HTTP status, an application code and two texts; what()
 * gives the details, copied into the base before the member takes them by move.
 */
#include "standin/ServiceError.h"

#include <utility>

namespace standin {

ServiceError::ServiceError(int httpStatus, int appErrorCode, std::string message,
                           std::string details)
    : std::runtime_error(details),
      httpStatus_(httpStatus),
      appErrorCode_(appErrorCode),
      message_(std::move(message)),
      details_(std::move(details)) {}

ServiceError ServiceError::badRequest(std::string details) {
  return ServiceError(400, appcode::kBadRequest, "Bad Request", std::move(details));
}

}  // namespace standin
