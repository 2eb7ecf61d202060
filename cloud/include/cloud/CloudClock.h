#pragma once
// The wall clock of the cloud client. Requests stamp and sign the time they are made; the
// source is injectable so that the app can hand in the engine's clock and tests can pin it.

#include <ctime>
#include <functional>

class CloudClock {
 public:
  using Source = std::function<std::time_t()>;

  // Seconds since the epoch from the installed source (the system clock by default).
  static std::time_t now();
  // Installs a source; an empty one restores the system clock. Main thread, before requests.
  static void setSource(Source source);
};
