#pragma once

// Checks of arguments that several operations share.

#include <vnImaging/exception.h>
#include <vnImaging/image.h>

#include <new>
#include <string>

namespace vn {

/// Returns the exception for an argument that breaks a rule.
inline Exception invalid(const std::string& rule, const std::string& name, int value) {
    return Exception(rule + ": " + name + " = " + toString(value));
}

inline void checkFilterSize(int size) {
    if (size % 2 != 1)
        throw invalid("Filter size must be odd and positive", "size", size);
}

/// Refuses an image that has positions but no plane to read them from.
template <class T>
void checkPlane(const Image<T>& image, const std::string& name = "image") {
    if (image.channels < 1 && image.width > 0 && image.height > 0)
        throw invalid("Image must have a plane", name + ".channels", image.channels);
}

/// Refuses a negative width or height for a result; as `Image` does if its size is negative too.
inline void checkTargetSize(const std::string& name, int width, int height, int channels) {
    if (channels > 0 && ((width < 0 && height > 0) || (width > 0 && height < 0)))
        throw std::bad_alloc();
    if (width < 0)
        throw invalid("Width must not be negative", name + ".width", width);
    if (height < 0)
        throw invalid("Height must not be negative", name + ".height", height);
}

} // namespace vn
