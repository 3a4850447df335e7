#pragma once

#include <vnImaging/export.h>

#include <exception>
#include <string>
#include <utility>

namespace vn {

/// Returns `value` in decimal, the same in every locale.
inline std::string toString(int value) {
    return std::to_string(value);
}

/// What vnImaging throws for invalid input and for trouble with files.
class VN_CATCHABLE Exception : public std::exception {
public:
    /// Unless `sourceLine` is negative, `what` adds it and `sourceFile` to the text.
    /// `sourceFile` must outlive the exception.
    explicit Exception(std::string text, int sourceLine = -1, const char* sourceFile = "")
        : line(sourceLine), file(sourceFile) {
        setMessage(std::move(text));
    }

    const char* what() const noexcept override { return message.c_str(); }

    void setMessage(std::string text) {
        message = std::move(text);
        if (line >= 0)
            message += "\nException thrown at line " + toString(line) + " in file " + file;
    }

private:
    int line;
    const char* file;
    std::string message;
};

/// Thrown for a file that cannot be opened for reading.
class VN_CATCHABLE FileNotFoundException : public Exception {
public:
    explicit FileNotFoundException(const std::string& path)
        : Exception("Could not find file: " + path) {}
};

} // namespace vn
