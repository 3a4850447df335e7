#pragma once

// Images on the screen, through Qt 5. Those of 16 bits go through `convertTo8Bit` first.

#include <vnImaging/exception.h>
#include <vnImaging/export.h>
#include <vnImaging/image.h>

#include <QImage>

namespace vn {

/// Returns a copy as `Format_RGB888` for three channels, and otherwise plane 0 as
/// `Format_Grayscale8`. An image without elements gives a null `QImage`.
VN_IMAGING_API QImage imageToQImage(const Image<unsigned char>& image);
VN_IMAGING_API QImage imageToQImage(const Image<unsigned short>& image);

/// Shows the image, stretched to fill a modal dialog of at least 500 x 500, and returns when that
/// is closed. Call it on the application's thread.
/// @throws Exception if there is no `QApplication`.
VN_IMAGING_API void imshow(const Image<unsigned char>& image);
VN_IMAGING_API void imshow(const Image<unsigned short>& image);

} // namespace vn
