/*
 * Passes the app's requests to static methods of its Java activity and holds state that screens
 * share through one instance. The small helpers look the method up, call it, clear a thrown
 * exception and release the class reference; when the method is missing or no Java VM runs, the
 * request is dropped quietly apart from the log. Several requests report an analysis event before
 * they act.
 */
#include "core/Management.h"

#include "core/CloudStartup.h"
#include "core/JavaBridge.h"
#include "engine/base/Log.h"

namespace {

std::string& configPath() {
  static std::string* path = new std::string();
  return *path;
}

// Looks up a static method of the app's Java activity by name and signature.
bool getActivityMethodInfo(JavaMethodInfo& info, const char* methodName, const char* signature) {
  return JavaBridge::getStaticMethodInfo(info, JavaBridge::activityClassName(), methodName,
                                         signature);
}

// Calls a method of signature "()V"; nothing happens when it is missing.
void callVoid(const char* methodName) {
  JavaMethodInfo info;
  if (!getActivityMethodInfo(info, methodName, "()V")) return;
  info.env->CallStaticVoidMethod(info.classID, info.methodID);
  // An exception thrown in Java would otherwise stay pending and disturb the next JNI call.
  JavaBridge::clearPendingException(info.env, methodName);
  info.env->DeleteLocalRef(info.classID);
}

void callInt(const char* methodName, int value) {
  JavaMethodInfo info;
  if (!getActivityMethodInfo(info, methodName, "(I)V")) return;
  info.env->CallStaticVoidMethod(info.classID, info.methodID, static_cast<jint>(value));
  JavaBridge::clearPendingException(info.env, methodName);
  info.env->DeleteLocalRef(info.classID);
}

void callString(const char* methodName, const std::string& text) {
  JavaMethodInfo info;
  if (!getActivityMethodInfo(info, methodName, "(Ljava/lang/String;)V")) return;
  jstring arg = JavaBridge::newString(info.env, text);
  if (arg) {
    info.env->CallStaticVoidMethod(info.classID, info.methodID, arg);
    JavaBridge::clearPendingException(info.env, methodName);
    info.env->DeleteLocalRef(arg);
  } else {
    JavaBridge::clearPendingException(info.env, methodName);  // out of memory in the JVM
  }
  info.env->DeleteLocalRef(info.classID);
}

}  // namespace

// Created on first use and never deleted, so the pointer stays valid until the process ends.
Management* Management::sharedManagement() {
  static Management* instance = new Management();
  return instance;
}

// Has to come before startCloud(), which reads the path at the moment it runs.
void Management::setCloudConfigPath(const std::string& path) {
  configPath() = path;
}

std::string Management::cloudConfigPath() {
  return configPath();
}

void Management::startCloud() {
  engine::log("NetworkManagement::startCloud()");
  cloudConfigured_ = CloudStartup::start(configPath());
}

// Asks Java on each call and caches nothing. A missing method, a thrown exception and a null
// answer all give an empty string.
std::string Management::getUUID() {
  JavaMethodInfo info;
  if (!getActivityMethodInfo(info, "GetDevicesUUID", "()Ljava/lang/String;")) return "";
  auto answer = static_cast<jstring>(info.env->CallStaticObjectMethod(info.classID, info.methodID));
  std::string uuid;
  // The result of a call that threw must not be used, so the text is read after this check.
  if (!JavaBridge::clearPendingException(info.env, "GetDevicesUUID")) {
    uuid = JavaBridge::toString(info.env, answer);
  }
  if (answer) info.env->DeleteLocalRef(answer);
  info.env->DeleteLocalRef(info.classID);
  return uuid;
}

void Management::sendAnalysisEvent(int event) {
  // 100 marks the first run for the native side only; the activity never hears of it.
  if (event == 100) return;
  callInt("trackEvent", event);
}

void Management::sendAnalysisEventAndroidStart() {
  engine::log("Management::sendAnalysisEventAndroidStart()");
  callVoid("trackView");
}

void Management::openReview() {
  // Reported first, so the event is sent even when the activity has no method for the page.
  sendAnalysisEvent(201);
  engine::log("Management::openReview() android");
  callVoid("openreview");
}

void Management::openCompanyApp() {
  sendAnalysisEvent(202);
  engine::log("Management::openCompanyApp() android");
  callVoid("openrecompanyapp");
}

void Management::openCompanyFace() {
  sendAnalysisEvent(203);
  callVoid("openfacebook");
}

void Management::openCompanyHome() {
  sendAnalysisEvent(200);
  engine::log("Management::openCompanyHome() android");
  callVoid("openhome");
}

void Management::crosspromotion(int app) {
  // The app number is folded into the event: app 7 is reported as 20007, while the activity gets
  // the plain 7 below.
  sendAnalysisEvent(20000 + app);
  callInt("crosspromotion", app);
}

void Management::saveSns(std::string path) {
  callString("postWithImage", path);
}

void Management::initKidoz() {
  callVoid("addPanelToView");
}

// Sends the same request as initKidoz().
void Management::showKidoz() {
  callVoid("addPanelToView");
}

void Management::hideKidoz() {
  callVoid("hidePanelToView");
}

void Management::openOtherAppAndroid(std::string packageId) {
  callString("openotherapp", packageId);
}

void Management::openTavik() {
  sendAnalysisEvent(888);
  callVoid("opentavik");
}

// The instance lives as long as the process, so tests put its fields back here one by one. The
// path given to setCloudConfigPath() is kept.
void Management::resetForTest() {
  pageIdx = 1;
  openMode = 0;
  isOverlayOpen = false;
  popupShown = false;
  cloudFileName.clear();
  isOnline = false;
  albumFileName.clear();
  selectedUserId.clear();
  isFirst = true;
  adVisitCount = 0;
  cloudConfigured_ = false;
}
