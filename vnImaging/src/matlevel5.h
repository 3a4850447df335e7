#pragma once

// Level 5 MAT files are read here, and not by matio: it parses every variable on its way to the
// wanted one, believes their sizes, and returns what it could not read as uninitialised memory.

#include "matarray.h"

#include <vnImaging/buffer.h>

#include <memory>
#include <string>

namespace vn {

bool isLevel5(const char* path);

/// Reads the real numeric variable `name` and adds its extents to `shape`. Returns nothing if it is
/// missing, damaged or of another kind.
std::unique_ptr<Buffer<double>> readLevel5(const char* path, const std::string& name,
                                           MatShape& shape);

} // namespace vn
