#include "app/StartHook.h"

#include "core/AppDelegate.h"
#include "engine/base/Log.h"
#include "screens/ScreenRoutes.h"

void vumboStartHook(JNIEnv* /*env*/) {
  engine::platformLog(engine::LogLevel::Debug, "main", "vumboStartHook: creating the app");
  // Made once and never destroyed: the engine holds it as the process's application.
  static AppDelegate* delegate = new AppDelegate();
  (void)delegate;
  // The logo splash, the page list and the promotions open screens that live above them.
  ScreenRoutes::install();
}
