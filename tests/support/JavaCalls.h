#pragma once
// What the desktop Java activity stand-in recorded, for the suites of every library that calls
// it through the app core.

#include <string>
#include <vector>

namespace javatest {

// The calls recorded since the last clear, as "name(arguments)"; empty without a JVM.
std::vector<std::string> recordedCalls();
void clearRecordedCalls();

}  // namespace javatest
