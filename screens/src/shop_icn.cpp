/*
 * An icon that shows one of ten pictures at random and opens the shop_detail board.
 */
#include "screens/shop_icn.h"

#include <cstdlib>

#include "engine/base/Log.h"
#include "screens/shop_detail.h"

shop_icn* shop_icn::create() {
  return engine::createAutoreleased<shop_icn>();
}

shop_icn::~shop_icn() {
  engine::log("shop_icn::~shop_icn()");
}

bool shop_icn::init() {
  // The remainder is 0 to 9, so a draw of 23 picks icon 4.
  return initWithIcon(std::rand() % 10 + 1);
}

PopupFrame* shop_icn::openBoard() {
  shop_detail* board = shop_detail::create();
  if (board) board->show();
  return board;
}
