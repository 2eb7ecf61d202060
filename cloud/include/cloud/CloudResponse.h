#pragma once
// Base of every answer: the outcome of one service call, handed to the caller's callback once
// on the main thread and destroyed by the client after the callback returns.

#include <functional>
#include <string>

#include "cloud/CloudCallBack.h"

class CloudException;

class CloudResponse : public CloudCallBack {
 public:
  using Callback = std::function<void(void*)>;

  explicit CloudResponse(const Callback& callback) : callback(callback) {}
  virtual ~CloudResponse() = default;

  int getCode() const { return code; }

  // Completion of the transfer: `client` is the CloudHttpClient (unused), `response` the
  // finished CloudHttpResponse. Subclasses read their items, then call the callback.
  virtual void onComplete(void* client, void* response);

  // A failed answer: reads the service's fault from the body.
  void buildErrorMessage();
  // Reads "cloud"."response"."totalRecords" into totalRecords (else -1).
  void setTotalRecords();
  // Turns an argument error into this failed answer.
  void failWith(const CloudException& exception);
  // Calls the callback, when set, with this answer.
  void notify();

  int code = 0;  // HTTP status; 0 when refused before sending, -1 without a status
  int totalRecords = -1;
  std::string body;
  std::string transferError;
  Callback callback;
  bool isSuccess = false;  // transfer completed with status 200 and a whole JSON body
  int httpErrorCode = 0;
  int appErrorCode = 0;
  std::string errorDetails;
  std::string errorMessage;

 protected:
  // Copies the transfer's results; false when there is no response.
  bool copyTransfer(void* response);
};
