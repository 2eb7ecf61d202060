/*
 * Runs one Java VM inside the process and offers static method lookup and string conversion over
 * JNI. The VM starts on the first getEnv() call, which getStaticMethodInfo() makes, so the class
 * path and the options have to be set before that. Settings, VM pointer and captured output sit in
 * one shared state with a mutex. A caller looks a method up, calls it through the filled info,
 * clears a pending exception and deletes the class reference.
 */
#include "core/JavaBridge.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "engine/base/Log.h"

#ifndef VUMBO_JAVA_CLASSPATH
#define VUMBO_JAVA_CLASSPATH ""
#endif

namespace {

constexpr const char* kDefaultActivity = "vumbo/desktop/AppActivity";

// Process-wide state, never destroyed: the JVM lives until the process ends, and a static
// destructor racing a JVM thread at exit would be worse than the few bytes kept.
struct BridgeState {
  std::mutex mutex;
  std::string classPath;
  bool classPathSet = false;
  std::vector<std::string> options;
  std::string activity = kDefaultActivity;
  JavaVM* vm = nullptr;
  // Set at the first start attempt, whether or not it works, so a failed start is final.
  bool tried = false;
  std::string vmOutput;
};

BridgeState& state() {
  static BridgeState* s = new BridgeState();
  return *s;
}

// Receives everything the JVM prints, so tests can read its checked-JNI warnings.
jint JNICALL vmPrint(FILE* stream, const char* format, va_list args) {
  char buffer[1024];
  // The arguments are read twice, here and by vfprintf() below, and the first pass uses the list
  // up, so it works on a copy.
  va_list copy;
  va_copy(copy, args);
  int n = std::vsnprintf(buffer, sizeof buffer, format, copy);
  va_end(copy);
  if (n < 0) return n;
  {
    std::lock_guard<std::mutex> lock(state().mutex);
    // vsnprintf() returns the length the full text needs, not what it stored: a message of 3000
    // characters returns 3000, but the buffer holds 1023 of them.
    state().vmOutput.append(buffer, static_cast<size_t>(n) < sizeof buffer ? n : sizeof buffer - 1);
  }
  return std::vfprintf(stream, format, args);
}

// Decodes one UTF-8 sequence at text[i], advancing i; malformed input gives U+FFFD.
char32_t decodeUtf8(const std::string& text, size_t& i) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  unsigned char lead = byte(i);
  // The top bits of the lead byte give the length. 0xE2 shifted right by 4 is 0xE, so three bytes;
  // a stray continuation byte such as 0x82 matches no pattern and gives 0.
  size_t length = lead < 0x80           ? 1
                  : (lead >> 5) == 0x6  ? 2
                  : (lead >> 4) == 0xE  ? 3
                  : (lead >> 3) == 0x1E ? 4
                                        : 0;
  if (length == 0 || i + length > text.size()) {
    ++i;
    return 0xFFFD;
  }
  // The mask keeps the payload bits of the lead byte, 0x0F for three bytes. E2 82 AC builds up as
  // 0x2, 0x82, 0x20AC.
  char32_t cp = length == 1 ? lead : lead & (0x7F >> length);
  for (size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) {
      // Steps over the lead byte alone, so the byte that broke the sequence is read again as a
      // possible start.
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  // The smallest code point allowed for each length, indexed by length. C0 80 decodes to 0, which
  // is below 0x80, so this overlong form is refused.
  static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
  i += length;
  if (cp < kMin[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0xFFFD;
  return cp;
}

// Expects a code point up to 0x10FFFF that is not a surrogate; toString() replaces lone surrogates
// before it calls this.
void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

JavaVM* startVm(BridgeState& s) {
  std::string classPath = s.classPath;
  // A non-empty environment variable wins, then a path given to setClassPath(), even an empty one,
  // then the compiled-in default. classPath() follows the same order.
  if (const char* env = std::getenv("VUMBO_JAVA_CLASSPATH"); env && *env)
    classPath = env;
  else if (!s.classPathSet)
    classPath = VUMBO_JAVA_CLASSPATH;

  std::vector<std::string> texts = {"-Djava.class.path=" + classPath,
                                    // The app keeps its own signals (Ctrl-C, SIGTERM).
                                    "-Xrs"};
  texts.insert(texts.end(), s.options.begin(), s.options.end());
  std::vector<JavaVMOption> options;
  // The options point into the strings of texts, so texts must stay unchanged until
  // JNI_CreateJavaVM() has returned.
  for (auto& t : texts) options.push_back({const_cast<char*>(t.c_str()), nullptr});
  options.push_back({const_cast<char*>("vfprintf"), reinterpret_cast<void*>(&vmPrint)});

  JavaVMInitArgs args{};
  args.version = JNI_VERSION_1_8;
  args.nOptions = static_cast<jint>(options.size());
  args.options = options.data();
  // An unrecognized option makes the start fail instead of being skipped.
  args.ignoreUnrecognized = JNI_FALSE;
  JavaVM* vm = nullptr;
  JNIEnv* env = nullptr;
  jint rc = JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&env), &args);
  if (rc != JNI_OK) {
    engine::log("JavaBridge: the Java VM did not start (%d); Java calls do nothing", rc);
    return nullptr;
  }
  return vm;
}

}  // namespace

void JavaBridge::setClassPath(const std::string& classPath) {
  std::lock_guard<std::mutex> lock(state().mutex);
  state().classPath = classPath;
  state().classPathSet = true;
}

std::string JavaBridge::classPath() {
  if (const char* env = std::getenv("VUMBO_JAVA_CLASSPATH"); env && *env) return env;
  std::lock_guard<std::mutex> lock(state().mutex);
  return state().classPathSet ? state().classPath : std::string(VUMBO_JAVA_CLASSPATH);
}

