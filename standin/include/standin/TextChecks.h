#pragma once

#include <string>
#include <string_view>

// Checks on texts from outside before they are stored or echoed, so that every answer stays
// text that any JSON reader takes.
namespace standin::textcheck {

// True for well-formed UTF-8: no stray continuation bytes, no overlong forms, no surrogates,
// nothing above U+10FFFF.
bool isValidUtf8(std::string_view text);

// What canonicalMembers found wrong with a JSON text.
enum class JsonFault {
  kNone,
  kNotJson,         // not one JSON value, by RFC 8259
  kTooDeep,         // objects and arrays nested past maxDepth (a flat object is depth 1)
  kNotACharacter,   // a \u escape of a lone surrogate: a high one not followed by a low one
  kNulCharacter,    // \u0000, which SQLite's JSON functions take for the end of a text
  kRepeatedMember,  // one object names a member twice (names compared decoded)
};

// Reads one JSON value, stopping at its first fault, and writes it to `out` with every member
// name in one spelling: decoded,
// then with only '"', '\' and control characters escaped. SQLite finds a member by the bytes
// of its name, while JSON readers compare names decoded: "\u005fid" is no "_id" to SQLite and
// is one to a client. Everything else keeps its bytes; white space between tokens goes.
JsonFault canonicalMembers(std::string_view json, int maxDepth, std::string& out);

}  // namespace standin::textcheck
