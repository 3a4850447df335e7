#pragma once

#include <cstddef>

namespace vn {

/// Returns whether the numeric array that is variable `index` of a level 5 MAT file is all there:
/// not cut short, true to its checksum if compressed, and made of exactly `count` numbers.
/// matio checks none of this, and returns what it could not read as uninitialised memory.
bool isWholeMatArray(const char* path, std::size_t index, std::size_t count);

} // namespace vn
