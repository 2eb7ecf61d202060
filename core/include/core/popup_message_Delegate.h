#pragma once
// The listener of a yes/no question: a screen that asks derives from it and tells its
// questions apart by the index it gave the popup.

class popup_message;

class popup_message_Delegate {
 public:
  virtual ~popup_message_Delegate() = default;
  virtual void popup_message_onClickOk(popup_message* popup, int index) = 0;
  virtual void popup_message_onClickCancel(popup_message* popup, int index) = 0;
};
