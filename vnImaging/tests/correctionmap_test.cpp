#include "files.h"
#include "foreignmat.h"
#include "images.h"

#include <vnImaging/correctionmap.h>

#include <matio.h>

#include <cstdint>
#include <memory>

namespace vn {
namespace {

/// Writes the file maps.mat, which is complete once this is gone.
class MatWriter {
public:
    MatWriter(mat_ft version, matio_compression compression)
        : _file(Mat_CreateVer("maps.mat", nullptr, version), Mat_Close), _compression(compression) {
    }

    MatWriter& add(const char* name, matio_classes kind, matio_types type,
                   std::vector<std::size_t> extents, const void* data, int flags = 0) {
        const std::unique_ptr<matvar_t, decltype(&Mat_VarFree)> variable(
            Mat_VarCreate(name, kind, type, int(extents.size()), extents.data(),
                          const_cast<void*>(data), flags),
            Mat_VarFree);
        EXPECT_EQ(Mat_VarWrite(_file.get(), variable.get(), _compression), 0) << name;
        return *this;
    }

private:
    std::unique_ptr<mat_t, decltype(&Mat_Close)> _file;
    matio_compression _compression;
};

const std::pair<mat_ft, matio_compression> formats[] = {{MAT_FT_MAT5, MAT_COMPRESSION_NONE},
                                                        {MAT_FT_MAT5, MAT_COMPRESSION_ZLIB},
                                                        {MAT_FT_MAT73, MAT_COMPRESSION_ZLIB}};

std::vector<double> values = randomElements<double>(24);

/// Enough for several of the reader's chunks, even compressed.
const std::vector<double> manyValues = randomElements<double>(200 * 150 * 2);

std::vector<double> elementsRead(const char* name) {
    int extents[3];
    const auto read = Mat::readMatFile("maps.mat", name, &extents[0], &extents[1], &extents[2]);
    return read ? elementsOf(*read) : std::vector<double>();
}

void expectNothing(const char* path, const char* name) {
    int extents[] = {7, 8, 9};
    EXPECT_FALSE(Mat::readMatFile(path, name, &extents[0], &extents[1], &extents[2])) << name;
    EXPECT_THAT(extents, testing::ElementsAre(7, 8, 9));
}

using CorrectionMap = FileTest;

TEST_F(CorrectionMap, IsFoundByFilterAndNumbers) {
    const short shorts[] = {-3, 4};
    const float single = 0.5f;
    const mat_uint64_t large = 1ull << 63;
    for (const auto& [version, compression] : formats) {
        MatWriter(version, compression)
            .add("CorrMap_630_1024x768", MAT_C_DOUBLE, MAT_T_DOUBLE, {200, 150, 2},
                 manyValues.data())
            .add("CorrMap_590_-1x5", MAT_C_INT16, MAT_T_INT16, {1, 2}, shorts)
            .add("CorrMap_610_1x1", MAT_C_SINGLE, MAT_T_SINGLE, {1, 1}, &single)
            .add("CorrMap_650_1x1", MAT_C_UINT64, MAT_T_UINT64, {1, 1}, &large);
        const auto expectMap = [](int filter, int first, int second, Shape s,
                                  const Elements<double>& elements) {
            const auto map =
                loadCorrectionMap("maps.mat", CorrectionMapFilter(filter), first, second);
            ASSERT_TRUE(map) << filter;
            s.order = DataOrder::ColumnMajor;
            EXPECT_IMAGE(*map, imageOf<double>(s, elements));
        };
        expectMap(2, 1024, 768, {150, 200, 2}, manyValues);
        expectMap(0, -1, 5, {2, 1}, {-3, 4});
        expectMap(7, -1, 5, {2, 1}, {-3, 4});
        expectMap(1, 1, 1, {1, 1}, {0.5});
        expectMap(3, 1, 1, {1, 1}, {0x1p63});
        EXPECT_FALSE(loadCorrectionMap("maps.mat", CorrectionMapFilter::Filter630, 1, 1));
    }
}

TEST_F(CorrectionMap, OtherKindsOfVariableGiveNothing) {
    const mat_complex_split_t complex{&values[0], &values[1]};
    for (const auto& [version, compression] : formats) {
        MatWriter(version, compression)
            .add("fourDimensions", MAT_C_DOUBLE, MAT_T_DOUBLE, {2, 2, 3, 2}, values.data())
            .add("complex", MAT_C_DOUBLE, MAT_T_DOUBLE, {1, 1}, &complex, MAT_F_COMPLEX)
            .add("logical", MAT_C_UINT8, MAT_T_UINT8, {1, 1}, "\1", MAT_F_LOGICAL)
            .add("text", MAT_C_CHAR, MAT_T_UINT8, {1, 2}, "ab");
        for (const char* name : {"fourDimensions", "complex", "logical", "text", "missing"})
            expectNothing("maps.mat", name);
    }
    expectNothing("none.mat", "map");
    expectNothing(nullptr, "map");
}

TEST_F(CorrectionMap, AFileThatIsCutShortGivesNothing) {
    std::vector all(std::begin(formats), std::end(formats));
    all.push_back({MAT_FT_MAT4, MAT_COMPRESSION_NONE});
    for (const auto& [version, compression] : all) {
        MatWriter(version, compression)
            .add("map", MAT_C_DOUBLE, MAT_T_DOUBLE, {4, 6}, values.data());
        const std::string whole = contentsOf("maps.mat");
        for (std::size_t length = 0; length < whole.size(); length += 1 + whole.size() / 400) {
            SCOPED_TRACE(testing::Message() << "cut to " << length << " of " << whole.size());
            writeFile("cut.mat", whole.substr(0, length));
            expectNothing("cut.mat", "map");
        }
    }
}

TEST_F(CorrectionMap, IsReadFromNumbersOfEveryTypeAndByteOrder) {
    for (const ForeignMat& mat : foreignMats) {
        const auto expectRead = [&](matio_classes kind, matio_types type, auto zero) {
            using T = decltype(zero);
            const std::vector<T> numbers{1, Limits<T>::lowest(), Limits<T>::max()};
            const std::string stored = mat.element(type, mat.bytesOf(numbers));
            for (const matio_classes itsClass : {kind, MAT_C_DOUBLE}) {
                writeFile("maps.mat", mat.header() + mat.variable("m", itsClass, {1, 3}, stored));
                EXPECT_EQ(elementsRead("m"), std::vector<double>(numbers.begin(), numbers.end()))
                    << type;
            }
        };
        expectRead(MAT_C_DOUBLE, MAT_T_DOUBLE, double());
        expectRead(MAT_C_SINGLE, MAT_T_SINGLE, float());
        expectRead(MAT_C_INT8, MAT_T_INT8, std::int8_t());
        expectRead(MAT_C_UINT8, MAT_T_UINT8, std::uint8_t());
        expectRead(MAT_C_INT16, MAT_T_INT16, std::int16_t());
        expectRead(MAT_C_UINT16, MAT_T_UINT16, std::uint16_t());
        expectRead(MAT_C_INT32, MAT_T_INT32, std::int32_t());
        expectRead(MAT_C_UINT32, MAT_T_UINT32, std::uint32_t());
        expectRead(MAT_C_INT64, MAT_T_INT64, 0LL);
        expectRead(MAT_C_UINT64, MAT_T_UINT64, 0ULL);
    }
}

TEST_F(CorrectionMap, BelievesNoSizeThatIsOnlyClaimed) {
#if defined(__linux__)
    const long before = peakKibibytes();
#endif
    for (const ForeignMat& mat : foreignMats) {
        const std::string oneField = mat.element(MAT_T_INT32, mat.bytesOf<int>({8})) +
                                     mat.element(MAT_T_INT8, std::string("field\0\0\0", 8));
        const std::string bytes = mat.element(MAT_T_UINT8, "\1\2\3");
        writeFile("maps.mat", mat.header() + mat.variable("object", MAT_C_OPAQUE, {}, bytes) +
                                  mat.variable("struct", MAT_C_STRUCT, {1, 1 << 22}, oneField) +
                                  mat.variable("huge", MAT_C_DOUBLE, {1 << 14, 1 << 14},
                                               mat.tag(MAT_T_DOUBLE, 1u << 31)) +
                                  mat.variable("short", MAT_C_DOUBLE, {1, 5},
                                               mat.bytesOf<int>({5 << 16 | MAT_T_UINT8, 0})) +
                                  mat.variable("map", MAT_C_DOUBLE, {1, 3}, bytes));
        EXPECT_THAT(elementsRead("map"), testing::ElementsAre(1, 2, 3));
        for (const char* name : {"object", "struct", "huge", "short"})
            expectNothing("maps.mat", name);
    }
#if defined(__linux__)
    EXPECT_LT(peakKibibytes() - before, 100000);
#endif
}

TEST_F(CorrectionMap, AnAlteredFileGivesNothing) {
    const auto alter = [](matio_compression compression, std::size_t offset) {
        MatWriter(MAT_FT_MAT5, compression)
            .add("map", MAT_C_DOUBLE, MAT_T_DOUBLE, {4, 6}, values.data())
            .add("next", MAT_C_DOUBLE, MAT_T_DOUBLE, {4, 6}, values.data());
        std::string bytes = contentsOf("maps.mat");
        bytes[offset] ^= 1;
        writeFile("maps.mat", bytes);
        expectNothing("maps.mat", "map");
    };
    alter(MAT_COMPRESSION_NONE, 160); // the first extent, from 4 to 5
    for (std::size_t offset = 200; offset < 300; offset += 9)
        alter(MAT_COMPRESSION_ZLIB, offset);

    // The checksum counts however far away it is, even beyond the numbers.
    const ForeignMat mat{false, true};
    std::string bytes =
        mat.header() + mat.variable("map", MAT_C_DOUBLE, {1, 1},
                                    mat.element(MAT_T_UINT8, "\7") + mat.bytesOf(manyValues));
    writeFile("maps.mat", bytes);
    EXPECT_THAT(elementsRead("map"), testing::ElementsAre(7));
    bytes.back() ^= 1;
    writeFile("maps.mat", bytes);
    expectNothing("maps.mat", "map");
}

} // namespace
} // namespace vn
