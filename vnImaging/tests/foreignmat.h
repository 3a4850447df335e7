#pragma once

#include <matio.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace vn {

/// The pieces of a level 5 MAT file as MATLAB writes them, and matio cannot.
struct ForeignMat {
    bool bigEndian = false;
    bool compressed = false;

    template <class T>
    std::string bytesOf(const std::vector<T>& numbers) const {
        std::string bytes;
        for (const T& number : numbers) {
            bytes.append(reinterpret_cast<const char*>(&number), sizeof(T));
            if (bigEndian)
                std::reverse(bytes.end() - sizeof(T), bytes.end());
        }
        return bytes;
    }

    std::string header() const {
        return std::string(124, ' ') + bytesOf<std::uint16_t>({0x100, 'M' << 8 | 'I'});
    }

    std::string tag(std::uint32_t type, std::size_t length) const {
        return bytesOf<std::uint32_t>({type, std::uint32_t(length)});
    }

    /// With a short tag where the body fits.
    std::string element(std::uint32_t type, const std::string& body) const {
        const auto length = std::uint32_t(body.size());
        const bool fits = length >= 1 && length <= 4;
        const std::string bytes =
            (fits ? bytesOf<std::uint32_t>({length << 16 | type}) : tag(type, length)) + body;
        return bytes + std::string((8 - bytes.size() % 8) % 8, '\0');
    }

    /// Without extents, it is laid out as an object is.
    std::string variable(const std::string& name, std::uint32_t kind,
                         const std::vector<std::int32_t>& extents, const std::string& rest) const {
        const auto flagsType = compressed ? MAT_T_UINT32 : MAT_T_INT32; // either must be read
        const std::string array = element(
            MAT_T_MATRIX, element(flagsType, bytesOf<std::uint32_t>({kind, 0})) +
                              (extents.empty() ? "" : element(MAT_T_INT32, bytesOf(extents))) +
                              element(MAT_T_INT8, name) + rest);
        if (!compressed)
            return array;
        uLongf length = compressBound(uLong(array.size()));
        std::string stream(length, '\0');
        compress(reinterpret_cast<Bytef*>(stream.data()), &length,
                 reinterpret_cast<const Bytef*>(array.data()), uLong(array.size()));
        return tag(MAT_T_COMPRESSED, length) + stream.substr(0, length);
    }
};

inline constexpr ForeignMat foreignMats[] = {
    {false, false}, {false, true}, {true, false}, {true, true}};

} // namespace vn
