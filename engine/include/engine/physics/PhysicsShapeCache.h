#pragma once
// The shape-file add-on: named body definitions loaded from plist files, turned into bodies on
// request, and forgotten per file.
//
// File format (an XML property list):
//   <dict>
//     <key>bodies</key>
//     <dict>
//       <key>NAME</key>
//       <dict>
//         <key>mass</key><real>2</real>          (optional; derived from the shapes if absent)
//         <key>moment</key><real>50</real>       (optional; derived if absent)
//         <key>dynamic</key><true/>              (optional, default true)
//         <key>shapes</key>
//         <array>
//           <dict>
//             <key>type</key><string>circle</string>
//             <key>radius</key><real>20</real>
//             <key>offset</key><string>{0,0}</string>            (optional)
//           </dict>
//           <dict>
//             <key>type</key><string>polygon</string>
//             <key>vertices</key><array><string>{-10,-10}</string>...</array>
//             <key>offset</key><string>{0,0}</string>            (optional)
//           </dict>
//         </array>
//         Every shape may also carry density, restitution, friction (reals; density defaults
//         to 0, restitution and friction to the engine's default), group (integer) and the
//         masks category, collision and contactTest (integers).
//       </dict>
//     </dict>
//   </dict>
// Points are in the node's points measured from its anchor point (the body's origin).

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class PhysicsBody;

class PhysicsShapeCache {
 public:
  static PhysicsShapeCache* getInstance();

  // Reads the file (through the resource search paths). Returns false with a log line when the
  // file is missing or malformed; a body definition that is malformed is skipped with a log
  // line. Loading a file again is a no-op; a name defined by another file is replaced.
  bool addShapesWithFile(const std::string& plist);
  // A new autoreleased body from the named definition, or null with a log line.
  PhysicsBody* createBodyWithName(const std::string& name) const;
  bool hasBody(const std::string& name) const;
  // Forgets the definitions that `plist` brought in.
  void removeShapesWithFile(const std::string& plist);
  void removeAllShapes();

  struct BodyDef;

 private:
  PhysicsShapeCache();
  ~PhysicsShapeCache();

  std::map<std::string, std::shared_ptr<BodyDef>> bodies_;
  std::map<std::string, std::vector<std::string>> namesByFile_;
};

}  // namespace engine
