#pragma once
// A menu item drawn by up to three nodes: the normal picture, the one shown while the finger is
// on it, and the one shown while it is disabled. Its size is the normal picture's size.

#include "engine/scene/MenuItem.h"

namespace engine {

class MenuItemSprite : public MenuItem {
 public:
  static MenuItemSprite* create(Node* normal, Node* selected, const Callback& callback);
  static MenuItemSprite* create(Node* normal, Node* selected);
  static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled,
                                const Callback& callback);
  bool initWithNormalSprite(Node* normal, Node* selected, Node* disabled, const Callback& callback);

  Node* getNormalImage() const { return normal_; }
  Node* getSelectedImage() const { return selected_; }
  Node* getDisabledImage() const { return disabled_; }
  void setNormalImage(Node* image);
  void setSelectedImage(Node* image);
  void setDisabledImage(Node* image);

  void selected() override;
  void unselected() override;
  void setEnabled(bool enabled) override;

 private:
  void replaceImage(Node*& slot, Node* image, int tag);
  void updateImagesVisibility();

  Node* normal_ = nullptr;
  Node* selected_ = nullptr;
  Node* disabled_ = nullptr;
};

}  // namespace engine
