/*
 * Picks a random tip in the saved language from a table of at least 16.
 */
#include "core/SharedTables.h"

#include <cstdlib>

#include "engine/platform/UserDefault.h"

std::string randomTipText() {
  int language = engine::UserDefault::getInstance()->getIntegerForKey("language");
  return tipTextsForLanguage(language)[std::rand() % 16];
}
