#include "files.h"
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
            .add("CorrMap_630_1024x768", MAT_C_DOUBLE, MAT_T_DOUBLE, {4, 3, 2}, values.data())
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
        expectMap(2, 1024, 768, {4, 3, 2}, values);
        expectMap(0, -1, 5, {1, 2}, {-3, 4});
        expectMap(7, -1, 5, {1, 2}, {-3, 4});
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

TEST_F(CorrectionMap, IsReadBigEndianAndAfterAnObject) {
    const auto words = [](std::initializer_list<std::uint32_t> list) {
        std::string bytes;
        for (const std::uint32_t word : list)
            bytes += {char(word >> 24), char(word >> 16), char(word >> 8), char(word)};
        return bytes;
    };
    const std::string header = std::string(124, ' ') + std::string("\1\0MI", 4);
    const std::string object = words({14, 24, 6, 8, MAT_C_OPAQUE, 0, 0x10001, 'o' << 24});
    const auto array =
        [&](std::uint32_t columns) { // of bytes, both it and its name in the short form
            return words({14, 48, 6, 8, MAT_C_DOUBLE, 0, 5, 8, 1, columns, 0x10001, 'm' << 24,
                          columns << 16 | 2, 0x01020304});
        };
    writeFile("maps.mat", header + object + array(3));
    int extents[3];
    const auto read = Mat::readMatFile("maps.mat", "m", &extents[0], &extents[1], &extents[2]);
    ASSERT_TRUE(read);
    EXPECT_ELEMENTS(*read, 1, 2, 3);

    writeFile("maps.mat", header + array(4000)); // more than the short form holds
    expectNothing("maps.mat", "m");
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
}

} // namespace
} // namespace vn
