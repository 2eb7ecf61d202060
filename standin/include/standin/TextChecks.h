#pragma once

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

}  // namespace standin::textcheck
