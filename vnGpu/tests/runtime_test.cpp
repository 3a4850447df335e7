#include "testing.h"

#include <vnGpu/vnGpu.h>

#include <chrono>
#include <climits>
#include <functional>
#include <thread>

extern "C" VN_GPU_API int NvOptimusEnablementCuda;

namespace vn {
namespace {

TEST(Library, AsksForTheDiscreteGpu) {
    EXPECT_EQ(NvOptimusEnablementCuda, 1);
}

TEST(CudaUtils, RoundsUp) {
    const unsigned powers[][2] = {{0, 0},
                                  {1, 1},
                                  {5, 8},
                                  {64, 64},
                                  {65537, 1u << 17},
                                  {1u << 31, 1u << 31},
                                  {(1u << 31) + 1, 0}};
    for (const auto& [x, expected] : powers)
        EXPECT_EQ(CudaUtils::nextPow2(x), expected) << x;

    const int quotients[][2] = {{0, 0}, {16, 1}, {17, 2}, {-5, 0}, {INT_MAX, 1 << 27}};
    for (const auto& [a, expected] : quotients)
        EXPECT_EQ(CudaUtils::divUp(a, 16), expected) << a;

    const dim3 grid = CudaUtils::getGridSize(dim3(16, 8, 4), 100, 33);
    EXPECT_THAT((std::vector{grid.x, grid.y, grid.z}), testing::ElementsAre(3, 13, 1));
}

TEST(Numeric, RefusesWhatOnlyStandsForANumber) {
    const auto saturate = [](auto value) -> decltype(device::saturateTo<int>(value)) { return 0; };
    EXPECT_TRUE((std::is_invocable_v<decltype(saturate), float>));
    EXPECT_FALSE((std::is_invocable_v<decltype(saturate), std::reference_wrapper<float>>));
}

TEST(FailureReport, ShowsTheRuntimesRefusalInTwoLines) {
    // With a device the size is refused; without one, the real runtime refuses everything.
    const cudaError_t refusal = [] {
        void* memory = nullptr;
        const cudaError_t error = cudaMalloc(&memory, std::size_t(-4));
        cudaGetLastError();
        return error;
    }();
    ASSERT_NE(refusal, cudaSuccess);
    EXPECT_REPORT(GpuBuffer<int>(-1),
                  testing::Eq(std::string("CUDA error at: vnGpu/src/gpubuffer:54\n") +
                              cudaGetErrorName(refusal) + " " + cudaGetErrorString(refusal) +
                              " cudaAlloc(_data, size)\n"));
}

template <class T>
struct Buffers : DeviceTest {};
TYPED_TEST_SUITE(Buffers, GpuTypes, );

TYPED_TEST(Buffers, CopyBothWays) {
    for (const int size : {0, 1, 300001}) {
        const auto values = randomElements<TypeParam>(size);
        const auto buffer = GpuBuffer<TypeParam>::create(size, TypeParam(-1));
        EXPECT_EQ(buffer->getData() == nullptr, size == 0);
        buffer->copyTo(values.data());
        Elements<TypeParam> back(size);
        buffer->copyFrom(back.data());
        EXPECT_TRUE(sameBits(back, values));
    }
}

TYPED_TEST(Buffers, AreFilledByteByByte) {
    std::vector<std::pair<double, int>> cases{{0, 0}, {1, 1}, {100.75, 100}};
    if (sizeof(TypeParam) > 1)
        cases.push_back({0x1234, 0x34});
    if (std::is_floating_point_v<TypeParam>)
        cases.insert(cases.end(), {{-2.5, 0xFE}, {notANumber, 0}, {1e30, 0}});
    for (const auto& [value, byte] : cases) {
        Elements<TypeParam> actual(70001), expected(70001);
        GpuBuffer<TypeParam>::create(70001, static_cast<TypeParam>(value))->copyFrom(actual.data());
        std::memset(expected.data(), byte, expected.size() * sizeof expected[0]);
        EXPECT_TRUE(sameBits(actual, expected)) << value;
    }
}

using Timer = DeviceTest;

TEST_F(Timer, GivesATimeOnlyAfterStartAndStop) {
    const GpuTimer timer;
    EXPECT_TRUE(std::isnan(timer.elapsed()));
    timer.startTimer();
    EXPECT_TRUE(std::isnan(timer.elapsed()));
    EXPECT_EQ(cudaPeekAtLastError(), cudaSuccess);

    GpuTimer(timer).stopTimer(); // a copy shares the events
    EXPECT_GE(timer.elapsed(), 0);

    GpuBuffer<int>::create(1 << 22, 0); // lets time pass
    timer.startTimer();
    EXPECT_TRUE(std::isnan(timer.elapsed()));
}

TEST_F(Timer, CountsMilliseconds) {
    using Milliseconds = std::chrono::duration<float, std::milli>;
    const GpuTimer timer;
    const auto before = std::chrono::steady_clock::now();
    timer.startTimer();
    cudaDeviceSynchronize(); // a driver may hold the event back
    std::this_thread::sleep_for(Milliseconds(20));
    timer.stopTimer();
    const float elapsed = timer.elapsed();
    EXPECT_GT(elapsed, 2);
    EXPECT_LT(elapsed, 2 * Milliseconds(std::chrono::steady_clock::now() - before).count());
}

} // namespace
} // namespace vn
