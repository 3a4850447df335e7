#pragma once

// Staging machines and failures on the host device.

#include "hostdevice/switchboard.h"
#include "testing.h"

#include <functional>
#include <string>
#include <vector>

namespace vn {

/// A test with a host device of its own.
struct StagedTest : testing::Test {
    StagedTest() { state = {}; }
    ~StagedTest() override { state = {}; }

    void stageDevices(std::vector<cudaDeviceProp> properties) {
        devices = std::move(properties);
        state.devices = devices.data();
        state.deviceCount = static_cast<int>(devices.size());
    }

    void stageFailure(const char* function, int spared = 0) {
        state.failingCall = function;
        state.spared = spared;
    }

    /// Expects an operation to move to device 1, to keep no memory there, and its last launch to
    /// have a shape, given as "grid / block / shared bytes".
    void expectLaunchOnDevice1(void (*operation)(), const std::string& shape) {
        cudaSetDevice(0);
        operation();
        const auto text = [](dim3 d) {
            return std::to_string(d.x) + " " + std::to_string(d.y) + " " + std::to_string(d.z) +
                   " / ";
        };
        const auto [grid, block, sharedBytes] = state.lastLaunch;
        EXPECT_EQ(text(grid) + text(block) + std::to_string(sharedBytes), shape);
        EXPECT_EQ(state.currentDevice, 1);
        EXPECT_EQ(state.liveAllocations, 0);
    }

    struct Failure {
        std::function<void()> operation;
        const char* function;
        int line;
        std::string call;
        int spared = 0;
    };

    /// Expects the exact report of each operation when its runtime function fails.
    void expectReports(const std::string& file, const std::vector<Failure>& failures) {
        for (const Failure& failure : failures) {
            const std::string report =
                "CUDA error at: " + file + ":" + std::to_string(failure.line) +
                "\ncudaErrorLaunchFailure unspecified launch failure " + failure.call + "\n";
            EXPECT_REPORT((stageFailure(failure.function, failure.spared), failure.operation()),
                          testing::Eq(report));
        }
    }

    Switchboard& state = switchboard();
    std::vector<cudaDeviceProp> devices;
};

inline constexpr std::size_t gibibyte = std::size_t(1) << 30;

} // namespace vn
