/*
 * Keeps one factory per screen target, so a screen can be opened without its class being known to
 * the caller. install() fills a slot and create() runs it, logging and returning null when the
 * slot is empty or the factory makes nothing.
 */
#include "core/ScreenRoute.h"

#include <array>

#include "engine/base/Log.h"

namespace {

// Has to cover the highest Target value, because slot() turns the enum into an array index without
// a range check.
constexpr std::size_t kTargets = 6;

std::array<ScreenRoute::Factory, kTargets>& factories() {
  static auto* all = new std::array<ScreenRoute::Factory, kTargets>();
  return *all;
}

std::size_t slot(ScreenRoute::Target target) {
  return static_cast<std::size_t>(target);
}

}  // namespace

void ScreenRoute::install(Target target, Factory factory) {
  factories()[slot(target)] = std::move(factory);
}

void ScreenRoute::uninstallAll() {
  for (Factory& f : factories()) f = nullptr;
}

bool ScreenRoute::isInstalled(Target target) {
  return static_cast<bool>(factories()[slot(target)]);
}

const char* ScreenRoute::nameOf(Target target) {
  switch (target) {
    case Target::intro:
      return "intro";
    case Target::index_page:
      return "index_page";
    case Target::tavik_banner:
      return "tavik_banner";
    case Target::shop_icn:
      return "shop_icn";
    case Target::my_cloud:
      return "my_cloud";
    case Target::my_scrap:
      return "my_scrap";
  }
  return "?";
}

engine::Node* ScreenRoute::create(Target target) {
  const Factory& factory = factories()[slot(target)];
  engine::Node* node = factory ? factory() : nullptr;
  if (!node) engine::log("ScreenRoute: no %s could be made", nameOf(target));
  return node;
}
