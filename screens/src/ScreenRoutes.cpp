/*
 * Registers a factory for each route target, so that screens can be opened by target; nothing is
 * built until a factory runs. The two corner buttons come as bare layers from create(), the other
 * four from createScene().
 */
#include "screens/ScreenRoutes.h"

#include "core/ScreenRoute.h"
#include "gallery/my_cloud.h"
#include "gallery/my_scrap.h"
#include "screens/index_page.h"
#include "screens/intro.h"
#include "screens/shop_icn.h"
#include "screens/tavik_banner.h"

void ScreenRoutes::install() {
  using Target = ScreenRoute::Target;
  ScreenRoute::install(Target::intro, [] { return intro::createScene(); });
  ScreenRoute::install(Target::index_page, [] { return index_page::createScene(); });
  ScreenRoute::install(Target::tavik_banner, [] { return tavik_banner::create(); });
  ScreenRoute::install(Target::shop_icn, [] { return shop_icn::create(); });
  ScreenRoute::install(Target::my_cloud, [] { return my_cloud::createScene(); });
  ScreenRoute::install(Target::my_scrap, [] { return my_scrap::createScene(); });
}
