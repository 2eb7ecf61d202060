// libFuzzer entry for a gallery record (one document of the service, from the network): the
// input is the document's JSON text. A record that parses keeps its shown numbers in range,
// and its date text is empty or reads "<month> <day>, 20<year>".

#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzBasics.h"
#include "frame/CloudRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using engine::fuzz::check;
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::optional<CloudRecord> record = CloudRecord::parse(text);
  if (!record) return 0;
  const int award = CloudRecord::awardNumber(record->award);
  check(award >= 0 && award <= 10, "an award number is 0 to 10");
  const int flag = CloudRecord::flagNumber(record->nation);
  check(flag >= 0 && flag <= 99, "a flag is 0 to 99");
  check(!record->award.empty(), "a missing award reads \"0\"");
  const std::string date = CloudRecord::dateText(record->fileDate);
  check(date.empty() || date.find(", 20") != std::string::npos, "a date text names its year");
  CloudRecord::isPlainFileName(record->filename);
  CloudRecord::leadingNumber(record->userid);
  return 0;
}
