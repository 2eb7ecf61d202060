// The shape-file add-on: named bodies from a plist, their mass, moment, shapes and masks, and
// forgetting one file's definitions.

#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsShapeCache.h"
#include "engine/platform/FileUtils.h"
#include "engine/testing/Harness.h"

namespace engine {
namespace {

// Loads physics body definitions from plist files through the shape cache and checks the bodies
// built from them, along with what is refused. Test files go into the harness's writable directory
// as a header, a run of body entries and a footer. They are then loaded by path, and bodies are
// requested by name. The path is also the handle for forgetting a file's definitions later. The
// cache is one shared instance, so each test has to leave it without the definitions it loaded.
// The last test reads a generated resource instead and is skipped when that resource is absent.
const char* kHeader =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>bodies</key>"
    "<dict>";
const char* kFooter = "</dict></dict></plist>\n";

class ShapeCacheTest : public ::testing::Test {
 protected:
  // Definitions live in the shared cache, not in the fixture. Without this, "Layer 17" from one
  // test would still be found by the next one.
  void TearDown() override { PhysicsShapeCache::getInstance()->removeAllShapes(); }
  // The text in `bodies` lands inside the "bodies" dictionary, so it must be a run of key and dict
  // pairs. The stream is a temporary that closes at the end of its statement, which puts the whole
  // file on disk before the caller loads the returned path.
  std::string write(const std::string& name, const std::string& bodies) {
    std::string path = harness_.writablePath() + name;
    std::ofstream(path) << kHeader << bodies << kFooter;
    return path;
  }
  PhysicsShapeCache* cache() { return PhysicsShapeCache::getInstance(); }
  testing::Harness harness_;
};

// The two bodies differ in what they leave out. "Layer 17" gives mass, moment, dynamic and group,
// while "page18_obj1" gives just a mass and its shapes, so that the test sees the defaults:
// dynamic, and a computed moment.
const char* kMachine =
    "<key>Layer 17</key><dict><key>mass</key><real>5</real><key>moment</key><real>40</real>"
    "<key>dynamic</key><false/><key>shapes</key><array>"
    "<dict><key>type</key><string>polygon</string><key>vertices</key><array>"
    "<string>{-50,-5}</string><string>{50,-5}</string><string>{50,5}</string>"
    "<string>{-50,5}</string></array><key>group</key><integer>-1</integer></dict>"
    "</array></dict>"
    "<key>page18_obj1</key><dict><key>mass</key><real>2</real><key>shapes</key><array>"
    "<dict><key>type</key><string>circle</string><key>radius</key><real>30</real>"
    "<key>offset</key><string>{0, 12}</string></dict>"
    "<dict><key>type</key><string>polygon</string><key>vertices</key><array>"
    "<string>{-20,-20}</string><string>{20,-20}</string><string>{0,10}</string></array></dict>"
    "</array></dict>";

TEST_F(ShapeCacheTest, BodiesComeFromTheNamedDefinitions) {
  ASSERT_TRUE(cache()->addShapesWithFile(write("machine.plist", kMachine)));

  PhysicsBody* toy = cache()->createBodyWithName("page18_obj1");
  ASSERT_NE(toy, nullptr);
  EXPECT_TRUE(toy->isDynamic());
  EXPECT_FLOAT_EQ(toy->getMass(), 2.f);
  ASSERT_EQ(toy->getShapes().size(), 2u);
  // Shapes keep the order of the file's array, so index 0 is the circle and index 1 the triangle.
  PhysicsShape* circle = toy->getShapes()[0];
  EXPECT_EQ(circle->getType(), PhysicsShape::Type::CIRCLE);
  EXPECT_EQ(circle->getOffset(), Vec2(0.f, 12.f));
  EXPECT_FLOAT_EQ(circle->getDensity(), 0.f) << "the file's mass is the body's";
  EXPECT_EQ(toy->getShapes()[1]->getType(), PhysicsShape::Type::POLYGON);
  EXPECT_GT(toy->getMoment(), 0.f) << "derived when the file gives none";

  PhysicsBody* wall = cache()->createBodyWithName("Layer 17");
  ASSERT_NE(wall, nullptr);
  EXPECT_FALSE(wall->isDynamic());
  EXPECT_FLOAT_EQ(wall->getMoment(), 40.f);
  EXPECT_EQ(wall->getFirstShape()->getGroup(), -1);
  EXPECT_NE(cache()->createBodyWithName("page18_obj1"), toy) << "a new body each time";
}

TEST_F(ShapeCacheTest, RemovingAFileForgetsOnlyItsBodies) {
  std::string machine = write("machine.plist", kMachine);
  std::string other = write("other.plist",
                            "<key>ball</key><dict><key>shapes</key><array><dict><key>type</key>"
                            "<string>circle</string><key>radius</key><real>5</real></dict>"
                            "</array></dict>");
  // Two files are loaded so that the test can tell forgetting one file from emptying the whole
  // cache.
  ASSERT_TRUE(cache()->addShapesWithFile(machine));
  ASSERT_TRUE(cache()->addShapesWithFile(other));
  cache()->removeShapesWithFile(machine);
  EXPECT_FALSE(cache()->hasBody("Layer 17"));
  EXPECT_EQ(cache()->createBodyWithName("page18_obj1"), nullptr);
  EXPECT_TRUE(cache()->hasBody("ball"));
  // Forgetting must also drop any record that the path was loaded, or this second load would bring
  // nothing back.
  ASSERT_TRUE(cache()->addShapesWithFile(machine)) << "loads again after being forgotten";
  EXPECT_TRUE(cache()->hasBody("Layer 17"));
}

TEST_F(ShapeCacheTest, BadFilesAndBadDefinitionsAreRefusedWithALogLine) {
  // A file that is missing or cannot be parsed fails the whole call. A readable file with some bad
  // definitions, as below, still returns true and loses just those bodies.
  EXPECT_FALSE(cache()->addShapesWithFile(harness_.writablePath() + "missing.plist"));
  std::string garbage = harness_.writablePath() + "garbage.plist";
  std::ofstream(garbage) << "not a plist";
  EXPECT_FALSE(cache()->addShapesWithFile(garbage));

  struct Row {
    const char* name;
    const char* body;
  };
  // Each row is a single shape dictionary, later wrapped in a body named after the row. That shape
  // is the body's only content, so it alone decides whether the body is refused.
  const Row bad[] = {
      {"zero_radius",
       "<dict><key>type</key><string>circle</string><key>radius</key><real>0</real>"
       "</dict>"},
      {"two_vertices",
       "<dict><key>type</key><string>polygon</string><key>vertices</key><array>"
       "<string>{0,0}</string><string>{1,1}</string></array></dict>"},
      {"bad_vertex",
       "<dict><key>type</key><string>polygon</string><key>vertices</key><array>"
       "<string>{0,0}</string><string>{1,x}</string><string>{2,0}</string></array>"
       "</dict>"},
      {"unknown_type", "<dict><key>type</key><string>blob</string></dict>"},
      {"negative_density",
       "<dict><key>type</key><string>circle</string><key>radius</key>"
       "<real>3</real><key>density</key><real>-1</real></dict>"},
      // Groups are ints: a number outside their range names no group.
      {"group_1e10",
       "<dict><key>type</key><string>circle</string><key>radius</key>"
       "<real>3</real><key>group</key><real>1e10</real></dict>"},
      {"group_below_int",
       "<dict><key>type</key><string>circle</string><key>radius</key>"
       "<real>3</real><key>group</key><integer>-2147483649</integer></dict>"},
      {"group_above_int",
       "<dict><key>type</key><string>circle</string><key>radius</key>"
       "<real>3</real><key>group</key><integer>2147483648</integer></dict>"},
      // Shapes the physics refuses are refused with their body when the file is read, so that
      // no body is made without them.
      {"collinear_vertices",
       "<dict><key>type</key><string>polygon</string><key>vertices</key><array>"
       "<string>{0,0}</string><string>{1,1}</string><string>{2,2}</string></array></dict>"},
      {"far_vertex",
       "<dict><key>type</key><string>polygon</string><key>vertices</key><array>"
       "<string>{-2e32,230}</string><string>{210,-230}</string><string>{210,230}</string>"
       "</array></dict>"},
      {"density_beyond_float",
       "<dict><key>type</key><string>circle</string><key>radius</key>"
       "<real>3</real><key>density</key><real>1e39</real></dict>"},
  };
  // These bodies share a file with the bad rows, so a refusal must not spread to its neighbours.
  // "lowest_group" holds both ends of the int range, -2147483648 and 2147483647, each one step
  // inside the values refused in "group_below_int" and "group_above_int".
  std::string bodies =
      "<key>good</key><dict><key>shapes</key><array><dict><key>type</key><string>circle"
      "</string><key>radius</key><real>4</real></dict></array></dict>"
      "<key>lowest_group</key><dict><key>shapes</key><array><dict><key>type</key><string>"
      "circle</string><key>radius</key><real>4</real><key>group</key><integer>-2147483648"
      "</integer></dict><dict><key>type</key><string>circle</string><key>radius</key><real>4"
      "</real><key>group</key><integer>2147483647</integer></dict></array></dict>"
      "<key>negative_mass</key><dict><key>mass</key><real>-2</real><key>shapes</key><array>"
      "<dict><key>type</key><string>circle</string><key>radius</key><real>4</real></dict>"
      "</array></dict><key>no_shapes</key><dict></dict>";
  for (const Row& row : bad) {
    bodies += std::string("<key>") + row.name + "</key><dict><key>shapes</key><array>" + row.body +
              "</array></dict>";
  }
  // Clears what the two failed loads above may have logged, so that "skipped" can come only from
  // the mixed file or the calls after it.
  harness_.clearLog();
  ASSERT_TRUE(cache()->addShapesWithFile(write("mixed.plist", bodies)));
  EXPECT_TRUE(cache()->hasBody("good"));
  PhysicsBody* grouped = cache()->createBodyWithName("lowest_group");
  ASSERT_NE(grouped, nullptr);
  ASSERT_EQ(grouped->getShapes().size(), 2u);
  EXPECT_EQ(grouped->getShapes()[0]->getGroup(), INT_MIN);
  EXPECT_EQ(grouped->getShapes()[1]->getGroup(), INT_MAX);
  // These two fail at the level of the body. "negative_mass" has a valid circle, so its mass is
  // the reason, and "no_shapes" is an empty dictionary.
  for (const char* name : {"negative_mass", "no_shapes"}) EXPECT_FALSE(cache()->hasBody(name));
  for (const Row& row : bad) EXPECT_FALSE(cache()->hasBody(row.name)) << row.name;
  EXPECT_TRUE(harness_.logContains("skipped"));
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// The capsule machine's shape file from the generated resources has every body the page names.
TEST(ShapeCacheResources, TheCapsuleMachineFileDefinesEveryBodyThePageMakes) {
  testing::Harness harness;
  const std::string file = "img/page/page_18/page_18_obi.plist";
  // An empty full path means the file was not found. The resources are generated separately, so
  // their absence skips the test and does not fail it.
  if (FileUtils::getInstance()->fullPathForFilename(file).empty()) {
    GTEST_SKIP() << "generated resources not built";
  }
  PhysicsShapeCache* cache = PhysicsShapeCache::getInstance();
  ASSERT_TRUE(cache->addShapesWithFile(file));
  // With the two loops this makes twelve names: three layers, "page18_got1_1" to "page18_got4_1",
  // and "page18_obj1" to "page18_obj5".
  std::vector<std::string> names = {"Layer 17", "Layer 16", "Layer 15"};
  for (int c = 1; c <= 4; ++c) names.push_back("page18_got" + std::to_string(c) + "_1");
  for (int k = 1; k <= 5; ++k) names.push_back("page18_obj" + std::to_string(k));
  for (const std::string& name : names) {
    PhysicsBody* body = cache->createBodyWithName(name);
    ASSERT_NE(body, nullptr) << name;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // "Layer 17" gives 0 and must be static; "page18_obj1" gives npos and must be dynamic.
    EXPECT_EQ(body->isDynamic(), name.rfind("Layer", 0) != 0) << name;
    EXPECT_FALSE(body->getShapes().empty()) << name;
  }
  // This test has no fixture teardown to empty the shared cache, so it forgets its file itself.
  cache->removeShapesWithFile(file);
  EXPECT_FALSE(cache->hasBody("Layer 17"));
}

}  // namespace
}  // namespace engine
