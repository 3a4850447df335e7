#pragma once

#include <vnImaging/buffer.h>
#include <vnImaging/export.h>

namespace vn {

/// A square matrix of weights for `ImageProcessor<T>::applyFilter`.
class VN_IMAGING_API ImageFilter2D {
public:
    /// Makes `size` x `size` zeros.
    /// @throws Exception if `size` is even or below 1.
    explicit ImageFilter2D(const int& size);
    ImageFilter2D(const ImageFilter2D& other);
    ImageFilter2D& operator=(const ImageFilter2D& other);
    virtual ~ImageFilter2D();

    /// Returns the weights, row by row.
    float* filter() const;

    /// Returns the number of weights.
    int length() const;

    /// Returns the length of a side.
    int size() const;

    /// Returns weight `i`, unchecked.
    float& operator[](const int& i);

protected:
    /// Fills `kernel`. A subclass calls it from its constructor.
    virtual void calculateFilter() = 0;

    int kernelWidth;
    Buffer<float> kernel;
};

/// A Gaussian whose weights sum to 1. A deviation of 0 makes every weight NaN.
class VN_IMAGING_API GaussianFilter : public ImageFilter2D {
public:
    GaussianFilter(const int& size, const float& deviation);

protected:
    void calculateFilter() override;

    float sigma;
};

/// A Laplacian of Gaussian divided by the sum of its own weights, whatever its sign or size: they
/// sum to 1, not to 0. A deviation of 0 makes every weight NaN.
class VN_IMAGING_API LaplacianOfGaussian : public ImageFilter2D {
public:
    LaplacianOfGaussian(const int& size, const float& deviation);

protected:
    void calculateFilter() override;

    float sigma;
    float sigma2;
    float sigma4;
};

/// Equal weights that sum to 1.
class VN_IMAGING_API MeanFilter : public ImageFilter2D {
public:
    explicit MeanFilter(const int& size);

protected:
    void calculateFilter() override;
};

} // namespace vn
