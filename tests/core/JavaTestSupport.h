#pragma once
// Test access to the embedded JVM: what the activity stand-in recorded, and its settings.

#include <string>
#include <vector>

#include "JavaCalls.h"

namespace javatest {

// Starts the JVM with the activity and test classes and checked JNI (warnings captured).
void startCheckedVm();
// The writable folder in which the stand-in keeps the device id.
void setStoragePath(const std::string& path);

}  // namespace javatest
