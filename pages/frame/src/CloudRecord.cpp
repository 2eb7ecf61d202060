#include "frame/CloudRecord.h"

#include <climits>
#include <cstdio>

#include "frame/JsonObject.h"

namespace {

std::string textOf(const Json::Value& doc, const char* key) {
  const Json::Value& v = doc[key];
  return v.isString() ? v.asString() : std::string();
}

// A number sent as text, such as "5", is not converted and reads as 0.
int intOf(const Json::Value& doc, const char* key) {
  const Json::Value& v = doc[key];
  return v.isInt() ? v.asInt() : 0;
}

}  // namespace

std::optional<CloudRecord> CloudRecord::parse(const std::string& json) {
  Json::Value doc;
  if (!parseJsonObject(json, doc)) return std::nullopt;
  CloudRecord r;
  r.fileurl = textOf(doc, "fileurl");
  r.filename = textOf(doc, "filename");
  r.userid = textOf(doc, "userid");
  r.pageIdx = intOf(doc, "pageIdx");
  r.heart = intOf(doc, "heart");
  r.nation = intOf(doc, "nation");
  r.profile1 = intOf(doc, "profile1");
  r.profile2 = intOf(doc, "profile2");
  r.profile3 = intOf(doc, "profile3");
  r.profile4 = intOf(doc, "profile4");
  const Json::Value& date = doc["fileDate"];
  r.fileDate = date.isInt64() ? date.asInt64() : 0;
  r.week = textOf(doc, "week");
  r.award = textOf(doc, "award");
  if (r.award.empty()) r.award = "0";
  return r;
}

bool CloudRecord::isPlainFileName(const std::string& name) {
  if (name.empty() || name.size() > 255 || name == "." || name == "..") return false;
  // The bytes are taken as unsigned so that those of UTF-8 names, 0x80 and up, pass; as signed
  // values they would be negative and fall under the 0x20 test.
  for (unsigned char c : name) {
    if (c == '/' || c == '\\' || c < 0x20 || c == 0x7f) return false;
  }
  return true;
}

// Reads like atoi but clamps: " 12abc" gives 12, "-7" gives -7, and text without a leading number
// gives 0.
int CloudRecord::leadingNumber(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > INT_MAX) {
      // One past INT_MAX marks the overflow and stops the loop before value itself can overflow:
      // "3000000000" ends as INT_MAX, and with a minus sign as INT_MIN.
      value = static_cast<long long>(INT_MAX) + 1;
      break;
    }
  }
  if (negative) return value > INT_MAX ? INT_MIN : static_cast<int>(-value);
  return value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

int CloudRecord::awardNumber(const std::string& award) {
  const int n = leadingNumber(award);
  if (n <= 0) return 0;
  // Numbers 1 to 10 stand for themselves; a higher one shares picture 3.
  return n > 10 ? 3 : n;
}

int CloudRecord::flagNumber(int nation) {
  return nation < 0 || nation > 99 ? 0 : nation;
}

std::string CloudRecord::dateText(std::int64_t fileDate) {
  static const char* const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  if (fileDate < 0) return "";
  const std::string digits = std::to_string(fileDate);
  // The first six digits are read as year, month and day, and any after them are ignored: 240315
  // gives "Mar 15, 2024". A shorter number, such as the default 0, gives an empty text.
  if (digits.size() < 6) return "";
  const std::string year = digits.substr(0, 2);
  const int month = std::stoi(digits.substr(2, 2));
  const std::string day = digits.substr(4, 2);
  const char* name = month >= 1 && month <= 12 ? kMonths[month - 1] : "";
  char text[64];
  std::snprintf(text, sizeof text, "%s %s, 20%s", name, day.c_str(), year.c_str());
  return text;
}
