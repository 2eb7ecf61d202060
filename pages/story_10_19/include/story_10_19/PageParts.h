#pragma once
// Small pieces that the content of pages 10 to 19 builds with: copies of the child's drawing and
// the surface of shape-file bodies. What every story page shares is in story_1_9/PageContent.h.

#include <string>

namespace engine {
class PhysicsBody;
class Sprite;
}  // namespace engine

namespace page_parts {

// A sprite of the drawing at `path`, or null when it cannot be made (no path, no such file).
engine::Sprite* drawingCopy(const std::string& path);
// Gives every shape of `body` the page's restitution and friction (a shape file gives the rest).
void setSurface(engine::PhysicsBody* body, float restitution, float friction);

}  // namespace page_parts
