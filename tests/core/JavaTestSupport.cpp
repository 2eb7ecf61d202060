#include "JavaTestSupport.h"

#include <gtest/gtest.h>

#include "core/JavaBridge.h"

namespace javatest {

namespace {
constexpr const char* kRecorder = "vumbo/desktop/AppActivity";
}

void startCheckedVm() {
  static bool started = false;
  if (started) return;
  started = true;
  JavaBridge::setClassPath(VUMBO_TEST_CLASSPATH);
  // Checked JNI reports pending exceptions and local references beyond the reserved capacity;
  // the tests read its warnings from the captured JVM output.
  JavaBridge::addVmOption("-Xcheck:jni");
  ASSERT_NE(JavaBridge::getEnv(), nullptr) << "no JVM with class path " << VUMBO_TEST_CLASSPATH;
}

void setStoragePath(const std::string& path) {
  std::string saved = JavaBridge::activityClassName();
  JavaBridge::setActivityClassName(kRecorder);
  JavaBridge::setActivityStoragePath(path);
  JavaBridge::setActivityClassName(saved);
}

}  // namespace javatest
