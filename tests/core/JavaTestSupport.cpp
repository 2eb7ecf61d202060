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

std::vector<std::string> recordedCalls() {
  std::vector<std::string> out;
  JNIEnv* env = JavaBridge::getEnv();
  if (!env) return out;
  jclass cls = env->FindClass(kRecorder);
  if (!cls) {
    env->ExceptionClear();
    return out;
  }
  jmethodID m = env->GetStaticMethodID(cls, "recordedCalls", "()[Ljava/lang/String;");
  auto calls = static_cast<jobjectArray>(env->CallStaticObjectMethod(cls, m));
  JavaBridge::clearPendingException(env, "recordedCalls");
  jsize n = calls ? env->GetArrayLength(calls) : 0;
  for (jsize i = 0; i < n; ++i) {
    auto s = static_cast<jstring>(env->GetObjectArrayElement(calls, i));
    JavaBridge::clearPendingException(env, "recordedCalls");
    out.push_back(JavaBridge::toString(env, s));
    env->DeleteLocalRef(s);
  }
  if (calls) env->DeleteLocalRef(calls);
  env->DeleteLocalRef(cls);
  return out;
}

void clearRecordedCalls() {
  JNIEnv* env = JavaBridge::getEnv();
  if (!env) return;
  jclass cls = env->FindClass(kRecorder);
  env->CallStaticVoidMethod(cls, env->GetStaticMethodID(cls, "clearRecordedCalls", "()V"));
  JavaBridge::clearPendingException(env, "clearRecordedCalls");
  env->DeleteLocalRef(cls);
}

void setStoragePath(const std::string& path) {
  std::string saved = JavaBridge::activityClassName();
  JavaBridge::setActivityClassName(kRecorder);
  JavaBridge::setActivityStoragePath(path);
  JavaBridge::setActivityClassName(saved);
}

}  // namespace javatest
