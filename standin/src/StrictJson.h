#pragma once

#include <json/value.h>

#include <string>
#include <string_view>

namespace standin {

// Reads a JSON text from outside strictly: one value with nothing after it, no comments, no
// object that names a member twice (readers differ on which one counts), nested at most 64
// deep. Anything else is refused with a ServiceError (400) saying that `what` is not valid JSON.
Json::Value readStrictJson(std::string_view text, const std::string& what);

}  // namespace standin
