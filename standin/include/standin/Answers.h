#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "standin/ServiceError.h"

// The JSON answers of the service, written as text so that stored documents go out with
// their members in the order they were saved in.
namespace standin::answers {

// {"cloudFault":{"httpErrorCode":..,"appErrorCode":..,"message":..,"details":..}}
std::string fault(const ServiceError& error);

// A storage answer: one "storage" object with its "jsonDoc" list (each entry already JSON).
std::string storage(const std::string& dbName, const std::string& collectionName,
                    std::int64_t recordCount, const std::vector<std::string>& documents);

// A user answer with one "user" object.
std::string user(const std::string& userName, const std::string& email,
                 const std::string& createdOn);

// An upload answer with one "file" object.
std::string file(const std::string& name, const std::string& type, const std::string& url,
                 const std::string& description, const std::string& createdOn);

// A JSON string literal of text (quotes and escapes included).
std::string quoted(const std::string& text);

}  // namespace standin::answers
