#pragma once
// The promotion rule that the home screen and the page list share: outside the ad-free days,
// each visit counts one more on Management::adVisitCount and, by the count's remainder by 3,
// shows the children's ad panel (0), the promoted app's banner (1) or the shop icon (2).

#include "core/CCDate.h"

namespace engine {
class Node;
}

class promoRotation {
 public:
  // The z-order of a promotion button layer on its screen.
  static constexpr int kZOrder = 990;

  // 1 to 21 December 2016 by the local date, when no promotion, ad panel or other-app button
  // shows and nothing is counted.
  static bool adFreeWindow(const CCDate& date);
  // The same for the local date now.
  static bool adFreeWindow();
  // Counts the visit and shows its promotion on `screen` (at (0, 0), z-order kZOrder). The
  // caller tests adFreeWindow first.
  static void apply(engine::Node* screen);
};
