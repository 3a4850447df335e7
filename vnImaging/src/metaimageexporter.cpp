#include <vnImaging/metaimage.h>

#include <algorithm>
#include <fstream>
#include <locale>
#include <sstream>

namespace vn {
namespace {

template <class Number>
bool anyNonZero(const std::vector<Number>& values) {
    return std::any_of(values.begin(), values.end(), [](Number value) { return value != 0; });
}

/// Writes lines of the form "Key = value".
struct LineWriter {
    template <class Value>
    void always(const char* key, const Value& value) {
        stream << key << " = " << value << "\n";
    }

    void flag(const char* key, bool value) { always(key, value ? "True" : "False"); }

    void ifSet(const char* key, int value, int unset) {
        if (value != unset)
            always(key, value);
    }

    void ifSet(const char* key, const std::string& text) {
        if (!text.empty())
            always(key, text);
    }

    template <class Number>
    void ifSet(const char* key, const std::vector<Number>& values) {
        if (!anyNonZero(values))
            return;
        stream << key << " = ";
        for (const Number value : values)
            stream << value << " ";
        stream << "\n";
    }

    std::ostream& stream;
};

} // namespace

MetaObjectHeader::MetaObjectHeader() = default;
MetaObjectHeader::MetaObjectHeader(const MetaObjectHeader&) = default;
MetaObjectHeader& MetaObjectHeader::operator=(const MetaObjectHeader&) = default;
MetaObjectHeader::~MetaObjectHeader() = default;

MetaImageHeader::MetaImageHeader() = default;
MetaImageHeader::MetaImageHeader(const MetaImageHeader&) = default;
MetaImageHeader& MetaImageHeader::operator=(const MetaImageHeader&) = default;
MetaImageHeader::~MetaImageHeader() = default;

std::ostream& operator<<(std::ostream& stream, const MetaImageHeader& header) {
    LineWriter write{stream};
    write.ifSet("ObjectType", header.objectType);
    if (header.nDims < 1)
        throw Exception("NDims is a required meta image field.");
    write.always("NDims", header.nDims);
    write.ifSet("Name", header.name);
    write.ifSet("ID", header.id, -1);
    write.flag("BinaryData", header.binaryData);
    write.flag("BinaryDataByteOrderMSB", header.binaryDataByteOrderMSB);
    write.ifSet("ElementByteOrderMSB", header.elementByteOrderMSB);
    write.ifSet("Position", header.offset);
    write.ifSet("Orientation", header.transformMatrix);
    write.ifSet("AnatomicalOrientation", header.anatomicalOrientation);
    write.ifSet("ElementSpacing", header.elementSpacing);
    if (!anyNonZero(header.dimSize))
        throw Exception("DimSize is a required meta image field.");
    write.ifSet("DimSize", header.dimSize);
    write.ifSet("HeaderSize", header.headerSize, 0);
    write.flag("CompressedData", header.compressedData);
    if (header.compressedData)
        write.always("CompressedDataSize", header.compressedDataSize);
    write.ifSet("Modality", header.modality);
    if (header.elementMin != 0 && header.elementMax != 0) {
        write.always("ElementMin", header.elementMin);
        write.always("ElementMax", header.elementMax);
    }
    write.ifSet("ElementNumberOfChannels", header.elementNumberOfChannels, 0);
    write.ifSet("ElementSize", header.elementSize);
    write.ifSet("ElementType", header.elementType);
    if (header.elementDataFile.empty())
        throw Exception("Element data file is required for meta image.");
    write.always("ElementDataFile", header.elementDataFile);
    return stream;
}

MetaImageExporter& MetaImageExporter::operator=(const MetaImageExporter&) = default;

void MetaImageExporter::writeMetaImageHeader(const std::string& filename,
                                             const MetaImageHeader& header) {
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << header;

    std::ofstream file(filename);
    if (!file)
        throw Exception("Could not open file " + filename + " to write to.");
    file << text.str();
    file.close();
    if (!file)
        throw Exception("Could not write to file " + filename + ".");
}

} // namespace vn
