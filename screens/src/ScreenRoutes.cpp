#include "screens/ScreenRoutes.h"

#include "core/ScreenRoute.h"
#include "screens/intro.h"

void ScreenRoutes::install() {
  ScreenRoute::install(ScreenRoute::Target::intro, [] { return intro::createScene(); });
}
