#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#if defined(__linux__)
#include <sys/resource.h>
#endif

namespace vn {

/// A test that runs in an empty directory of its own.
class FileTest : public testing::Test {
public:
    FileTest() {
        std::filesystem::create_directory(_directory);
        std::filesystem::current_path(_directory);
    }

    ~FileTest() override {
        std::filesystem::current_path(_previous);
        std::filesystem::remove_all(_directory);
    }

private:
    const std::filesystem::path _previous = std::filesystem::current_path();
    const std::filesystem::path _directory =
        std::filesystem::temp_directory_path() / ("vn-" + std::to_string(std::random_device()()));
};

inline std::string contentsOf(const std::string& path, std::ios::openmode mode = std::ios::binary) {
    std::ifstream file(path, mode);
    return {std::istreambuf_iterator<char>(file), {}};
}

inline void writeFile(const std::string& path, const std::string& contents) {
    std::ofstream(path, std::ios::binary) << contents;
}

#if defined(__linux__)

/// Returns the most memory that the process has filled so far.
inline long peakKibibytes() {
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

#endif

} // namespace vn
