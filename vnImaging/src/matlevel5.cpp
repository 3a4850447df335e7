// A level 5 file is a header and then an element for each variable: an array, or a zlib stream that
// holds one. An element is a tag, with its type and length, and a body. The body of a numeric array
// is four elements, each padded to 8 bytes: flags, extents, name, numbers.

#include "matlevel5.h"

#include "planes.h"

#include <vnGpu/platform/numeric.h>

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <new>
#include <optional>
#include <type_traits>

namespace vn {
namespace {

constexpr std::size_t headerBytes = 128;
constexpr std::size_t tagBytes = 8;
constexpr std::size_t chunkBytes = 65536;
constexpr std::size_t mostHeadBytes = 4096; // of flags, extents or a name

enum Type : std::uint32_t { Int32 = 5, Array = 14, Compressed = 15 };
enum Flags : std::uint32_t { ClassMask = 0xFF, Logical = 0x200, Complex = 0x800 };

/// The class whose numbers each type of element holds, or 0.
constexpr unsigned classOfType[] = {0, 8, 9, 10, 11, 12, 13, 7, 0, 6, 0, 0, 14, 15};

/// Returns number `index` of those in `bytes`.
template <class T>
T numberAt(const std::string& bytes, std::size_t index, bool swapped) {
    char ordered[sizeof(T)];
    std::memcpy(ordered, &bytes[index * sizeof(T)], sizeof(T));
    if (swapped)
        std::reverse(ordered, ordered + sizeof(T));
    T number;
    std::memcpy(&number, ordered, sizeof(T));
    return number;
}

/// Reads up to `count` bytes; fewer at the end of the file.
std::string readFrom(std::istream& file, std::size_t count) {
    std::string bytes(count, '\0');
    file.read(bytes.data(), static_cast<std::streamsize>(count));
    bytes.resize(static_cast<std::size_t>(file.gcount()));
    return bytes;
}

/// Reads the header, and returns whether the file's byte order is the opposite of ours; nothing
/// unless it is of level 5.
std::optional<bool> readHeader(std::istream& file) {
    const std::string header = readFrom(file, headerBytes);
    for (const bool swapped : {false, true})
        if (header.size() == headerBytes &&
            numberAt<std::uint16_t>(header, 62, swapped) == 0x100 && // the version
            numberAt<std::uint16_t>(header, 63, swapped) == ('M' << 8 | 'I'))
            return swapped;
    return std::nullopt;
}

/// The body of a variable's element, inflated if it is compressed, from front to back.
class Body {
public:
    Body(std::istream& file, std::uint32_t length, bool compressed)
        : _file(file), _left(length), _compressed(compressed) {
        if (compressed && inflateInit(&_stream) != Z_OK)
            throw std::bad_alloc();
    }

    ~Body() {
        if (_compressed)
            inflateEnd(&_stream);
    }

    Body(const Body&) = delete;
    Body& operator=(const Body&) = delete;

    /// Reads up to `count` bytes. In chunks, so that a count that is only claimed takes no memory.
    std::string read(std::size_t count) {
        std::string bytes;
        while (bytes.size() < count) {
            const std::size_t wanted = std::min(count - bytes.size(), chunkBytes);
            const std::string chunk = _compressed ? inflated(wanted) : stored(wanted);
            if (chunk.empty())
                break;
            bytes += chunk;
        }
        return bytes;
    }

    /// Reads on to the checksum, and returns whether it holds. Uncompressed bodies have none.
    bool checksumHolds() {
        while (_compressed && _status == Z_OK)
            inflated(chunkBytes);
        return !_compressed || _status == Z_STREAM_END;
    }

private:
    std::string stored(std::size_t count) {
        std::string bytes = readFrom(_file, std::min(count, _left));
        _left -= bytes.size();
        return bytes;
    }

    std::string inflated(std::size_t count) {
        std::string bytes(count, '\0');
        _stream.next_out = reinterpret_cast<Bytef*>(bytes.data());
        _stream.avail_out = static_cast<uInt>(count);
        while (_status == Z_OK && _stream.avail_out > 0) {
            if (_stream.avail_in == 0) {
                _input = stored(chunkBytes);
                _stream.next_in = reinterpret_cast<Bytef*>(_input.data());
                _stream.avail_in = static_cast<uInt>(_input.size());
            }
            _status = inflate(&_stream, Z_NO_FLUSH);
        }
        bytes.resize(count - _stream.avail_out);
        return bytes;
    }

