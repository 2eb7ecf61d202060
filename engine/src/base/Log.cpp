/*
 * Turns each log call into one line that is kept in memory and, while echo is on, also printed to
 * stderr. The logging functions all go through append, which writes to one state shared by the
 * whole process; the query methods read that state and return copies or plain values. One mutex
 * guards both the lines and the echo flag, so calls may come from several threads.
 */
#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace engine {

namespace {

// The capture keeps recent lines only, so a long session's log does not grow without bound:
// past the cap the oldest half goes at once, which keeps appending cheap.
constexpr std::size_t kCaptureCap = 32768;

struct LogState {
  std::mutex mutex;
  std::vector<LogLine> lines;
  bool echo = std::getenv("VUMBO_QUIET_LOG") == nullptr;
};

LogState& state() {
  // Built on the first call, so code that logs during static initialisation finds it ready; the
  // environment variable is read only then.
  static LogState s;
  return s;
}

const char* levelLetter(LogLevel level) {
  switch (level) {
    case LogLevel::Verbose:
      return "V";
    case LogLevel::Debug:
      return "D";
    case LogLevel::Info:
      return "I";
    case LogLevel::Warn:
      return "W";
    case LogLevel::Error:
      return "E";
    case LogLevel::Fatal:
      return "F";
  }
  return "?";
}

void append(LogLine line) {
  LogState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  // Printing under the lock keeps stderr in the same order as the stored lines.
  if (s.echo) {
    if (line.platform) {
      std::fprintf(stderr, "%s/%s: %s\n", levelLetter(line.level), line.tag.c_str(),
                   line.text.c_str());
    } else {
      std::fprintf(stderr, "%s\n", line.text.c_str());
    }
  }
  // With 32768 lines stored, the first 16384 are erased and the new line makes 16385.
  if (s.lines.size() >= kCaptureCap) {
    s.lines.erase(s.lines.begin(), s.lines.begin() + kCaptureCap / 2);
  }
  s.lines.push_back(std::move(line));
}

}  // namespace

void log(const char* format, ...) {
  if (format == nullptr) return;
  va_list args;
  va_start(args, format);
  // Measuring uses up an argument list, so it works on a copy and args stays fresh for the real
  // formatting.
  va_list copy;
  va_copy(copy, args);
  int needed = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string text;
  if (needed > 0) {
    // One byte more for the terminating zero that vsnprintf writes, cut off again below: "abc"
    // takes 4, then 3.
    text.resize(static_cast<size_t>(needed) + 1);
    std::vsnprintf(text.data(), text.size(), format, args);
    text.resize(static_cast<size_t>(needed));
  }
  va_end(args);
  // When formatting yields nothing or fails, an empty line is still logged.
  append({false, LogLevel::Debug, "", std::move(text)});
}

void log(const std::string& text) {
  append({false, LogLevel::Debug, "", text});
}

void platformLog(LogLevel level, const std::string& tag, const std::string& text) {
  append({true, level, tag, text});
}

std::vector<LogLine> Log::lines() {
  LogState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.lines;
}

std::vector<std::string> Log::texts() {
  LogState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  std::vector<std::string> out;
  out.reserve(s.lines.size());
  for (const auto& l : s.lines) out.push_back(l.text);
  return out;
}

bool Log::contains(const std::string& fragment) {
  LogState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  for (const auto& l : s.lines) {
    if (l.text.find(fragment) != std::string::npos) return true;
  }
  return false;
}

void Log::clear() {
  LogState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.lines.clear();
}

void Log::setEchoToStderr(bool echo) {
  LogState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.echo = echo;
}

bool Log::isEchoToStderr() {
  LogState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.echo;
}

void Log::resetAll() {
  // The echo setting stays as it is.
  clear();
}

}  // namespace engine
