/*
 * Turns a finished HTTP transfer into the fields that service answers share. copyTransfer takes
 * over status, body and transfer error, buildErrorMessage or setTotalRecords then read the body,
 * and notify hands the object to the callback. Derived types run the steps in that order, so the
 * callback finds the fields filled.
 */
#include "cloud/CloudResponse.h"

#include "JsonHelpers.h"
#include "cloud/CloudException.h"
#include "cloud/CloudHttpResponse.h"

bool CloudResponse::copyTransfer(void* response) {
  auto* http = static_cast<CloudNetwork::CloudHttpResponse*>(response);
  if (!http) return false;
  code = static_cast<int>(http->getResponseCode());
  isSuccess = http->isSucceed();
  if (!isSuccess) transferError = http->getErrorBuffer();
  const std::vector<char>& bytes = *http->getResponseData();
  body.assign(bytes.begin(), bytes.end());
  // A 200 whose body was cut short (in its headers, or a close-delimited body) arrives as a
  // completed transfer; only a whole JSON answer is a success.
  if (isSuccess && !parseJson(body)) {
    // An empty body fails the parse as well, so a 200 without content ends here too. The body is
    // kept for buildErrorMessage.
    isSuccess = false;
    transferError = "The answer is not complete JSON.";
  }
  return true;
}

void CloudResponse::onComplete(void*, void* response) {
  copyTransfer(response);
}

void CloudResponse::notify() {
  if (callback) callback(this);
}

void CloudResponse::buildErrorMessage() {
  appErrorCode = 0;
  httpErrorCode = code;
  if (body.empty()) {
    errorDetails = transferError;
    return;
  }
  const JsonTree root = parseJson(body);
  if (!root) {
    // A body that is not JSON, such as a plain-text error page, is passed on whole.
    errorDetails = body;
    return;
  }
  const cJSON* fault = jsonChildByKey("cloudFault", root.get());
  appErrorCode = jsonIntByKey("appErrorCode", fault);
  httpErrorCode = jsonIntByKey("httpErrorCode", fault);
  errorDetails = jsonStringByKey("details", fault);
  errorMessage = jsonStringByKey("message", fault);
}

void CloudResponse::setTotalRecords() {
  // -1 marks an answer that gives no count, which keeps it apart from a real total of 0.
  totalRecords = -1;
  const JsonTree root = parseJson(body);
  if (!root) return;
  const cJSON* response = jsonPath(root.get(), {"cloud", "response"});
  if (jsonChildByKey("totalRecords", response)) {
    totalRecords = jsonIntByKey("totalRecords", response);
  }
}

void CloudResponse::failWith(const CloudException& exception) {
  isSuccess = false;
  httpErrorCode = exception.getHttpErrorCode();
  appErrorCode = exception.getAppErrorCode();
  errorDetails = exception.what();
}
