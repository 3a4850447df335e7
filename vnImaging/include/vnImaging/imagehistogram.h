#pragma once

#include <vnImaging/buffer.h>
#include <vnImaging/export.h>

#include <memory>

namespace vn {

/// One count for each bin. A histogram that is default-constructed or moved from has 0 bins.
class VN_IMAGING_API ImageHistogram {
public:
    ImageHistogram();

    /// Makes `n` bins of 0.
    /// @throws std::bad_alloc if `n` is negative.
    explicit ImageHistogram(const int& n);

    ImageHistogram(const ImageHistogram& other);
    ImageHistogram(ImageHistogram&& other) noexcept;
    ImageHistogram& operator=(const ImageHistogram& other);
    ImageHistogram& operator=(ImageHistogram&& other) noexcept;
    ~ImageHistogram();

    static std::unique_ptr<ImageHistogram> create(const int& n);

    /// Returns bin `i`, unchecked, and modifiable even in a constant histogram.
    int& operator[](const int& i) const;

    /// Returns the count of bin `i`, unchecked.
    int at(const int& i) const;

    /// Returns the counts, bin 0 first.
    int* data() const;

    /// Returns the number of bins.
    int size() const;

private:
    Buffer<int> bins;
};

} // namespace vn
