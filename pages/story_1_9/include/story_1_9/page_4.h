#pragma once
// Story page 4, door and hats: the child's drawing waits outside a closed door in a hat and
// knocks every 4 s. A tap opens the door, a tap on the drawing brings it in, and a second tap
// makes it leave its hat behind and hop away; then the door closes and it stands outside again
// in a new hat. Without a drawing the open door closes again by itself after the same time.

#include <vector>

#include "frame/page_frame.h"

namespace engine {
class Scene;
class Sprite;
}  // namespace engine

class page_4 : public page_frame {
 public:
  static page_4* create();
  static engine::Scene* createScene();
  // The live page 4, or null.
  static page_4* sharedpage_4();

  page_4();

  // Makes the drawing with its hat and the hidden hat left behind, and starts the knocking.
  void createObj();
  // One step of the knock loop: a knock and a wobble of the closed door, then the next in 4 s.
  void doorknockSound();
  // The room sound after the hop; the door closes 4.5 s later.
  void playRoomSound();
  // Closes the door and puts the drawing back outside with a new hat.
  void closedoor();
  // One footstep of the hop.
  void playFrog();

  // The door, then the drawing, answer the first touch.
  void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event) override;

  engine::Sprite* background = nullptr;  // the front wall with the doorway
  engine::Sprite* drawing = nullptr;     // null without a drawing
  engine::Sprite* closedDoor = nullptr;  // shown means the door is closed
  engine::Sprite* openDoor = nullptr;
  engine::Sprite* hat = nullptr;     // on the drawing
  engine::Sprite* hatOff = nullptr;  // the same hat, left behind in the room

 protected:
  void createBG() override;

 private:
  // A new hat number: the hat on the drawing and the hidden one left behind.
  void makeHats();
};
