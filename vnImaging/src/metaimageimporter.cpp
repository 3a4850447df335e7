#include <vnImaging/metaimage.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string_view>

namespace vn {
namespace {

using Text = std::string_view;

Text trim(Text text) {
    constexpr Text whiteSpace = " \t\r\n\v\f";
    text.remove_prefix(std::min(text.find_first_not_of(whiteSpace), text.size()));
    return text.substr(0, text.find_last_not_of(whiteSpace) + 1);
}

Text upToBlank(Text text) {
    return text.substr(0, text.find(' '));
}

/// Returns the pieces between blanks. A tab does not separate.
std::vector<Text> split(Text text) {
    std::vector<Text> pieces;
    while (!text.empty()) {
        const Text piece = upToBlank(text);
        if (!piece.empty())
            pieces.push_back(piece);
        text.remove_prefix(std::min(piece.size() + 1, text.size()));
    }
    return pieces;
}

bool startsWithAny(Text text, Text characters) {
    return !text.empty() && characters.find(text.front()) != Text::npos;
}

/// Drops what `stoi` and `stof` accept before a number and `from_chars` does not.
Text numberStart(Text text) {
    text = trim(text);
    return startsWithAny(text, "+") && !startsWithAny(text.substr(1), "-") ? text.substr(1) : text;
}

/// Reads the longest number at the start of `text`, and throws as the standard `function` would.
template <class Number, class... Format>
Number parse(const std::string& function, Text text, Format... format) {
    Number value{};
    const std::errc error =
        std::from_chars(text.data(), text.data() + text.size(), value, format...).ec;
    if (error == std::errc::invalid_argument)
        throw std::invalid_argument("invalid " + function + " argument");
    if (error == std::errc::result_out_of_range)
        throw std::out_of_range(function + " argument out of range");
    return value;
}

/// `std::stoi`, with the same messages on every platform.
int toInt(Text text) {
    return parse<int>("stoi", numberStart(text));
}

/// Reads the forms that `std::stof` reads in the classic locale, whichever the process has.
float toFloat(Text text) {
    text = numberStart(text);
    const bool negative = startsWithAny(text, "-");
    const Text magnitude = text.substr(negative);
    if (startsWithAny(magnitude, "0") && startsWithAny(magnitude.substr(1), "xX")) {
        const Text digits = magnitude.substr(2);
        if (startsWithAny(digits.substr(startsWithAny(digits, ".")), "0123456789abcdefABCDEF"))
            return (negative ? -1.0f : 1.0f) * parse<float>("stof", digits, std::chars_format::hex);
    }
    return parse<float>("stof", text);
}

/// Overwrites the first `values` with `pieces`. A number out of range stops it, and gives false.
bool readFloats(const std::vector<Text>& pieces, std::vector<float>& values) {
    try {
        for (std::size_t i = 0; i < pieces.size(); ++i)
            values[i] = toFloat(pieces[i]);
        return true;
    } catch (const std::out_of_range&) {
        return false;
    }
}

/// Overwrites `values` if there is a piece for each.
void readVector(Text value, std::vector<float>& values) {
    const std::vector<Text> pieces = split(value);
    if (pieces.size() == values.size())
        readFloats(pieces, values);
}

std::vector<int> readDimSize(Text value, int nDims) {
    const std::vector<Text> pieces = split(value);
    int depth = -1;
    if (nDims == 3) {
        if (pieces.size() != 3)
            throw Exception("DimSize in MetaImage file did not contain 3 numbers");
        depth = toInt(pieces[2]);
    } else {
        // The writer gives a flat image three numbers too.
        const bool flat =
            nDims == 2 && pieces.size() == 3 && (pieces[2] == "0" || pieces[2] == "-1");
        if (pieces.size() != 2 && !flat)
            throw Exception("DimSize in MetaImage file did not contain 2 numbers");
    }
    return {toInt(pieces[0]), toInt(pieces[1]), depth};
}

void readSpacing(Text value, int nDims, std::vector<float>& spacing) {
    const std::vector<Text> pieces = split(value);
    if (nDims == 3 && pieces.size() != 3)
        throw Exception("ElementSpacing in MetaImage file did not contain 3 numbers");
    if (pieces.size() != 2 && pieces.size() != 3)
        throw Exception("ElementSpacing in MetaImage file did not contain 2 or 3 numbers");
    if (readFloats(pieces, spacing) && pieces.size() == 2)
        spacing[2] = 1;
}

Text readElementType(Text value) {
    constexpr std::array<Text, 7> known{"MET_SHORT", "MET_USHORT", "MET_CHAR", "MET_UCHAR",
                                        "MET_INT",   "MET_UINT",   "MET_FLOAT"};
    const Text type = upToBlank(value);
    // The line and the file are fixed identifiers that callers match on.
    if (std::find(known.begin(), known.end(), type) == known.end())
        throw Exception("Trying to read volume of unsupported data type", 215,
                        "vnImaging/src/metaimageimporter");
    return type;
}

int readChannelCount(Text value) {
    const int count = toInt(value);
    if (count < 1)
        throw Exception("Error in reading the number of components in the MetaImageImporter");
    return count;
}

/// Returns 2 or 3 from the first NDims line, or -1 if it has something else in that place.
int findDimensions(std::istream& stream) {
    for (std::string line; std::getline(stream, line);) {
        if (trim(upToBlank(line)) != "NDims")
            continue;
        if (line.back() == '\r')
            line.pop_back();
        const std::string digit = line.substr(Text("NDims = ").size(), 1);
        return digit == "3" ? 3 : digit == "2" ? 2 : -1;
    }
    throw Exception("Could not find dimensions of given meta image.");
}

/// Returns the directory of `path` with this platform's separator after it, or nothing.
std::string directoryOf(const std::string& path) {
    const std::size_t last = path.find_last_of("/\\");
    constexpr char separator = std::filesystem::path::preferred_separator;
    return last == std::string::npos ? "" : path.substr(0, last) + separator;
}

} // namespace

MetaImageImporter& MetaImageImporter::operator=(const MetaImageImporter&) = default;

MetaImageHeader MetaImageImporter::readMetaImage(const std::string& filename) {
    if (filename.empty())
        throw Exception("Given MetaImage filename is not valid.");
    std::fstream stream(filename, std::ios::in);
    if (!stream)
        throw FileNotFoundException(filename);

    MetaImageHeader header;
    stream.exceptions(std::ios::badbit);
    try {
        header.nDims = findDimensions(stream);
        stream.clear();
        if (!stream.seekg(0))
            stream.setstate(std::ios::badbit);
        readMetaImageHeader(header, stream, directoryOf(filename));
    } catch (const std::ios::failure&) {
        throw Exception("Could not read file " + filename + ".");
    }
    return header;
}

void MetaImageImporter::readMetaImageHeader(MetaImageHeader& header, std::fstream& stream,
                                            const std::string& directory) {
    bool hasDimSize = false;
    for (std::string untrimmed; std::getline(stream, untrimmed);) {
        const Text line = trim(untrimmed);
        const Text key = trim(upToBlank(line));
        const Text value = trim(line.substr(line.find('=') + 1)); // all of a line without "="

        if (key == "DimSize") {
            header.dimSize = readDimSize(value, header.nDims);
            hasDimSize = true;
        } else if (key == "ObjectType") {
            header.objectType = value;
        } else if (key == "AnatomicalOrientation") {
            header.anatomicalOrientation = value;
        } else if (key == "CompressedData") {
            header.compressedData |= value == "True";
        } else if (key == "CompressedDataSize") {
            header.compressedDataSize = toInt(value);
        } else if (key == "BinaryData") {
            header.binaryData |= value == "True";
        } else if (key == "BinaryDataByteOrderMSB") {
            header.binaryDataByteOrderMSB |= value == "True";
        } else if (key == "ElementDataFile") {
            header.elementDataFile = upToBlank(value);
            header.elementDataPath = directory + header.elementDataFile;
        } else if (key == "ElementType") {
            header.elementType = readElementType(value);
        } else if (key == "ElementNumberOfChannels") {
            header.elementNumberOfChannels = readChannelCount(value);
        } else if (key == "ElementSpacing") {
            readSpacing(value, header.nDims, header.elementSpacing);
        } else if (key == "Offset" || key == "Origin" || key == "Position") {
            readVector(value, header.offset);
        } else if (key == "TransformMatrix" || key == "Rotation" || key == "Orientation") {
            readVector(value, header.transformMatrix);
        }
    }
    if (!hasDimSize)
        throw Exception("MetaImage does not contain dimension information.");
}

} // namespace vn
