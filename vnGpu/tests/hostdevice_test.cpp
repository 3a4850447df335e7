#include "staging.h"

#include <vnGpu/vnGpu.h>

#include <deque>
#include <new>
#include <thread>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace vn {
namespace {

using HostDevice = StagedTest;
using A = GpuAlgorithms<double>;

std::vector<double> values(1 << 16);
const float weight = 1;

void convolve() {
    A::convolve2D(values.data(), values.data(), 23, 45 * device::laneCount, &weight, 1);
}

void median2D() {
    A::medianFilter2D(values.data(), values.data(), 33, 17 * device::laneCount, 3);
}

void median3D() {
    A::medianFilter3D(values.data(), values.data(), 17, 9 * device::laneCount, 2, 1);
}

void multiply() {
    A::multiplyScalarAndClamp(values.data(), values.data(), 5, 1, 1);
}

void minMax() {
    A::minMax(values.data(), 5, &values[0], &values[1]);
}

TEST_F(HostDevice, TheDeviceWithTheMostMemoryIsChosen) {
    const std::pair<std::vector<std::size_t>, int> machines[] = {
        {{}, 0}, {{4}, 0}, {{4, 4}, 0}, {{4, 8, 8}, 1}, {{8, 4, 9}, 2}};
    for (const auto& [sizes, expected] : machines) {
        std::vector<cudaDeviceProp> properties;
        for (const std::size_t size : sizes)
            properties.push_back({size * gibibyte, 1024, 1});
        stageDevices(properties);
        EXPECT_EQ(CudaUtils::selectDevice(), expected);
        EXPECT_EQ(state.currentDevice, 0);
    }
    stageFailure("cudaGetDeviceCount");
    EXPECT_EQ(CudaUtils::selectDevice(), 0);
}

TEST_F(HostDevice, OperationsLaunchTheirShapesOnTheChosenDeviceAndKeepNothing) {
    stageDevices({{1, 1024, 1}, {gibibyte, 512, 3}}); // nothing fits on device 0
    const std::pair<void (*)(), const char*> launches[] = {{convolve, "3 2 1 / 22 22 1 / 0"},
                                                           {median2D, "2 3 1 / 16 16 1 / 4624"},
                                                           {median3D, "3 2 1 / 8 8 8 / 0"},
                                                           {multiply, "96 1 1 / 22 1 1 / 0"}};
    for (const auto& [operation, shape] : launches)
        expectLaunchOnDevice1(operation, shape);
}

TEST_F(HostDevice, MinMaxStaysOnTheCurrentDeviceAndThrows) {
    stageDevices({{1, 1024, 1}, {gibibyte, 1024, 1}});
    EXPECT_THROW(minMax(), std::bad_alloc);
    EXPECT_EQ(state.currentDevice, 0);
    EXPECT_EQ(cudaPeekAtLastError(), cudaSuccess);
}

TEST_F(HostDevice, EachThreadHasItsOwnDeviceAndLastError) {
    stageDevices({{gibibyte, 1024, 1}, {1, 1024, 1}}); // nothing fits on device 1
    cudaSetDevice(1);
    cudaSetDevice(2);
    // It runs no operation: MinGW's OpenMP can hang a process that exits just after such a thread.
    std::thread([this] {
        switchboard().devices = devices.data();
        switchboard().deviceCount = 2;
        EXPECT_EQ(cudaGetLastError(), cudaSuccess);
        void* memory = nullptr;
        EXPECT_EQ(cudaMalloc(&memory, 8), cudaSuccess);
        cudaFree(memory);
        cudaSetDevice(0);
    }).join();
    EXPECT_EQ(cudaGetLastError(), cudaErrorInvalidDevice);
    EXPECT_THROW(minMax(), std::bad_alloc);
}

TEST_F(HostDevice, ABufferOfMinusOneIsNotFilled) {
    stageFailure("cudaMemset");
    GpuBuffer<unsigned char>::create(1, 255);
    GpuBuffer<long>::create(1, -1);
    GpuBuffer<float>::create(1, -1);
    EXPECT_EQ(state.spared, 0);
}

TEST_F(HostDevice, TimersDestroyEachPairOfEventsOnce) {
    {
        GpuTimer first;
        {
            GpuTimer second;
            const GpuTimer copy = second;
            EXPECT_EQ(state.liveEvents, 4);
            first = copy;
            EXPECT_EQ(state.liveEvents, 2);
        }
        first = *&first;
        EXPECT_EQ(state.liveEvents, 2);
        first.startTimer();
    }
    EXPECT_EQ(state.liveEvents, 0);
}

TEST_F(HostDevice, LiveArraysNeverShareRecycledMemory) {
    for (const int count : {3 << 20, 2 << 20, 5 << 20, 1 << 20}) {
        std::vector<std::unique_ptr<GpuBuffer<char>>> buffers;
        for (char i = 0; i < 5; ++i)
            buffers.push_back(GpuBuffer<char>::create(count, i));
        std::vector<char> back(count);
        for (char i = 0; i < 5; ++i) {
            buffers[i]->copyFrom(back.data());
            EXPECT_TRUE(back == std::vector<char>(count, i));
        }
    }
}

#if VN_HOST_SHORTCUTS && defined(__GLIBC__) && __GLIBC_MINOR__ >= 33

TEST_F(HostDevice, SpareArraysAreLargeEnoughAndFew) {
    constexpr int mebibyte = 1 << 20;
    const auto heapInUse = [] { return double(mallinfo2().uordblks + mallinfo2().hblkhd); };
    const GpuBuffer<char> takingEarlierSpares[] = {
        GpuBuffer<char>(mebibyte), GpuBuffer<char>(mebibyte), GpuBuffer<char>(mebibyte)};
    const double before = heapInUse();
    for (int size = 1; size <= 40; ++size) {
        std::deque<GpuBuffer<char>> buffers;
        for (int i = 0; i < 5; ++i)
            buffers.emplace_back(size * mebibyte);
        ASSERT_GT((heapInUse() - before) / mebibyte, 5 * size - 0.5);
        buffers.clear();
        ASSERT_LT((heapInUse() - before) / mebibyte, 3 * std::min(size, 32) + 0.5);
    }
}

#endif

TEST_F(HostDevice, RefusesTheLaunchesThatAGpuRefuses) {
    const std::pair<device::LaunchShape, cudaError_t> launches[] = {
        {{dim3(1, 2), dim3(32, 32), 49152}, cudaSuccess},
        {{dim3(0), dim3(1)}, cudaErrorInvalidConfiguration},
        {{dim3(1), dim3(32, 33)}, cudaErrorInvalidConfiguration},
        {{dim3(1, 65536), dim3(1)}, cudaErrorInvalidConfiguration},
        {{dim3(1, 1, 65536), dim3(1)}, cudaErrorInvalidConfiguration},
        {{dim3(1), dim3(1), 49153}, cudaErrorInvalidValue}};
    for (const auto& [shape, expected] : launches) {
        launchGrid(shape.grid, shape.block, shape.sharedBytes, [](const device::Block&) {});
        EXPECT_EQ(cudaPeekAtLastError(), expected);
        EXPECT_EQ(cudaGetLastError(), expected);
        EXPECT_EQ(cudaGetLastError(), cudaSuccess);
    }
}

TEST_F(HostDevice, TimerFailuresAreReported) {
    const auto time = [] { GpuTimer(); };
    expectReports("vnGpu/src/gputimer",
                  {{time, "cudaEventCreate", 8, "cudaEventCreate(&_start)"},
                   {time, "cudaEventCreate", 9, "cudaEventCreate(&_stop)", 1},
                   {time, "cudaEventDestroy", 14, "cudaEventDestroy(_start)"},
                   {time, "cudaEventDestroy", 15, "cudaEventDestroy(_stop)", 1}});
}

TEST_F(HostDevice, BufferFailuresAreReported) {
    expectReports("vnGpu/src/gpubuffer",
                  {{[] { GpuBuffer<int>::create(1, 0); }, "cudaMemset", 17,
                    "cudaMemset(ptr->getData(), static_cast<int>(initialValue), size*sizeof(T))"},
                   {multiply, "cudaFree", 27, "cudaFree(_data)"},
                   {multiply, "cudaMemcpy", 35,
                    "cudaMemcpy(_data, src, sizeof(T)*_size, cudaMemcpyHostToDevice)"},
                   {multiply, "cudaMemcpy", 41,
                    "cudaMemcpy(dst, _data, sizeof(T)*_size, cudaMemcpyDeviceToHost)", 1},
                   {multiply, "cudaMalloc", 54, "cudaAlloc(_data, size)"}});
}

TEST_F(HostDevice, AlgorithmFailuresAreReported) {
    expectReports("vnGpu/src/gpualgorithms",
                  {{convolve, "cudaSetDevice", 89, "cudaSetDevice(device)"},
                   {convolve, "cudaDeviceSynchronize", 121, "cudaDeviceSynchronize()"},
                   {convolve, "launchGrid", 122, "cudaGetLastError()"},
                   {convolve, "cudaDeviceGetAttribute", 122, "cudaGetLastError()"},
                   {median2D, "cudaSetDevice", 137, "cudaSetDevice(device)"},
                   {median2D, "cudaFuncSetCacheConfig", 155,
                    "cudaFuncSetCacheConfig(cuda2DMedianFilter<T>, cudaFuncCachePreferShared)"},
                   {median2D, "launchGrid", 167, "cudaPeekAtLastError()"},
                   {median2D, "cudaDeviceSynchronize", 168, "cudaDeviceSynchronize()"},
                   {median3D, "cudaSetDevice", 180, "cudaSetDevice(device)"},
                   {median3D, "cudaDeviceSynchronize", 198, "cudaDeviceSynchronize()"},
                   {median3D, "launchGrid", 199, "cudaGetLastError()"},
                   {multiply, "cudaSetDevice", 210, "cudaSetDevice(device)"},
                   {multiply, "cudaDeviceSynchronize", 237, "cudaDeviceSynchronize()"},
                   {multiply, "launchGrid", 238, "cudaGetLastError()"}});
}

} // namespace
} // namespace vn
