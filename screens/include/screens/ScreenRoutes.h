#pragma once
// Installs the routes of the screens that the core and the page flow open but cannot name: the
// title, the home screen, the two corner promotions and the own-pictures and hearted-pictures
// galleries. The app calls it once at start-up.

class ScreenRoutes {
 public:
  static void install();
};