void JavaBridge::addVmOption(const std::string& option) {
  std::lock_guard<std::mutex> lock(state().mutex);
  state().options.push_back(option);
}

void JavaBridge::setActivityClassName(const std::string& className) {
  std::lock_guard<std::mutex> lock(state().mutex);
  state().activity = className.empty() ? kDefaultActivity : className;
}

std::string JavaBridge::activityClassName() {
  std::lock_guard<std::mutex> lock(state().mutex);
  return state().activity;
}

void JavaBridge::setActivityStoragePath(const std::string& path) {
  JavaMethodInfo info;
  if (!getStaticMethodInfo(info, activityClassName(), "setStoragePath", "(Ljava/lang/String;)V")) {
    return;
  }
  jstring arg = newString(info.env, path);
  if (arg) {
    info.env->CallStaticVoidMethod(info.classID, info.methodID, arg);
    info.env->DeleteLocalRef(arg);
  }
  // Also covers a failed newString(), which leaves an exception pending although no method was
  // called.
  clearPendingException(info.env, "setStoragePath");
  info.env->DeleteLocalRef(info.classID);
}

// Returns the environment of the calling thread, or null without a VM. A JNIEnv belongs to one
// thread, so it must not be handed to another; a thread the VM does not know yet is attached here.
JNIEnv* JavaBridge::getEnv() {
  JavaVM* vm = nullptr;
  {
    BridgeState& s = state();
    std::unique_lock<std::mutex> lock(s.mutex);
    if (!s.tried) {
      s.tried = true;
      lock.unlock();  // the JVM prints through vmPrint, which takes the lock
      JavaVM* started = startVm(s);
      lock.lock();
      s.vm = started;
    }
    vm = s.vm;
  }
  if (!vm) return nullptr;
  JNIEnv* env = nullptr;
  jint rc = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_8);
  if (rc == JNI_EDETACHED) {
    if (vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) return nullptr;
  } else if (rc != JNI_OK) {
    return nullptr;
  }
  return env;
}

bool JavaBridge::isRunning() {
  std::lock_guard<std::mutex> lock(state().mutex);
  return state().vm != nullptr;
}

// On success the caller owns the local reference in info.classID and has to delete it. On failure
// info stays empty and no exception is left pending. Class names are written with slashes, like
// the default activity.
bool JavaBridge::getStaticMethodInfo(JavaMethodInfo& info, const std::string& className,
                                     const std::string& methodName, const std::string& signature) {
  info = {};
  JNIEnv* env = getEnv();
  if (!env) return false;
  jclass cls = env->FindClass(className.c_str());
  if (!cls) {
    env->ExceptionClear();
    engine::log("JavaBridge: class %s not found", className.c_str());
    return false;
  }
  jmethodID method = env->GetStaticMethodID(cls, methodName.c_str(), signature.c_str());
  if (!method) {
    // The failed lookup leaves a NoSuchMethodError pending; no JNI call is allowed before it
    // is cleared, DeleteLocalRef included.
    env->ExceptionClear();
    env->DeleteLocalRef(cls);
    engine::log("JavaBridge: static method %s%s not found in %s", methodName.c_str(),
                signature.c_str(), className.c_str());
    return false;
  }
  info.env = env;
  info.classID = cls;
  info.methodID = method;
  return true;
}

jstring JavaBridge::newString(JNIEnv* env, const std::string& text) {
  // NewStringUTF expects modified UTF-8, which differs from UTF-8 for NUL and for characters
  // beyond the BMP; going through UTF-16 keeps every text intact.
  std::u16string units;
  // UTF-16 never needs more units than UTF-8 needs bytes, so this reservation is enough.
  units.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    char32_t cp = decodeUtf8(text, i);
    if (cp >= 0x10000) {
      // U+1F600 becomes 0xF600 here; its upper bits, 0x3D, give 0xD83D and its lower ten, 0x200,
      // give 0xDE00.
      cp -= 0x10000;
      units += static_cast<char16_t>(0xD800 + (cp >> 10));
      units += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      units += static_cast<char16_t>(cp);
    }
  }
  return env->NewString(reinterpret_cast<const jchar*>(units.data()),
                        static_cast<jsize>(units.size()));
}

std::string JavaBridge::toString(JNIEnv* env, jstring value) {
  if (!env || !value) return "";
  jsize length = env->GetStringLength(value);
  std::u16string units(static_cast<size_t>(length), u'\0');
  env->GetStringRegion(value, 0, length, reinterpret_cast<jchar*>(units.data()));
  std::string out;
  out.reserve(units.size());
  for (size_t i = 0; i < units.size(); ++i) {
    char32_t cp = units[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
        units[i + 1] <= 0xDFFF) {
      // Reverses the split in newString(): D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
      cp = 0x10000 + ((cp - 0xD800) << 10) + (units[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = 0xFFFD;  // a lone surrogate has no UTF-8 form
    }
    appendUtf8(out, cp);
  }
  return out;
}

// Belongs after each call into Java, because most JNI functions must not be used while an
// exception is pending. The text in what serves the log alone.
bool JavaBridge::clearPendingException(JNIEnv* env, const std::string& what) {
  if (!env || !env->ExceptionCheck()) return false;
  env->ExceptionClear();
  engine::log("JavaBridge: %s threw a Java exception", what.c_str());
  return true;
}

std::string JavaBridge::vmOutput() {
  std::lock_guard<std::mutex> lock(state().mutex);
  return state().vmOutput;
}

void JavaBridge::clearVmOutput() {
  std::lock_guard<std::mutex> lock(state().mutex);
  state().vmOutput.clear();
}
