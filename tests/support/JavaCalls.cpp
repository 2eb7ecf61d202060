/*
 * Fetches and clears, over JNI, the call list kept by a Java class with static methods. Both
 * functions look the class up afresh and return quietly when there is no JNI environment or no
 * such class.
 */
#include "JavaCalls.h"

#include "core/JavaBridge.h"

namespace javatest {

namespace {
constexpr const char* kRecorder = "vumbo/desktop/AppActivity";
}

std::vector<std::string> recordedCalls() {
  std::vector<std::string> out;
  JNIEnv* env = JavaBridge::getEnv();
  if (!env) return out;
  jclass cls = env->FindClass(kRecorder);
  if (!cls) {
    // A failed FindClass leaves a Java exception pending, which would disturb later JNI calls on
    // this thread.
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
    // Local references otherwise last until control returns to Java, so a long list could fill the
    // reference table.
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
  if (!cls) {
    env->ExceptionClear();
    return;
  }
  env->CallStaticVoidMethod(cls, env->GetStaticMethodID(cls, "clearRecordedCalls", "()V"));
  JavaBridge::clearPendingException(env, "clearRecordedCalls");
  env->DeleteLocalRef(cls);
}

}  // namespace javatest
