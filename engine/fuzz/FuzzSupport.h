#pragma once
// What the engine's libFuzzer harnesses share besides FuzzBasics.h: a quiet engine whose
// writable folder lies in the process's own.

#include "FuzzBasics.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine::fuzz {

// Before each input: the engine quietened and its writable path put in the process's folder
// (once), and the log capture emptied, so that what one input logged costs the next nothing.
inline void nextInput() {
  static const bool ready = [] {
    Log::setEchoToStderr(false);
    FileUtils::getInstance()->setWritablePath(folder() + "writable/");
    std::filesystem::create_directories(folder() + "writable");
    return true;
  }();
  (void)ready;
  Log::clear();
}

}  // namespace engine::fuzz
