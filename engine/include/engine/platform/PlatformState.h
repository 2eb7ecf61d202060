#pragma once
// One call that returns every platform service to its fresh state, for the test harness.

namespace engine {

// In order: sprite-frame cache, texture cache, stored settings (nothing flushed, nothing loaded),
// file utilities (default writable path, no search paths), audio record and state, log capture,
// device language and accelerometer, clock (system time and zone). The harness then sets its own
// writable folder, language and time.
void resetPlatformState();

}  // namespace engine
