#pragma once
// Client of the cloud service's file store. Operations answer once, on the main thread, with
// a CloudUploadResponse* passed as void*.

#include <functional>
#include <string>

#include "cloud/CloudService.h"
#include "cloud/FileType.h"

class UploadService : public CloudService {
 public:
  using Callback = std::function<void(void*)>;

  static UploadService* Initialize(std::string apiKey, std::string secretKey);
  static UploadService* getInstance() { return _instance; }

  static std::string getUploadFileType(FileType type);

  void UploadFile(const char* name, const char* filePath, FileType type, const char* description,
                  const Callback& callback);
  void RemoveFileByName(const char* name, const Callback& callback);

 private:
  UploadService() = default;
  static UploadService* _instance;
};
