#pragma once
// The one shared app state of the run: the values screens hand to each other, every call into
// the app's Java activity, and the start of the cloud services.

#include <string>

#include "engine/scene/Node.h"

class Management : public engine::Node {
 public:
  // The single instance, made with the defaults on the first call and never destroyed.
  static Management* sharedManagement();

  int pageIdx = 1;             // 0 free drawing, 1 to 19 story pages
  int openMode = 0;            // 0 story mode, 2 cloud mode (a page above a gallery)
  bool isOverlayOpen = false;  // a story page is open above a gallery list
  bool popupShown = false;     // the capture, flag or prize popup is on screen
  std::string cloudFileName;   // under "temp/": the gallery picture being opened
  bool isOnline = false;       // the title scene's cloud sign-in succeeded
  std::string albumFileName;   // under "my/": thumbnail of the drawing saved last
  std::string selectedUserId;  // owner of the gallery picture tapped last
  bool isFirst = true;         // the first home-screen visit of this run is still to come
  int adVisitCount = 0;        // counter of the promotion rotation

  // Initialises the user, upload and storage services with the installation's keys, read from
  // the cloud settings file; without one the app runs offline.
  void startCloud();
  // The cloud settings file startCloud() reads (the app's --cloud-config).
  static void setCloudConfigPath(const std::string& path);
  static std::string cloudConfigPath();
  // Whether startCloud() found usable settings.
  bool isCloudConfigured() const { return cloudConfigured_; }

  // The device id from the Java activity; "" when it has none.
  std::string getUUID();
  void sendAnalysisEvent(int event);
  void sendAnalysisEventAndroidStart();
  void openReview();
  void openCompanyApp();
  void openCompanyFace();
  void openCompanyHome();
  void crosspromotion(int app);
  void saveSns(std::string path);
  void initKidoz();
  void showKidoz();
  void hideKidoz();
  void openOtherAppAndroid(std::string packageId);
  void openTavik();

  // Back to the defaults, for tests that need a fresh run in one process.
  void resetForTest();

 protected:
  Management() = default;
  ~Management() override = default;

 private:
  bool cloudConfigured_ = false;
};
