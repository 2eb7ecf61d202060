// The routes into the screens above the core, and the promotion rule of the home screen and the
// page list: its ad-free dates and its turn by turn rotation on one counter.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "CoreTestSupport.h"
#include "JavaTestSupport.h"
#include "core/Management.h"
#include "core/ScreenRoute.h"
#include "core/promoRotation.h"
#include "engine/base/Clock.h"
#include "engine/scene/Layer.h"
#include "engine/scene/TransitionScene.h"

namespace {

using Target = ScreenRoute::Target;

// A layer that says which route built it.
class routed_layer : public engine::Layer {
 public:
  // The name is the only mark the tests read back, through getName or findByName, so it is set
  // before the layer leaves this function.
  static routed_layer* create(const char* name) {
    routed_layer* layer = engine::createAutoreleased<routed_layer>();
    layer->setName(name);
    return layer;
  }
};

// Wraps the named layer in a real scene, because the bridge accepts only a scene from a route. The
// name sits on the child, so tests look it up with findByName.
engine::Scene* routedScene(const char* name) {
  engine::Scene* scene = engine::Scene::create();
  scene->addChild(routed_layer::create(name));
  return scene;
}

class ScreenRouteTest : public coretest::CoreTest {};

// The first pass checks that each route starts out empty, then fills it. The second pass builds
// only after all six are installed, so two targets sharing one slot would show up as a wrong name.
TEST_F(ScreenRouteTest, EachTargetBuildsThroughItsOwnFactoryAndAMissingOneLogs) {
  struct Row {
    Target target;
    const char* name;
  };
  const Row rows[] = {{Target::intro, "intro"},
                      {Target::index_page, "index_page"},
                      {Target::tavik_banner, "tavik_banner"},
                      {Target::shop_icn, "shop_icn"},
                      {Target::my_cloud, "my_cloud"},
                      {Target::my_scrap, "my_scrap"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_FALSE(ScreenRoute::isInstalled(row.target));
    // Without this, a message logged for an earlier row could still be in the log when this row is
    // checked.
    h().clearLog();
    EXPECT_EQ(ScreenRoute::create(row.target), nullptr);
    EXPECT_TRUE(h().logContains(std::string("ScreenRoute: no ") + row.name + " could be made"));
    ScreenRoute::install(row.target, [name = row.name] { return routed_layer::create(name); });
  }
  for (const Row& row : rows) {
    engine::Node* node = ScreenRoute::create(row.target);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getName(), row.name);
  }
  // An empty factory takes the route away again.
  ScreenRoute::install(Target::shop_icn, nullptr);
  EXPECT_FALSE(ScreenRoute::isInstalled(Target::shop_icn));
  EXPECT_TRUE(ScreenRoute::isInstalled(Target::tavik_banner));
}

// Order matters here: the first step enters the bridge and runs the factory, the second has the
// transition as the running scene, and the 1.1 seconds after that carry the fade. The factory must
// run once over the whole path.
TEST_F(ScreenRouteTest, TheBridgeBuildsTheRoutedSceneAfterTheCallerLeftAndFadesIntoIt) {
  runEmptyScene();
  int built = 0;
  // The counter is captured by reference, so this factory may run only while the test body is
  // alive.
  ScreenRoute::install(Target::index_page, [&built] {
    ++built;
    return routedScene("home");
  });
  engine::Director::getInstance()->replaceScene(ScreenRoute::bridgeScene<Target::index_page>());
  h().step();
  EXPECT_EQ(built, 1) << "built as the bridge enters";
  h().step();
  EXPECT_NE(dynamic_cast<engine::TransitionScene*>(h().runningScene()), nullptr);
  h().stepSeconds(1.1);
  EXPECT_EQ(built, 1);
  EXPECT_NE(h().findByName("home"), nullptr);
}

// A route may hold a factory for any node, so the bridge has to check what it gets. The wait of
// 1.2 seconds would be ample for a normal hand-over, yet the loading scene must still be there.
TEST_F(ScreenRouteTest, ALayerWhereASceneBelongsLeavesTheBridgeStanding) {
  runEmptyScene();
  ScreenRoute::install(Target::intro, [] { return routed_layer::create("not a scene"); });
  engine::Director::getInstance()->replaceScene(ScreenRoute::bridgeScene<Target::intro>());
  h().stepSeconds(1.2);
  EXPECT_NE(h().findFirst<LoadingScene<ScreenRoute::Screen<Target::intro>>>(), nullptr);
  EXPECT_TRUE(h().logContains("LoadingScene: the target scene could not be built"));
}

TEST_F(ScreenRouteTest, TheAdFreeWindowIsTheFirstTwentyOneDaysOfDecember2016ByLocalDate) {
  struct Row {
    int year, month, day;
    bool adFree;
  };
  // Both edges are covered: 1 and 21 December are inside, 30 November and 22 December outside. 10
  // December of 2015 and 2017 shows that the year counts too.
  const Row rows[] = {{2016, 12, 1, true},   {2016, 12, 10, true},  {2016, 12, 21, true},
                      {2016, 12, 22, false}, {2016, 11, 30, false}, {2015, 12, 10, false},
                      {2017, 12, 10, false}, {2016, 3, 15, false}};
  for (const Row& row : rows) {
    engine::Clock::getInstance()->setFixedTime(
        engine::testing::Harness::unixTime(row.year, row.month, row.day));
    EXPECT_EQ(promoRotation::adFreeWindow(), row.adFree)
        << row.year << "-" << row.month << "-" << row.day;
  }
  // The local date decides: 21 December 23:30 UTC is already the 22nd nine hours east.
  engine::Clock::getInstance()->setFixedTime(
      engine::testing::Harness::unixTime(2016, 12, 21, 23, 30));
  EXPECT_TRUE(promoRotation::adFreeWindow());
  // Only the offset changes, not the moment: 23:30 plus nine hours is 08:30 on the 22nd, so the
  // answer flips.
  engine::Clock::getInstance()->setUtcOffset(9 * 3600);
  EXPECT_FALSE(promoRotation::adFreeWindow());
}

TEST_F(ScreenRouteTest, TheRotationTakesTurnsOnOneCounter) {
  javatest::startCheckedVm();
  javatest::setStoragePath(h().writablePath());
  ScreenRoute::install(Target::tavik_banner, [] { return routed_layer::create("banner"); });
  ScreenRoute::install(Target::shop_icn, [] { return routed_layer::create("shop"); });
  engine::Scene* scene = runEmptyScene();
  // The turn of each visit, for the count before it: 0 banner, 1 shop, 2 ad panel, and round.
  const char* const turns[] = {"banner", "shop", nullptr, "banner", "shop", nullptr};
  // Six visits make two full rounds, so the step from the ad panel back to the banner is covered
  // as well.
  for (int visit = 0; visit < 6; ++visit) {
    SCOPED_TRACE(visit);
    // Children and recorded calls are emptied first, so the checks below see only what this visit
    // added.
    scene->removeAllChildren();
    javatest::clearRecordedCalls();
    promoRotation::apply(scene);
    // The counter grows on ad panel turns too and does not restart after a round: it reads 3 after
    // the first panel and 6 at the end.
    EXPECT_EQ(Management::sharedManagement()->adVisitCount, visit + 1);
    // A null turn stands for the ad panel, which adds no node to the scene and shows only as a
    // recorded Java call.
    if (turns[visit]) {
      ASSERT_EQ(scene->getChildrenCount(), 1u);
      engine::Node* layer = scene->getChildren().front();
      EXPECT_EQ(layer->getName(), turns[visit]);
      EXPECT_EQ(layer->getLocalZOrder(), 990);
      EXPECT_EQ(layer->getPosition(), engine::Vec2::ZERO);
      EXPECT_THAT(javatest::recordedCalls(), ::testing::IsEmpty());
    } else {
      EXPECT_EQ(scene->getChildrenCount(), 0u);
      EXPECT_THAT(javatest::recordedCalls(), ::testing::ElementsAre("addPanelToView()"));
    }
  }
}

}  // namespace
