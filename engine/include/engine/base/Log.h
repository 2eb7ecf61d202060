#pragma once
// The engine log and the platform log. Both go to standard error (unless quietened) and into an
// in-memory capture that tests read and clear; the capture keeps the most recent lines, never
// fewer than 16,384, so a long session does not grow without bound. Safe to call from any
// thread.

#include <string>
#include <vector>

namespace engine {

// Platform log priorities, numbered as Android's log levels so stored or compared values agree.
enum class LogLevel : int { Verbose = 2, Debug = 3, Info = 4, Warn = 5, Error = 6, Fatal = 7 };

// One captured line. Engine-log lines have `platform` false, level Debug and an empty tag.
struct LogLine {
  bool platform = false;
  LogLevel level = LogLevel::Debug;
  std::string tag;
  std::string text;
};

// printf-style engine log line; a trailing newline is not needed.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The text is written as it is, never used as a format.
void log(const std::string& text);
// A platform log line with a priority and a tag.
void platformLog(LogLevel level, const std::string& tag, const std::string& text);

// The capture and the switches of both logs.
class Log {
 public:
  static std::vector<LogLine> lines();
  // Only the texts, in order, engine and platform lines alike.
  static std::vector<std::string> texts();
  // True when some captured line's text contains `fragment`.
  static bool contains(const std::string& fragment);
  static void clear();
  // Whether lines are also written to standard error (default: true, unless the environment
  // variable VUMBO_QUIET_LOG is set).
  static void setEchoToStderr(bool echo);
  static bool isEchoToStderr();
  // Fresh state for a test: clears the capture; the echo switch is kept.
  static void resetAll();
};

}  // namespace engine
