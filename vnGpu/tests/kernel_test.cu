// Launches kernels as a client with its own device arrays would.

#include "testing.h"

#include <vnGpu/platform/launch.h>
#include <vnGpu/vnGpu.h>

#include <climits>

using namespace vn::device;

VN_KERNEL(32) markLastIndices(int n, int* marks, int markCount) {
    forEachIndex(n, [&](int i) {
        if (i < 0 || i >= n - markCount)
            marks[i < 0 ? 0 : n - 1 - i] += 1;
    });
}

VN_KERNEL(1) stepFromTheEnds(int* results) {
    forEachThread([&](Index3) {
        results[0] = stepClamped(INT_MAX - 2, 40, INT_MAX);
        results[1] = stepClamped(1, -40, INT_MAX);
        results[2] = (laneGroups(INT_MAX) - 1) * laneCount;
    });
}

namespace vn {
namespace {

using Kernels = DeviceTest;

TEST_F(Kernels, IndexUpToTheLargestCount) {
    std::vector<int> marks(5000);
    const auto buffer = GpuBuffer<int>::create(5000, 0);
    launch<markLastIndices>({dim3(100), dim3(32)}, INT_MAX, buffer->getData(), 5000);
    buffer->copyFrom(marks.data());
    EXPECT_THAT(marks, testing::Each(1));

    launch<stepFromTheEnds>({}, buffer->getData());
    buffer->copyFrom(marks.data());
    marks.resize(3);
    EXPECT_THAT(marks, testing::ElementsAre(INT_MAX - 1, 0, testing::Gt(INT_MAX - 33)));
}

TEST_F(Kernels, ConvolutionAssertsAnOddSize) {
    const auto convolveEvenly = [] {
        launch<cudaConvolve<int>>({}, nullptr, nullptr, nullptr, 0, 0, 2);
        std::exit(cudaDeviceSynchronize() != cudaSuccess);
    };
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(convolveEvenly(),
                 testing::AllOf(testing::HasSubstr("vnGpu/include/vnGpu/cuda_convolution_2d:15"),
                                testing::HasSubstr("kernelSize % 2 == 1")));
}

} // namespace
} // namespace vn
