/*
 * Takes turns between three promotions, one per call of apply(), using a counter shared through
 * Management. apply() does not look at the ad-free dates.
 */
#include "core/promoRotation.h"

#include "core/Management.h"
#include "core/ScreenRoute.h"
#include "engine/scene/Node.h"

bool promoRotation::adFreeWindow(const CCDate& date) {
  return date.year() == 2016 && date.month() == 12 && date.mday() <= 21;
}

bool promoRotation::adFreeWindow() {
  return adFreeWindow(CCDate());
}

void promoRotation::apply(engine::Node* screen) {
  Management* management = Management::sharedManagement();
  // Counted up before the choice: 1 gives the banner, 2 the shop, 3 showKidoz(), 4 the banner
  // again.
  management->adVisitCount += 1;
  const int turn = management->adVisitCount % 3;
  if (turn == 0) {
    management->showKidoz();
    return;
  }
  const ScreenRoute::Target promotion =
      turn == 1 ? ScreenRoute::Target::tavik_banner : ScreenRoute::Target::shop_icn;
  if (engine::Node* layer = ScreenRoute::create(promotion)) {
    layer->setPosition(0, 0);
    screen->addChild(layer, kZOrder);
  }
}
