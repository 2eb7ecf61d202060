/*
 * Maps a story page number to its page class, reached either as a scene through LoadingScene or as
 * a bare layer. Both public methods go through one table, so a page number means the same class in
 * either.
 */
#include "frame/StoryPageRoute.h"

#include <iterator>

#include "core/LoadingScene.h"
#include "story_10_19/page_10.h"
#include "story_10_19/page_11.h"
#include "story_10_19/page_12.h"
#include "story_10_19/page_13.h"
#include "story_10_19/page_14.h"
#include "story_10_19/page_15.h"
#include "story_10_19/page_16.h"
#include "story_10_19/page_17.h"
#include "story_10_19/page_18.h"
#include "story_10_19/page_19.h"
#include "story_1_9/page_1.h"
#include "story_1_9/page_2.h"
#include "story_1_9/page_3.h"
#include "story_1_9/page_4.h"
#include "story_1_9/page_5.h"
#include "story_1_9/page_6.h"
#include "story_1_9/page_7.h"
#include "story_1_9/page_8.h"
#include "story_1_9/page_9.h"

namespace {

// Both ways into one page class.
struct Route {
  engine::Scene* (*bridge)();
  page_frame* (*layer)();
};

// The lambdas capture nothing, so they convert to plain function pointers and the table can be
// built at compile time.
template <class Page>
constexpr Route routeOf() {
  return {[]() -> engine::Scene* { return LoadingScene<Page>::scene(); },
          []() -> page_frame* { return Page::create(); }};
}

// The order is the mapping: entry 0 is page 1, so a new page goes at its number's place.
constexpr Route kRoutes[] = {
    routeOf<page_1>(),  routeOf<page_2>(),  routeOf<page_3>(),  routeOf<page_4>(),
    routeOf<page_5>(),  routeOf<page_6>(),  routeOf<page_7>(),  routeOf<page_8>(),
    routeOf<page_9>(),  routeOf<page_10>(), routeOf<page_11>(), routeOf<page_12>(),
    routeOf<page_13>(), routeOf<page_14>(), routeOf<page_15>(), routeOf<page_16>(),
    routeOf<page_17>(), routeOf<page_18>(), routeOf<page_19>(),
};
// Stops the build when pages and kPageCount differ; routeFor() relies on it for its upper bound.
static_assert(std::size(kRoutes) == page_frame::kPageCount);

const Route* routeFor(int pageIdx) {
  // Page numbers start at 1: page 19 reads entry 18, while 0 and 20 give null, which both callers
  // pass on.
  if (pageIdx < 1 || pageIdx > page_frame::kPageCount) return nullptr;
  return &kRoutes[pageIdx - 1];
}

}  // namespace

engine::Scene* StoryPageRoute::bridgeScene(int pageIdx) {
  const Route* route = routeFor(pageIdx);
  return route ? route->bridge() : nullptr;
}

page_frame* StoryPageRoute::createLayer(int pageIdx) {
  const Route* route = routeFor(pageIdx);
  return route ? route->layer() : nullptr;
}
