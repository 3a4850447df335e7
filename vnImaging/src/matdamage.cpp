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
#include <vector>

namespace vn {
namespace {

constexpr std::size_t tagBytes = 8;
constexpr std::uint32_t compressedType = 15;

/// The bytes of a number of each type, or 0 for a type that is not one.
constexpr std::size_t numberBytes[] = {0, 1, 1, 2, 2, 4, 4, 4, 0, 8, 0, 0, 8, 8};

struct Tag {
    std::uint32_t type = 0;
    std::uint64_t length = 0;
    std::uint64_t end = 0; ///< where the body ends
};

/// Reads the tag at `offset`. One that is not there has type 0.
Tag tagAt(const std::string& bytes, std::uint64_t offset, bool bigEndian) {
    if (offset + tagBytes > bytes.size())
        return {};
    std::uint32_t words[2] = {};
    for (int i = 0; i < 8; ++i)
        words[i / 4] |= std::uint32_t{std::uint8_t(bytes[offset + i])}
                        << 8 * (bigEndian ? 3 - i % 4 : i % 4);
    if (words[0] >> 16 != 0) // the short form, with the body in the second word
        return {words[0] & 0xFFFF, words[0] >> 16, offset + tagBytes};
    return {words[0], words[1], offset + tagBytes + words[1]};
}

/// Reads up to `count` bytes; fewer at the end of the file.
std::string read(std::istream& file, std::size_t count) {
    std::string bytes(count, '\0');
    file.read(bytes.data(), static_cast<std::streamsize>(count));
    bytes.resize(static_cast<std::size_t>(file.gcount()));
    return bytes;
}

/// The start of an element, which holds its tags, and how long all of it is.
struct Outline {
    void append(const char* bytes, std::size_t count) {
        head.append(bytes, std::min(count, 4096 - head.size()));
        length += count;
    }

    std::string head;
    std::uint64_t length = 0;
};

constexpr std::size_t chunkBytes = 65536;

Outline outlinePlain(std::istream& file, const std::string& tag, std::uint64_t length) {
    Outline outline;
    for (std::string chunk = tag; !chunk.empty() && outline.length < tagBytes + length;
         chunk = read(file, chunkBytes))
        outline.append(chunk.data(), chunk.size());
    outline.length = std::min(outline.length, tagBytes + length);
    return outline;
}

/// Gives an empty outline unless the stream reaches its end, where zlib checks the sum.
Outline outlineCompressed(std::istream& file) {
    z_stream stream{};
    int status = inflateInit(&stream);
    const std::unique_ptr<z_stream, decltype(&inflateEnd)> owner(&stream, inflateEnd);
    Outline outline;
    std::string input;
    std::vector<char> output(chunkBytes);
    while (status == Z_OK) {
        if (stream.avail_in == 0) {
            input = read(file, chunkBytes);
            stream.next_in = reinterpret_cast<Bytef*>(input.data());
            stream.avail_in = static_cast<uInt>(input.size());
        }
        stream.next_out = reinterpret_cast<Bytef*>(output.data());
        stream.avail_out = chunkBytes;
        status = inflate(&stream, Z_NO_FLUSH);
        outline.append(output.data(), chunkBytes - stream.avail_out);
    }
    return status == Z_STREAM_END ? outline : Outline();
}

} // namespace

bool isWholeMatArray(const char* path, std::size_t index, std::size_t count) {
    std::ifstream file(path, std::ios::binary);
    file.seekg(126);
    const bool bigEndian = read(file, 2) == "MI";
    for (std::size_t i = 0; i < index; ++i)
        file.seekg(static_cast<std::streamoff>(tagAt(read(file, tagBytes), 0, bigEndian).length),
                   std::ios::cur);

    const std::string tagText = read(file, tagBytes);
    const Tag tag = tagAt(tagText, 0, bigEndian);
    const Outline array = tag.type == compressedType ? outlineCompressed(file)
                                                     : outlinePlain(file, tagText, tag.length);

    Tag part{0, 0, tagBytes};
    for (int i = 0; i < 4 && part.end != 0; ++i)
        part = tagAt(array.head, (part.end + 7) / 8 * 8, bigEndian);
    const std::size_t each = part.type < std::size(numberBytes) ? numberBytes[part.type] : 0;
    return each != 0 && part.length == count * each && part.end <= array.length;
}

} // namespace vn