    std::istream& _file;
    std::size_t _left;
    bool _compressed;
    z_stream _stream{};
    int _status = Z_OK;
    std::string _input;
};

/// An element inside an array.
struct Field {
    std::uint32_t type = 0;
    std::string bytes;
};

/// Reads the next field. One that is not all there, or is longer than `mostBytes`, has type 0.
Field readField(Body& body, std::size_t mostBytes, bool swapped) {
    const std::string tag = body.read(tagBytes);
    if (tag.size() < tagBytes)
        return {};
    const auto type = numberAt<std::uint32_t>(tag, 0, swapped);
    if (const std::size_t shortLength = type >> 16) // of a body in the tag's second word
        return shortLength <= 4 ? Field{type & 0xFFFF, tag.substr(4, shortLength)} : Field();

    const std::size_t length = numberAt<std::uint32_t>(tag, 1, swapped);
    if (length > mostBytes)
        return {};
    std::string bytes = body.read(length);
    body.read((8 - length % 8) % 8);
    return bytes.size() == length ? Field{type, std::move(bytes)} : Field();
}

/// Converts `count` numbers to their class, which they may be stored narrower than, and to double.
template <class Class, class Stored>
std::unique_ptr<Buffer<double>> convert(const std::string& bytes, int count, bool swapped) {
    if (bytes.size() != count * sizeof(Stored))
        return nullptr;
    auto values = std::make_unique<Buffer<double>>(blankBuffer<double>(count));
    for (int i = 0; i < count; ++i) {
        const auto stored = numberAt<Stored>(bytes, i, swapped);
        if constexpr (std::is_integral_v<Class>)
            values->data[i] = static_cast<double>(device::saturateTo<Class>(stored));
        else
            values->data[i] = static_cast<Class>(stored);
    }
    return values;
}

/// Reads what follows the name of an array.
std::unique_ptr<Buffer<double>> readNumbers(Body& body, std::uint32_t flags,
                                            const std::string& extents, bool swapped,
                                            MatShape& shape) {
    if (flags & (Logical | Complex) || extents.empty() || extents.size() % 4 != 0)
        return nullptr;
    for (std::size_t i = 0; i < extents.size() / 4; ++i)
        if (!shape.add(numberAt<std::uint32_t>(extents, i, swapped)))
            return nullptr;

    return withNumericClass(flags & ClassMask, [&](auto ofClass) {
        const Field numbers = readField(body, shape.count * sizeof(double), swapped);
        const bool sound = numbers.type < std::size(classOfType) && body.checksumHolds();
        return withNumericClass(sound ? classOfType[numbers.type] : 0, [&](auto stored) {
            return convert<decltype(ofClass), decltype(stored)>(numbers.bytes, shape.count,
                                                                swapped);
        });
    });
}

} // namespace

bool isLevel5(const char* path) {
    std::ifstream file(path, std::ios::binary);
    return readHeader(file).has_value();
}

std::unique_ptr<Buffer<double>> readLevel5(const char* path, const std::string& name,
                                           MatShape& shape) {
    std::ifstream file(path, std::ios::binary);
    const bool swapped = readHeader(file).value_or(false);
    for (std::streamoff offset = headerBytes;;) {
        file.clear();
        const std::string tag = readFrom(file.seekg(offset), tagBytes);
        if (tag.size() < tagBytes)
            return nullptr;
        const auto type = numberAt<std::uint32_t>(tag, 0, swapped);
        const auto length = numberAt<std::uint32_t>(tag, 1, swapped);
        if (type == 0) // only zeros, perhaps gigabytes of them
            return nullptr;
        offset += tagBytes + length;
        if (type != Array && type != Compressed)
            continue;

        Body body(file, length, type == Compressed);
        if (type == Compressed)
            body.read(tagBytes); // the array's own
        const Field flags = readField(body, mostHeadBytes, swapped);
        const Field extents = readField(body, mostHeadBytes, swapped);
        if (flags.bytes.size() < 4 || extents.type != Int32)
            continue;
        const Field itsName = readField(body, mostHeadBytes, swapped);
        if (itsName.type != 0 && itsName.bytes.c_str() == name) // it may be padded with zeros
            return readNumbers(body, numberAt<std::uint32_t>(flags.bytes, 0, swapped),
                               extents.bytes, swapped, shape);
    }
}

} // namespace vn
