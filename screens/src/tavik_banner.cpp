/*
 * A banner that starts with icon 1 and, through openBoard(), creates and shows a tavik_detail
 * poster, returning null if none was created.
 */
#include "screens/tavik_banner.h"

#include <cstdlib>

#include "engine/base/Log.h"
#include "screens/tavik_detail.h"

tavik_banner* tavik_banner::create() {
  return engine::createAutoreleased<tavik_banner>();
}

tavik_banner::~tavik_banner() {
  engine::log("tavik_banner::~tavik_banner()");
}

bool tavik_banner::init() {
  return initWithIcon(1);
}

PopupFrame* tavik_banner::openBoard() {
  tavik_detail* board = tavik_detail::create();
  if (board) board->show();
  return board;
}
