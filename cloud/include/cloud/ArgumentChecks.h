#pragma once
// The checks that open every service operation; each raises CloudException* (codes 0, 0).

#include <functional>
#include <string>

class CloudObject;
class Query;

// A copy of `text` with every blank (0x20) removed; other white space stays.
std::string trimSpaces(const std::string& text);
void checkNotNullOrBlank(const char* text, const std::string& label);
void checkObjectNotNull(const CloudObject* object, const std::string& label);
void checkObjectNotNull(const Query* object, const std::string& label);
void checkCallbackSet(const std::function<void(void*)>& callback, const std::string& label);
