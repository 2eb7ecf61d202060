/*
 * Signs requests and runs them with libcurl, one blocking transfer per call. The signature is made
 * from the raw values, while the URL gets the percent-encoded ones, and the stamp and signature
 * travel as headers. upload and findByQuery only arrange arguments for send; get shares the CA
 * file and the body callback but signs nothing. The public knobs are read at each send, so a test
 * can change them between calls. A failed transfer does not throw: it leaves status at -1 and puts
 * libcurl's text in error.
 */
#include "SignedClient.h"

#include <curl/curl.h>
#include <json/json.h>

#include <fstream>
#include <stdexcept>

#include "standin/Signing.h"

namespace {

// libcurl may call this many times for one answer, with pieces that are not zero-terminated.
// Returning anything other than the number of bytes offered makes it abort the transfer.
size_t appendBody(char* data, size_t size, size_t count, void* target) {
  static_cast<std::string*>(target)->append(data, size * count);
  return size * count;
}

}  // namespace

// A missing file or broken JSON throws from the read. A key absent from the object does not: it
// reads as an empty string, or 0 for the port.
SignedClient::SignedClient(const std::string& settingsFile) {
  std::ifstream in(settingsFile);
  Json::Value settings;
  in >> settings;
  host_ = settings["host"].asString();
  port_ = settings["port"].asInt();
  apiKey = settings["apiKey"].asString();
  secretKey = settings["secretKey"].asString();
  caFile_ = settings["caFile"].asString();
}

std::string SignedClient::baseUrl() const {
  return "https://" + host_ + ":" + std::to_string(port_);
}

// signedParams reach only the signature and query only the URL, so a value that belongs in both
// has to be passed in both.
SignedClient::Answer SignedClient::send(const std::string& method,
                                        const std::vector<std::string>& segments,
                                        const std::map<std::string, std::string>& signedParams,
                                        const std::map<std::string, std::string>& query,
                                        const std::string& body,
                                        const std::vector<FormPart>& form) {
  using standin::signing::urlencode;
  // Taken once, because the signed stamp and the one in the header must be the same text.
  // clockOffset has no effect when a stamp is given.
  const std::string timeStamp =
      this->timeStamp.empty()
          ? standin::signing::formatTimeStamp(std::chrono::system_clock::now() + clockOffset)
          : this->timeStamp;
  standin::signing::Params params(signedParams.begin(), signedParams.end());
  // Later writes win: an extraSigned entry replaces a signedParams entry of the same key, and the
  // three base entries below replace both.
  for (const auto& [k, v] : extraSigned) params[k] = v;
  params["apiKey"] = apiKey;
  params["timeStamp"] = timeStamp;
  params["version"] = "1.0";
  std::string signature = standin::signing::signature(secretKey, params);
  // Changes exactly one character whatever it was: 'A' becomes 'B', anything else becomes 'A'. The
  // length stays the same.
  if (tamperSignature) signature[0] = signature[0] == 'A' ? 'B' : 'A';

  std::string url = baseUrl() + "/cloud/1.0";
  for (const auto& segment : segments) url += "/" + urlencode(segment);
  url += "?";
  // Each pair ends in '&', so the value "a b" of key q gives "?q=a%20b&". With no query the bare
  // "?" remains.
  for (const auto& [k, v] : query) url += urlencode(k) + "=" + urlencode(v) + "&";

  Answer answer;
  CURL* curl = nullptr;
  if (keepAlive) {
    // Created at the first keepAlive send and released with the last shared_ptr to it; a copied
    // client shares the handle and its connection.
    if (!handle_) handle_ = std::shared_ptr<void>(curl_easy_init(), curl_easy_cleanup);
    curl = static_cast<CURL*>(handle_.get());
    curl_easy_reset(curl);  // options go, the open connection stays
  } else {
    curl = curl_easy_init();
  }
  curl_slist* headers = nullptr;
  for (const std::string& line :
       {"apiKey:" + apiKey, "timeStamp:" + timeStamp, "signature:" + signature,
        std::string("version:1.0"), std::string("Accept: application/json"),
        std::string(form.empty() ? "Content-Type: application/json"
                                 : "Content-Type: multipart/form-data")}) {
    // curl_slist_append copies the line, so the temporary strings may go; the list itself must
    // live until the transfer is over.
    headers = curl_slist_append(headers, line.c_str());
  }
  curl_mime* mime = nullptr;
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_CAINFO, caFile_.c_str());
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer.body);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, 30L);
  // A non-empty form decides the request: it goes out as a POST whatever method says, and body is
  // ignored.
  if (!form.empty()) {
    mime = curl_mime_init(curl);
    for (const auto& part : form) {
      curl_mimepart* p = curl_mime_addpart(mime);
      curl_mime_name(p, part.name.c_str());
      // The length is passed because picture bytes may contain zeros.
      curl_mime_data(p, part.content.data(), part.content.size());
      if (part.isFile) curl_mime_filename(p, "thumb.png");
    }
    curl_easy_setopt(curl, CURLOPT_MIMEPOST, mime);
  } else if (method == "POST" || method == "PUT") {
    // libcurl keeps this pointer without copying, so body must outlive the transfer. The explicit
    // size lets it hold zero bytes. These options make a POST, and for PUT only the verb is then
    // replaced.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    if (method == "PUT") curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "PUT");
  } else if (method == "DELETE") {
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "DELETE");
  }
  CURLcode rc = curl_easy_perform(curl);
  if (rc == CURLE_OK) {
    // An HTTP refusal such as 401 is still CURLE_OK, so it shows up in status with error empty.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &answer.status);
  } else {
    answer.error = curl_easy_strerror(rc);
  }
  // Freed only after the transfer, which uses both; null is accepted when there was no form. A
  // kept handle is reset before its next use, so it never follows these old pointers.
  curl_mime_free(mime);
  curl_slist_free_all(headers);
  if (!keepAlive) curl_easy_cleanup(curl);
  return answer;
}

// The signature covers name, type and description, not the picture's bytes or the filename field.
SignedClient::Answer SignedClient::upload(const std::string& name, const std::string& bytes) {
  return send("POST", {"upload"}, {{"name", name}, {"type", "IMAGE"}, {"description", "file"}}, {},
              "",
              {{"uploadFile", bytes, true},
               {"filename", name},
               {"description", "file"},
               {"name", name},
               {"type", "IMAGE"}});
}

SignedClient::Answer SignedClient::findByQuery(const std::string& collection,
                                               const std::string& jsonQuery) {
  // jsonQuery is given twice: raw for the signature, and as a query value that send encodes.
  return send("GET", {"storage", "findDocsByQuery", "dbName", "page", "collectionName", collection},
              {{"dbName", "page"}, {"collectionName", collection}, {"jsonQuery", jsonQuery}},
              {{"jsonQuery", jsonQuery}});
}

SignedClient::Answer SignedClient::get(const std::string& url) {
  Answer answer;
  CURL* curl = curl_easy_init();
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_CAINFO, caFile_.c_str());
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer.body);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, 30L);
  CURLcode rc = curl_easy_perform(curl);
  if (rc == CURLE_OK) {
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &answer.status);
  } else {
    answer.error = curl_easy_strerror(rc);
  }
  curl_easy_cleanup(curl);
  return answer;
}
