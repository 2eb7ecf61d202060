#pragma once
// Installs the routes of the screens that the core and the page flow open but cannot name: the
// title, the home screen and the two corner promotions. The app calls it once at start-up.

class ScreenRoutes {
 public:
  static void install();
};
