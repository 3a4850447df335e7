#pragma once

// The text headers of the MetaImage format. The data file that a header names is neither read nor
// written.

#include <vnImaging/exception.h>
#include <vnImaging/export.h>

#include <iosfwd>
#include <string>
#include <vector>

namespace vn {

/// The keys that describe any object.
struct VN_IMAGING_API MetaObjectHeader {
    MetaObjectHeader();
    MetaObjectHeader(const MetaObjectHeader& other);
    MetaObjectHeader& operator=(const MetaObjectHeader& other);
    ~MetaObjectHeader();

    std::string objectType;
    int nDims = -1;
    std::string name;
    int id = -1;
    bool binaryData = false;
    bool binaryDataByteOrderMSB = false;
    std::string elementByteOrderMSB;
    std::vector<float> offset = {0, 0, 0};                            ///< the key Position
    std::vector<float> transformMatrix = {0, 0, 0, 0, 0, 0, 0, 0, 0}; ///< the key Orientation
    std::string anatomicalOrientation;
    std::vector<float> elementSpacing = {0, 0, 0};
};

/// The keys that describe an image.
struct VN_IMAGING_API MetaImageHeader : MetaObjectHeader {
    MetaImageHeader();
    MetaImageHeader(const MetaImageHeader& other);
    MetaImageHeader& operator=(const MetaImageHeader& other);
    ~MetaImageHeader();

    std::vector<int> dimSize = {0, 0, 0};
    int headerSize = 0;
    bool compressedData = false;
    long compressedDataSize = 0;
    std::string modality;
    float elementMin = 0;
    float elementMax = 0;
    int elementNumberOfChannels = 0;
    std::vector<float> elementSize = {0, 0, 0};
    std::string elementType;
    std::string elementDataFile;
    std::string elementDataPath; ///< `elementDataFile` in the header's directory; never written
};

/// Writes a line "Key = value" for each flag and each field that is not at its default, in the
/// stream's own formatting. ElementMin and ElementMax are written only if *neither* is 0.
/// @throws Exception, after the lines that precede it, for an `nDims` below 1, a `dimSize` of only
///         zeros or an empty `elementDataFile`.
VN_IMAGING_API std::ostream& operator<<(std::ostream& stream, const MetaImageHeader& header);

class VN_IMAGING_API MetaImageImporter {
public:
    /// Reads a header, the same in every locale. Keys need a blank after them.
    ///
    /// Name, ID, ElementByteOrderMSB, HeaderSize, Modality, ElementMin, ElementMax and ElementSize
    /// are not read. `nDims` is 2, 3 or else -1, and unless it is 3 the third `dimSize` is -1. The
    /// data file's name ends at its first blank. The element type must be one of MET_CHAR,
    /// MET_UCHAR, MET_SHORT, MET_USHORT, MET_INT, MET_UINT and MET_FLOAT.
    ///
    /// @throws FileNotFoundException if the file does not open.
    /// @throws Exception if it cannot be read, lacks NDims or DimSize, or has an invalid value.
    /// @throws std::invalid_argument for a number that is none.
    /// @throws std::out_of_range for an integer beyond `int`, or an NDims line that is cut short.
    static MetaImageHeader readMetaImage(const std::string& filename);

    MetaImageImporter& operator=(const MetaImageImporter&);

private:
    /// Reads all keys but NDims. `directory` is empty or ends in a separator.
    static void readMetaImageHeader(MetaImageHeader& header, std::fstream& stream,
                                    const std::string& directory);
};

/// Its writer is private: write headers with `operator<<`.
class VN_IMAGING_API MetaImageExporter {
public:
    MetaImageExporter& operator=(const MetaImageExporter&);

private:
    /// Writes a header in the classic locale. An invalid one leaves an existing file as it is.
    /// @throws Exception if the header is invalid or the file cannot be written.
    static void writeMetaImageHeader(const std::string& filename, const MetaImageHeader& header);
};

} // namespace vn
