#include "app/StartHook.h"

#include "core/AppDelegate.h"
#include "core/TitleRoute.h"
#include "engine/base/Log.h"
#include "screens/intro.h"

void vumboStartHook(JNIEnv* /*env*/) {
  engine::platformLog(engine::LogLevel::Debug, "main", "vumboStartHook: creating the app");
  // Made once and never destroyed: the engine holds it as the process's application.
  static AppDelegate* delegate = new AppDelegate();
  (void)delegate;
  // The logo splash leaves for the title scene, which lives above the core.
  TitleRoute::set(&intro::createScene);
}
