#pragma once

#include <cstddef>
#include <string>

namespace vn {

/// Returns whether the numeric array `name` of a level 5 MAT file is all there:
/// not cut short, true to its checksum if compressed, and made of exactly `count` numbers.
/// matio checks none of this, and returns what it could not read as uninitialised memory.
bool isWholeMatArray(const char* path, const std::string& name, std::size_t count);

} // namespace vn
