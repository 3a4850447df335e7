#include "files.h"
#include "testing.h"

#include <vnImaging/metaimage.h>

#include <clocale>
#include <cstdlib>
#include <locale>
#include <sstream>
#include <stdexcept>

namespace vn {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

void (*writeHeaderFile)(const std::string&, const MetaImageHeader&);

} // namespace

template struct Expose<&MetaImageExporter::writeMetaImageHeader, &writeHeaderFile>;

namespace {

MetaImageHeader minimalHeader() {
    MetaImageHeader header;
    header.nDims = 3;
    header.dimSize = {512, 4096, 100};
    header.elementDataFile = "scan.raw";
    return header;
}

MetaImageHeader fullHeader() {
    MetaImageHeader header = minimalHeader();
    header.objectType = "Image";
    header.name = "A name";
    header.id = 0;
    header.binaryData = header.binaryDataByteOrderMSB = header.compressedData = true;
    header.elementByteOrderMSB = "Maybe";
    header.offset = {1, -1, 0};
    header.transformMatrix = {0, 1, 0, -1, 0, 0, 0, 0, 0};
    header.anatomicalOrientation = "RAI";
    header.elementSpacing = {0.5f, 1e-7f, 3};
    header.headerSize = -1;
    header.compressedDataSize = 1234;
    header.modality = "MET_MOD_CT";
    header.elementMin = -1;
    header.elementMax = 255;
    header.elementNumberOfChannels = 2;
    header.elementSize = {1.0f / 3};
    header.elementType = "MET_USHORT";
    header.elementDataPath = "never written";
    return header;
}

const char* const fullText = "ObjectType = Image\n"
                             "NDims = 3\n"
                             "Name = A name\n"
                             "ID = 0\n"
                             "BinaryData = True\n"
                             "BinaryDataByteOrderMSB = True\n"
                             "ElementByteOrderMSB = Maybe\n"
                             "Position = 1 -1 0 \n"
                             "Orientation = 0 1 0 -1 0 0 0 0 0 \n"
                             "AnatomicalOrientation = RAI\n"
                             "ElementSpacing = 0.5 1e-07 3 \n"
                             "DimSize = 512 4096 100 \n"
                             "HeaderSize = -1\n"
                             "CompressedData = True\n"
                             "CompressedDataSize = 1234\n"
                             "Modality = MET_MOD_CT\n"
                             "ElementMin = -1\n"
                             "ElementMax = 255\n"
                             "ElementNumberOfChannels = 2\n"
                             "ElementSize = 0.333333 \n"
                             "ElementType = MET_USHORT\n"
                             "ElementDataFile = scan.raw\n";

std::string textOf(const MetaImageHeader& header) {
    std::ostringstream text;
    text << header;
    return text.str();
}

MetaImageHeader parsed(const std::string& text) {
    writeFile("h.mhd", text);
    return MetaImageImporter::readMetaImage("h.mhd");
}

const std::string volume = "NDims = 3\nDimSize = 4 5 6\n";
const std::string flat = "NDims = 2\nDimSize = 4 5\n";

using MetaImage = FileTest;

TEST_F(MetaImage, WritesWhatIsSet) {
    EXPECT_EQ(textOf(fullHeader()), fullText);

    MetaImageHeader header = minimalHeader();
    header.compressedDataSize = 1234;
    header.elementMax = 255;
    EXPECT_EQ(textOf(header), "NDims = 3\nBinaryData = False\nBinaryDataByteOrderMSB = False\n"
                              "DimSize = 512 4096 100 \nCompressedData = False\n"
                              "ElementDataFile = scan.raw\n");
}

TEST_F(MetaImage, WritesUpToAMissingField) {
    MetaImageHeader header;
    header.objectType = "Image";
    const auto expectStop = [&](const char* message, const char* lastLine) {
        std::ostringstream text;
        EXPECT_THROW_TEXT(text << header, Exception, message);
        EXPECT_THAT(text.str(), testing::EndsWith(lastLine));
    };
    expectStop("NDims is a required meta image field.", "ObjectType = Image\n");
    header.nDims = 1;
    expectStop("DimSize is a required meta image field.", "MSB = False\n");
    header.dimSize = {1, 0, -1};
    expectStop("Element data file is required for meta image.", "CompressedData = False\n");
}

TEST_F(MetaImage, ReadsBackWhatItKnows) {
    MetaImageHeader expected = fullHeader();
    expected.name = expected.elementByteOrderMSB = expected.modality = "";
    expected.id = -1;
    expected.headerSize = 0;
    expected.elementMin = 0;
    expected.elementSize = {};
    EXPECT_EQ(textOf(parsed(fullText)), textOf(expected));

    MetaImageHeader picture = minimalHeader();
    picture.nDims = 2;
    for (const int depth : {0, -1}) {
        picture.dimSize = {4, 5, depth};
        EXPECT_THAT(parsed(textOf(picture)).dimSize, ElementsAre(4, 5, -1));
    }
}

TEST_F(MetaImage, ReadsLeniently) {
    const MetaImageHeader header =
        parsed("\r\n  DimSize = 1 1 1\r\n"
               "DimSize =  +7   8px \t-9 \r\n"
               "BinaryData = true\nCompressedData = True\nCompressedData = False\n"
               "Unknown = 1\nObjectType\nElementType = MET_UINT and more\n"
               "ElementDataFile = my scan.raw\n"
               "Origin = 1 2 3\nOffset = 4 1e99 6\nPosition = 7 8\n"
               "Rotation = 1 2 3 4 5 6 7 8 9\nTransformMatrix = 0 0 0\n"
               "ElementSpacing = -0x1.8p1 +.5x inf\n"
               "NDims = 3");
    EXPECT_EQ(header.nDims, 3);
    EXPECT_THAT(header.dimSize, ElementsAre(7, 8, -9));
    EXPECT_TRUE(!header.binaryData && header.compressedData);
    EXPECT_EQ(header.objectType, "ObjectType");
    EXPECT_EQ(header.elementType, "MET_UINT");
    EXPECT_EQ(header.elementDataFile, "my");
    EXPECT_THAT(header.offset, ElementsAre(4, 2, 3));
    EXPECT_THAT(header.transformMatrix, ElementsAre(1, 2, 3, 4, 5, 6, 7, 8, 9));
    EXPECT_THAT(header.elementSpacing, ElementsAre(-3, 0.5f, infinity));

    EXPECT_THAT(parsed(flat + "ElementSpacing = 0.5 2").elementSpacing, ElementsAre(0.5f, 2, 1));
    EXPECT_THAT(parsed(flat + "ElementSpacing = 0.5 1e99").elementSpacing, ElementsAre(0.5f, 0, 0));
    for (const char* line : {"NDims = 4\n", "NDims =  3\n", "NDims = \n"})
        EXPECT_EQ(parsed(line + flat).nDims, -1);
}

TEST_F(MetaImage, PutsTheDataFileBesideTheHeader) {
    const std::string text = volume + "ElementDataFile = scan.raw";
    EXPECT_EQ(parsed(text).elementDataPath, "scan.raw");
    std::filesystem::create_directory("data");
    writeFile("data/h.mhd", text);
    EXPECT_EQ(MetaImageImporter::readMetaImage("./data/h.mhd").elementDataPath,
              (std::filesystem::path("./data") / "scan.raw").string());
}

TEST_F(MetaImage, RefusesInvalidHeaders) {
    const std::pair<std::string, const char*> cases[] = {
        {"", "Could not find dimensions of given meta image."},
        {"NDims=3\n NDims = 3", "Could not find dimensions of given meta image."},
        {"NDims = 3", "MetaImage does not contain dimension information."},
        {"NDims = 3\nDimSize = 4,5,6", "DimSize in MetaImage file did not contain 3 numbers"},
        {"NDims = 2\nDimSize = 4 5 1", "DimSize in MetaImage file did not contain 2 numbers"},
        {"NDims = 4\nDimSize = 4 5 0", "DimSize in MetaImage file did not contain 2 numbers"},
        {volume + "ElementSpacing = 1 1",
         "ElementSpacing in MetaImage file did not contain 3 numbers"},
        {flat + "ElementSpacing = 1 1 1 1",
         "ElementSpacing in MetaImage file did not contain 2 or 3 numbers"},
        {flat + "ElementNumberOfChannels = 0",
         "Error in reading the number of components in the MetaImageImporter"},
        {flat + "ElementType = MET_DOUBLE",
         "Trying to read volume of unsupported data type\n"
         "Exception thrown at line 215 in file vnImaging/src/metaimageimporter"}};
    for (const auto& test : cases)
        EXPECT_THROW_TEXT(parsed(test.first), Exception, test.second);

    EXPECT_THROW_TEXT(parsed("NDims = 2\nDimSize = 4 +-5"), std::invalid_argument,
                      "invalid stoi argument");
    EXPECT_THROW_TEXT(parsed(flat + "Offset = 1 x 3"), std::invalid_argument,
                      "invalid stof argument");
    EXPECT_THROW_TEXT(parsed(flat + "CompressedDataSize = 2147483648"), std::out_of_range,
                      "stoi argument out of range");
    EXPECT_THROW(parsed("NDims =\r\n"), std::out_of_range);

    EXPECT_THROW_TEXT(MetaImageImporter::readMetaImage(""), Exception,
                      "Given MetaImage filename is not valid.");
    EXPECT_THROW_TEXT(MetaImageImporter::readMetaImage("none"), FileNotFoundException,
                      "Could not find file: none");
    EXPECT_THROW(MetaImageImporter::readMetaImage("."), Exception);
}

TEST_F(MetaImage, FileWriterReportsFailuresAndSparesTheOldFile) {
    writeFile("old.mhd", "precious");
    EXPECT_THROW(writeHeaderFile("old.mhd", MetaImageHeader()), Exception);
    EXPECT_EQ(contentsOf("old.mhd"), "precious");
    EXPECT_THROW_TEXT(writeHeaderFile("no/h.mhd", fullHeader()), Exception,
                      "Could not open file no/h.mhd to write to.");
    if (std::filesystem::exists("/dev/full")) {
        EXPECT_THROW_TEXT(writeHeaderFile("/dev/full", fullHeader()), Exception,
                          HasSubstr("/dev/full"));
    }
}

TEST_F(MetaImage, FileWriterIgnoresTheLocale) {
    struct DecimalComma : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
    };
    const std::locale previous = std::locale::global({std::locale::classic(), new DecimalComma});
    writeHeaderFile("h.mhd", fullHeader());
    std::locale::global(previous);
    EXPECT_EQ(contentsOf("h.mhd", std::ios::in), fullText);
}

TEST_F(MetaImage, ReaderIgnoresTheLocale) {
#if defined(TEST_LOCALES)
    setenv("LOCPATH", TEST_LOCALES, 1);
#endif
    if (!std::setlocale(LC_NUMERIC, "de_DE") && !std::setlocale(LC_NUMERIC, "German"))
        GTEST_SKIP() << "needs a German locale";
    const MetaImageHeader header = parsed(flat + "ElementSpacing = 0.5 2,5");
    std::setlocale(LC_NUMERIC, "C");
    EXPECT_THAT(header.elementSpacing, ElementsAre(0.5f, 2, 1));
}

} // namespace
} // namespace vn
