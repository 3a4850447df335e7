// A level 5 file is a header and then an element for each variable. An element is a tag, with its
// type and length, and a body. The body of an array is four elements: flags, extents, name,
// numbers.

#include "matdamage.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>

namespace vn {
namespace {

constexpr std::size_t tagBytes = 8;
constexpr std::uint32_t compressedType = 15;

/// The bytes of a number of each type, or 0 for a type that is not one.
constexpr std::size_t numberBytes[] = {0, 1, 1, 2, 2, 4, 4, 4, 0, 8, 0, 0, 8, 8};

struct Tag {
    std::uint64_t end() const { return start + length; }

    std::uint32_t type = 0;
    std::uint64_t start = 0; ///< of the body
    std::uint64_t length = 0;
};

/// Reads the tag at `offset`. One that is not there has type 0.
Tag tagAt(const std::string& bytes, std::uint64_t offset, bool bigEndian) {
    if (offset + tagBytes > bytes.size())
        return {};
    std::uint32_t words[2] = {};
    for (int i = 0; i < 8; ++i)
        words[i / 4] |= std::uint32_t{std::uint8_t(bytes[offset + i])}
                        << 8 * (bigEndian ? 3 - i % 4 : i % 4);
    const std::uint32_t shortLength = words[0] >> 16; // of a body in the second word
    if (shortLength == 0)
        return {words[0], offset + tagBytes, words[1]};
    return shortLength <= 4 ? Tag{words[0] & 0xFFFF, offset + 4, shortLength} : Tag();
}

/// Reads up to `count` bytes; fewer at the end of the file.
std::string read(std::istream& file, std::size_t count) {
    std::string bytes(count, '\0');
    file.read(bytes.data(), static_cast<std::streamsize>(count));
    bytes.resize(static_cast<std::size_t>(file.gcount()));
    return bytes;
}

/// The start of an array's element, which holds its tags, and how much of all of it there is.
struct Outline {
    std::string head;
    std::uint64_t length = 0;
};

constexpr std::size_t headBytes = 4096;

/// Inflates the stream that follows: only its head, or `all` of it. The length stays 0 unless the
/// stream reaches its end, where zlib checks the sum.
Outline inflated(std::istream& file, bool all) {
    z_stream stream{};
    int status = inflateInit(&stream);
    const std::unique_ptr<z_stream, decltype(&inflateEnd)> owner(&stream, inflateEnd);
    Outline outline;
    std::string input;
    std::string output(all ? 65536 : headBytes, '\0');
    std::uint64_t length = 0;
    while (status == Z_OK && (all || length < headBytes)) {
        if (stream.avail_in == 0) {
            input = read(file, output.size());
            stream.next_in = reinterpret_cast<Bytef*>(input.data());
            stream.avail_in = static_cast<uInt>(input.size());
        }
        stream.next_out = reinterpret_cast<Bytef*>(output.data());
        stream.avail_out = static_cast<uInt>(output.size());
        status = inflate(&stream, Z_NO_FLUSH);
        const std::size_t count = output.size() - stream.avail_out;
        outline.head.append(output, 0, std::min(count, headBytes - outline.head.size()));
        length += count;
    }
    outline.length = status == Z_STREAM_END ? length : 0;
    return outline;
}

/// Returns the tag of part `index` of an array.
Tag partOf(const Outline& array, int index, bool bigEndian) {
    Tag part{0, tagBytes, 0};
    for (int i = 0; i <= index && part.start != 0; ++i)
        part = tagAt(array.head, (part.end() + 7) / 8 * 8, bigEndian);
    return part;
}

} // namespace

bool isWholeMatArray(const char* path, const std::string& name, std::size_t count) {
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    const std::int64_t fileBytes = file.tellg();
    const auto from = [&](std::uint64_t offset) -> std::istream& {
        file.clear();
        return file.seekg(static_cast<std::streamoff>(offset));
    };
    const bool bigEndian = read(from(126), 2) == "MI";

    for (std::int64_t offset = 128; offset < fileBytes;) {
        Outline array{read(from(offset), headBytes)};
        const Tag tag = tagAt(array.head, 0, bigEndian);
        if (tag.type == 0)
            break;
        const bool compressed = tag.type == compressedType;
        array.length = std::min<std::uint64_t>(tag.end(), fileBytes - offset);
        if (compressed)
            array = inflated(from(offset + tagBytes), false);

        const Tag itsName = partOf(array, 2, bigEndian);
        if (array.head.substr(itsName.start, itsName.length).c_str() == name) {
            if (compressed)
                array = inflated(from(offset + tagBytes), true);
            const Tag numbers = partOf(array, 3, bigEndian);
            const std::size_t each =
                numbers.type < std::size(numberBytes) ? numberBytes[numbers.type] : 0;
            return each != 0 && numbers.length == count * each && numbers.end() <= array.length;
        }
        offset += tag.end();
    }
    return false;
}

} // namespace vn
