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

void tavik_banner::openBoard() {
  if (tavik_detail* board = tavik_detail::create()) board->show();
}
