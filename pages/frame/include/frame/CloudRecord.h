#pragma once
// One picture's objRecord as the gallery and the cloud-mode overlay read it: each member with
// its type and its default when it is missing or of another type, the numbers that name a
// flag, an avatar part or an award kept to their ranges, and the texts shown for it.

#include <cstdint>
#include <optional>
#include <string>

struct CloudRecord {
  std::string filename;
  std::string fileurl;
  std::string userid;
  std::string week;
  std::string award = "0";  // "0" none; also for a missing or empty member
  int pageIdx = 0;
  int heart = 0;
  int nation = 0;
  std::int64_t fileDate = 0;  // yyMMddHHmm, past 32 bits from 2022 on
  int profile1 = 0;           // eye
  int profile2 = 0;           // nose
  int profile3 = 0;           // mouth
  int profile4 = 0;           // face

  // The record of one document's own JSON text; nullopt when the text is not a JSON object.
  static std::optional<CloudRecord> parse(const std::string& json);

  // A name that may key a file in the picture cache: 1 to 255 bytes, no slash, backslash, NUL
  // or other control byte, and neither "." nor "..".
  static bool isPlainFileName(const std::string& name);
  // The leading decimal number of a text as atoi reads it (0 without one), held to int range.
  static int leadingNumber(const std::string& text);
  // The award number an overlay or the detail view shows: the text's decimal value (0 when it
  // is not a number, also for a negative one), values above 10 read as 3.
  static int awardNumber(const std::string& award);
  // The flag shown for a record's "nation": 0 to 99, and 0 for anything outside.
  static int flagNumber(int nation);
  // "Dec 25, 2017" from yyMMddHHmm: the month name (empty for a month outside 1 to 12), the day
  // and the year digits as they stand; empty for a date of fewer than six digits.
  static std::string dateText(std::int64_t fileDate);
};
