/*
 * Uploads files and removes them by name. Both operations check their arguments, sign the raw
 * values, and hand the answer to a completion that deletes it; an upload goes out as a multipart
 * form, a removal as a delete request on the encoded name.
 */
#include "cloud/UploadService.h"

#include "ServiceCall.h"
#include "cloud/ArgumentChecks.h"
#include "cloud/CloudUploadResponse.h"

using namespace CloudNetwork;

UploadService* UploadService::_instance = nullptr;

UploadService* UploadService::Initialize(std::string apiKey, std::string secretKey) {
  if (!_instance) _instance = new UploadService();
  _instance->Init(apiKey, secretKey);
  return _instance;
}

// The table is indexed by the enum's numeric value, so its order has to follow FileType. The
// unsigned cast turns a negative value into a large one, so both ends of the range are covered by
// one test: 4 gives TXT, 9 gives OTHER.
std::string UploadService::getUploadFileType(FileType type) {
  static const char* const kTexts[] = {"AUDIO", "VIDEO", "IMAGE", "BINARY", "TXT",
                                       "XML",   "CSV",   "JSON",  "OTHER"};
  const auto index = static_cast<unsigned>(type);
  return index < std::size(kTexts) ? kTexts[index] : "OTHER";
}

void UploadService::UploadFile(const char* name, const char* filePath, FileType type,
                               const char* description, const Callback& callback) {
  auto* answer = cloudcall::open<CloudUploadResponse>(callback, [&] {
    checkNotNullOrBlank(name, "File Name");
    checkNotNullOrBlank(filePath, "File Path");
    checkNotNullOrBlank(description, "Description");
    checkCallbackSet(callback, "Callback");
  });
  if (!answer) return;

  const std::string timeStamp = utcTimeStamp();
  const std::string typeText = getUploadFileType(type);
  SigningMap signing;
  populateSignParams(signing, timeStamp);
  signing["name"] = name;
  signing["type"] = typeText;
  signing["description"] = description;
  // These form fields repeat the three values put in the signing map, and the two sets must stay
  // equal for the signature to match what is sent. The local file path is not signed.
  const std::map<std::string, std::string> fields{
      {"name", name}, {"type", typeText}, {"description", description}};
  HeaderList headers = cloudcall::signedHeaders(*this, signing, timeStamp);
  sendMultipartFile("uploadFile", name, filePath, fields, cloudcall::address("upload"), headers,
                    cloudcall::completion(answer));
}

void UploadService::RemoveFileByName(const char* name, const Callback& callback) {
  auto* answer = cloudcall::open<CloudUploadResponse>(callback, [&] {
    checkNotNullOrBlank(name, "File Name");
    checkCallbackSet(callback, "Callback");
  });
  if (!answer) return;

  const std::string timeStamp = utcTimeStamp();
  SigningMap signing;
  populateSignParams(signing, timeStamp);
  signing["name"] = name;
  HeaderList headers = cloudcall::signedHeaders(*this, signing, timeStamp);
  // The name is signed raw but encoded in the path, so a/b.txt stays one segment, a%2Fb.txt.
  sendDelete(cloudcall::address("upload/" + urlencode(name)), headers,
             cloudcall::completion(answer));
}
