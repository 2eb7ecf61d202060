#pragma once

#include <string>
#include <string_view>

// Checks on texts from outside before they are stored or echoed, so that every answer stays
// text that any JSON reader takes.
namespace standin::textcheck {

// True for well-formed UTF-8: no stray continuation bytes, no overlong forms, no surrogates,
// nothing above U+10FFFF.
bool isValidUtf8(std::string_view text);

// True when the JSON text nests objects and arrays at most maxDepth deep (a flat object is
// depth 1). Brackets inside strings do not count.
bool nestsWithin(std::string_view json, int maxDepth);

// True when every \u escape inside the JSON text's strings names a character: a high
// surrogate is followed by a low one, and no low surrogate stands alone.
bool escapesAreCharacters(std::string_view json);

// What canonicalMembers found wrong with a JSON text.
enum class JsonFault {
  kNone,
  kNotJson,         // not one JSON value, by RFC 8259
  kTooDeep,         // objects and arrays nested past the limit
  kNotACharacter,   // a \u escape of a lone surrogate
  kNulCharacter,    // \u0000, which SQLite's JSON functions take for the end of a text
  kRepeatedMember,  // one object names a member twice (names compared decoded)
};

// Reads one JSON value and writes it to `out` with every member name in one spelling: decoded,
// then with only '"', '\' and control characters escaped. SQLite finds a member by the bytes
// of its name, while JSON readers compare names decoded: "\u005fid" is no "_id" to SQLite and
// is one to a client. Everything else keeps its bytes; white space between tokens goes.
JsonFault canonicalMembers(std::string_view json, int maxDepth, std::string& out);

}  // namespace standin::textcheck
