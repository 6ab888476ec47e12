#pragma once

#include <string>
#include <string_view>

namespace pqv::framework {

// True when the text holds only blanks (spaces, tabs, line breaks and other control characters), or
// nothing at all.
bool EmptyString(std::string_view text);

// A code in its stored form of `width` characters: blanks around it removed, then right-aligned with
// leading zeros ("1" at width 4 gives "0001", " 12 " gives "0012"). A blank text stays as it is. A code
// longer than the width is returned trimmed but otherwise untouched: cutting it would turn it into a
// different code.
std::string Ajusta(std::string_view text, int width);

} // namespace pqv::framework
