#pragma once
// Reading a JSON object that came from the service, whatever the text holds.

#include <json/json.h>

#include <string>

// True when `text` is one JSON object, read into `doc`. False for anything else, text nested
// deeper than the reader goes (which it reports by throwing) included.
bool parseJsonObject(const std::string& text, Json::Value& doc);
