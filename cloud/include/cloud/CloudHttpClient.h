#pragma once
// The one HTTP client: queues requests for its worker thread, which transfers them one at a
// time in arrival order, and hands at most one finished response per frame back to the main
// thread through the engine's scheduler.

#include <atomic>

namespace CloudNetwork {

class CloudHttpRequest;
class CloudHttpResponse;

class CloudHttpClient {
 public:
  // The client, created on the first call (main thread); never destroyed.
  static CloudHttpClient* getInstance();

  // Queues a request (null is ignored); the client owns it from here on.
  void send(CloudHttpRequest* request);

  int getTimeoutForConnect() const { return timeoutForConnect.load(); }
  int getTimeoutForRead() const { return timeoutForRead.load(); }
  // Lets tests shorten the time-outs; they apply to transfers that start afterwards.
  void setTimeoutForConnect(int seconds) { timeoutForConnect.store(seconds); }
  void setTimeoutForRead(int seconds) { timeoutForRead.store(seconds); }

  // Main-thread delivery step, run once a frame: completes the oldest finished response.
  void dispatchResponseCallbacks();
  // The worker's body; runs for the rest of the process.
  void networkThread();

  virtual ~CloudHttpClient() = default;

 private:
  CloudHttpClient();
  void registerWithScheduler();
  // Performs one transfer; returns true on a completed transfer with status 200.
  bool perform(CloudHttpRequest* request, CloudHttpResponse* response, long* code);

  std::atomic<int> timeoutForConnect{30};
  std::atomic<int> timeoutForRead{60};
  bool scheduled = false;
};

}  // namespace CloudNetwork
