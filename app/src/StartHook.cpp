#include "app/StartHook.h"

#include "core/AppDelegate.h"
#include "engine/Log.h"

void vumboStartHook(JNIEnv* /*env*/) {
  engine::platformLog(engine::LogLevel::Debug, "main", "vumboStartHook: creating the app");
  // Made once and never destroyed: the engine holds it as the process's application.
  static AppDelegate* delegate = new AppDelegate();
  (void)delegate;
}
