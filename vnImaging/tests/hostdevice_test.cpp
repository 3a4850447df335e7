#include "images.h"
#include "staging.h"

#include <new>

namespace vn {
namespace {

using HostDevice = StagedTest;
using P = Ops<Word>;

const Image<Word> image = tameImage<Word>({40, 70}, 100);

void add() {
    P::sum(image, image);
}
void subtract() {
    P::subtract(image, image);
}
void subtractValue() {
    P::subtract(image, 1);
}
void divide() {
    P::divide(image, 1);
}
void hist256() {
    P::hist256(image);
}
void windowLevel() {
    P::windowLevel(image, 9, 9);
}
void equalize() {
    P::equalizeHistogram(image);
}

TEST_F(HostDevice, OperationsLaunchTheirShapesOnTheChosenDeviceAndKeepNothing) {
    stageDevices({{1, 1024, 1}, {gibibyte, 1024, 3}}); // nothing fits on device 0
    const std::pair<void (*)(), const char*> launches[] = {{add, "2 3 1 / 32 32 1 / 0"},
                                                           {subtractValue, "2 3 1 / 32 32 1 / 0"},
                                                           {hist256, "8 1 1 / 128 1 1 / 0"},
                                                           {windowLevel, "96 1 1 / 32 1 1 / 0"},
                                                           {equalize, "96 1 1 / 32 1 1 / 0"}};
    for (const auto& [operation, shape] : launches)
        expectLaunchOnDevice1(operation, shape);
}

TEST_F(HostDevice, ThrustOperationsStayOnTheCurrentDeviceAndThrow) {
    stageDevices({{1, 1024, 1}, {gibibyte, 1024, 1}});
    EXPECT_THROW(P::sum(image), std::bad_alloc);
    EXPECT_THROW(P::hist(image), std::bad_alloc);
    EXPECT_THROW(P::getSortedPixels(image), std::bad_alloc);
    EXPECT_THROW(P::imadjust(image, 1, 0, 0, 0, 0), std::bad_alloc);
    EXPECT_EQ(state.currentDevice, 0);
}

TEST_F(HostDevice, FailuresAreReported) {
    const char* setDevice = "cudaSetDevice(device)";
    const char* synchronize = "cudaDeviceSynchronize()";
    const char* lastError = "cudaGetLastError()";
    expectReports("vnImaging/src/imageutilsgpu",
                  {{add, "cudaSetDevice", 388, setDevice},
                   {add, "cudaDeviceSynchronize", 407, synchronize},
                   {add, "launchGrid", 407, lastError},
                   {subtract, "cudaSetDevice", 432, setDevice},
                   {subtract, "cudaDeviceSynchronize", 454, synchronize},
                   {subtract, "launchGrid", 454, lastError},
                   {divide, "cudaSetDevice", 473, setDevice},
                   {divide, "cudaDeviceSynchronize", 494, synchronize},
                   {divide, "launchGrid", 494, lastError},
                   {subtractValue, "cudaSetDevice", 511, setDevice},
                   {subtractValue, "cudaGetLastError", 520, lastError},
                   {subtractValue, "cudaDeviceSynchronize", 521, synchronize},
                   {subtractValue, "launchGrid", 534, lastError},
                   {subtractValue, "cudaDeviceSynchronize", 534, synchronize, 1},
                   {subtractValue, "cudaGetLastError", 536, lastError, 2},
                   {subtractValue, "cudaDeviceSynchronize", 536, synchronize, 2},
                   {hist256, "cudaSetDevice", 610, setDevice},
                   {hist256, "cudaDeviceSynchronize", 645, synchronize},
                   {hist256, "launchGrid", 646, lastError},
                   {windowLevel, "cudaSetDevice", 755, setDevice},
                   {windowLevel, "cudaDeviceSynchronize", 774, synchronize},
                   {windowLevel, "launchGrid", 775, lastError},
                   {windowLevel, "cudaDeviceSynchronize", 804, synchronize, 1},
                   {windowLevel, "launchGrid", 805, lastError, 1},
                   {equalize, "cudaSetDevice", 905, setDevice},
                   {equalize, "cudaDeviceSynchronize", 932, synchronize},
                   {equalize, "launchGrid", 933, lastError}});
}

} // namespace
} // namespace vn
