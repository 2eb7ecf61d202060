#pragma once
// Empty base of every answer and of screens that receive cloud answers.

class CloudCallBack {
 public:
  CloudCallBack() {}
};
