#pragma once
// The way into the app's Java activity: one embedded JVM per process, static method lookup by
// name and signature, and text conversion between UTF-8 and Java strings.

#include <jni.h>

#include <string>
#include <vector>

// One found static method: the calling thread's environment, a local reference to the class
// (the caller deletes it) and the method id.
struct JavaMethodInfo {
  JNIEnv* env = nullptr;
  jclass classID = nullptr;
  jmethodID methodID = nullptr;
};

class JavaBridge {
 public:
  // Class path of the JVM. The build setting VUMBO_JAVA_CLASSPATH is the default; the
  // environment variable of the same name overrides both. Only used before the JVM starts.
  static void setClassPath(const std::string& classPath);
  static std::string classPath();
  // An extra JVM option such as "-Xcheck:jni"; only used before the JVM starts.
  static void addVmOption(const std::string& option);

  // The class the bridge calls, in JNI form ("vumbo/desktop/AppActivity" by default).
  static void setActivityClassName(const std::string& className);
  static std::string activityClassName();

  // Tells the desktop activity stand-in the writable folder in which it keeps the device id
  // (an Android activity knows its own storage); nothing happens when it has no such method.
  static void setActivityStoragePath(const std::string& path);

  // The environment of the calling thread, starting the JVM on first use and attaching other
  // threads; null when no JVM can run (then every call of the bridge does nothing).
  static JNIEnv* getEnv();
  static bool isRunning();

  // Looks up a static method; on failure clears the pending Java error, writes one log line and
  // answers false with nothing left to release.
  static bool getStaticMethodInfo(JavaMethodInfo& info, const std::string& className,
                                  const std::string& methodName, const std::string& signature);

  // A new local Java string holding `text` (UTF-8; invalid bytes become U+FFFD).
  static jstring newString(JNIEnv* env, const std::string& text);
  // The UTF-8 text of a Java string; "" for null.
  static std::string toString(JNIEnv* env, jstring value);

  // Clears a Java exception left by a call, with one log line naming `what`; answers whether
  // there was one. A pending exception would make every later JNI call undefined.
  static bool clearPendingException(JNIEnv* env, const std::string& what);

  // What the JVM itself printed (warnings of -Xcheck:jni among them), for tests.
  static std::string vmOutput();
  static void clearVmOutput();
};
