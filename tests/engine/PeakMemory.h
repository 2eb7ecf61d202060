#pragma once
// How much a piece of work raises the peak resident memory, measured in a child process of its
// own so that nothing the test program did before counts: the child resets its peak to what it
// holds, runs the work, and reports how far the peak rose.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>

namespace engine::test {

// Whether resident memory tracks the program's own: ThreadSanitizer keeps shadow memory of
// several times every byte written, so a measure of how many copies are held reads too high.
#if defined(__SANITIZE_THREAD__)
inline constexpr bool kResidentMemoryIsTheProgramsOwn = false;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
inline constexpr bool kResidentMemoryIsTheProgramsOwn = false;
#else
inline constexpr bool kResidentMemoryIsTheProgramsOwn = true;
#endif
#else
inline constexpr bool kResidentMemoryIsTheProgramsOwn = true;
#endif

namespace peak_memory {

inline long statusKb(const char* field) {
  std::FILE* f = std::fopen("/proc/self/status", "r");
  if (f == nullptr) return -1;
  char line[256];
  long kb = -1;
  const size_t n = std::strlen(field);
  while (std::fgets(line, sizeof line, f) != nullptr) {
    if (std::strncmp(line, field, n) == 0) kb = std::strtol(line + n, nullptr, 10);
  }
  std::fclose(f);
  return kb;
}

}  // namespace peak_memory

// The rise of the peak resident set, in bytes, while `work` runs; nullopt when it cannot be
// measured (no /proc, or the child failed).
inline std::optional<long> peakGrowthOf(const std::function<void()>& work) {
  int fds[2];
  if (::pipe(fds) != 0) return std::nullopt;
  const pid_t pid = ::fork();
  if (pid < 0) return std::nullopt;
  if (pid == 0) {
    ::close(fds[0]);
    long growth = -1;
    // "5" resets the peak to the current resident set.
    const int clear = ::open("/proc/self/clear_refs", O_WRONLY);
    if (clear >= 0 && ::write(clear, "5", 1) == 1) {
      const long before = peak_memory::statusKb("VmHWM:");
      work();
      const long after = peak_memory::statusKb("VmHWM:");
      if (before >= 0 && after >= 0) growth = (after - before) * 1024;
    }
    if (clear >= 0) ::close(clear);
    (void)!::write(fds[1], &growth, sizeof growth);
    ::_exit(0);
  }
  ::close(fds[1]);
  long growth = -1;
  const bool got = ::read(fds[0], &growth, sizeof growth) == static_cast<ssize_t>(sizeof growth);
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!got || growth < 0 || !WIFEXITED(status)) return std::nullopt;
  return growth;
}

}  // namespace engine::test
