#include <vnImaging/correctionmap.h>

#include "matdamage.h"
#include "planes.h"

#include <matio.h>

#include <array>
#include <climits>
#include <string>
#include <utility>

namespace vn {
namespace {

int wavelengthOf(CorrectionMapFilter filter) {
    switch (filter) {
    case CorrectionMapFilter::Filter610:
        return 610;
    case CorrectionMapFilter::Filter630:
        return 630;
    case CorrectionMapFilter::Filter650:
        return 650;
    default:
        return 590;
    }
}

/// Reads the `count` elements of a variable of class `Stored`; nothing if the file is damaged.
template <class Stored>
std::unique_ptr<Buffer<double>> readAs(mat_t& file, matvar_t& variable, int count) {
    if (count > 0 && (Mat_VarReadDataAll(&file, &variable) != 0 || !variable.data ||
                      variable.nbytes != count * sizeof(Stored)))
        return nullptr;
    auto values = std::make_unique<Buffer<double>>(blankBuffer<double>(count));
    const Stored* stored = static_cast<const Stored*>(variable.data);
    for (int i = 0; i < count; ++i)
        values->data[i] = static_cast<double>(stored[i]);
    return values;
}

std::unique_ptr<Buffer<double>> readNumbers(mat_t& file, matvar_t& variable, int count) {
    switch (variable.class_type) {
    case MAT_C_DOUBLE:
        return readAs<double>(file, variable, count);
    case MAT_C_SINGLE:
        return readAs<float>(file, variable, count);
    case MAT_C_INT8:
        return readAs<mat_int8_t>(file, variable, count);
    case MAT_C_UINT8:
        return readAs<mat_uint8_t>(file, variable, count);
    case MAT_C_INT16:
        return readAs<mat_int16_t>(file, variable, count);
    case MAT_C_UINT16:
        return readAs<mat_uint16_t>(file, variable, count);
    case MAT_C_INT32:
        return readAs<mat_int32_t>(file, variable, count);
    case MAT_C_UINT32:
        return readAs<mat_uint32_t>(file, variable, count);
    case MAT_C_INT64:
        return readAs<mat_int64_t>(file, variable, count);
    case MAT_C_UINT64:
        return readAs<mat_uint64_t>(file, variable, count);
    default:
        return nullptr;
    }
}

} // namespace

std::unique_ptr<Buffer<double>> Mat::readMatFile(const char* path, const char* name, int* extent0,
                                                 int* extent1, int* extent2) {
    if (!path || !name)
        return nullptr;
    const std::unique_ptr<mat_t, decltype(&Mat_Close)> file(Mat_Open(path, MAT_ACC_RDONLY),
                                                            Mat_Close);
    if (!file)
        return nullptr;
    const std::unique_ptr<matvar_t, decltype(&Mat_VarFree)> variable(
        Mat_VarReadInfo(file.get(), name), Mat_VarFree);
    if (!variable || !variable->dims || variable->rank > 3 || variable->isComplex ||
        variable->isLogical)
        return nullptr;

    std::array<int, 3> extents{1, 1, 1};
    std::size_t count = 1;
    for (int i = 0; i < variable->rank; ++i) {
        const std::size_t extent = variable->dims[i];
        if (extent > INT_MAX || count * extent > INT_MAX)
            return nullptr;
        count *= extent;
        extents[i] = static_cast<int>(extent);
    }

    if (Mat_GetVersion(file.get()) == MAT_FT_MAT5 && !isWholeMatArray(path, name, count))
        return nullptr;
    auto values = readNumbers(*file, *variable, static_cast<int>(count));
    if (values) {
        *extent0 = extents[0];
        *extent1 = extents[1];
        *extent2 = extents[2];
    }
    return values;
}

std::unique_ptr<Image<double>> loadCorrectionMap(const char* path,
                                                 const CorrectionMapFilter& filter,
                                                 const int& first, const int& second) {
    const std::string name = "CorrMap_" + toString(wavelengthOf(filter)) + "_" + toString(first) +
                             "x" + toString(second);
    auto map = std::make_unique<Image<double>>();
    const auto values =
        Mat::readMatFile(path, name.c_str(), &map->width, &map->height, &map->channels);
    if (!values)
        return nullptr;
    static_cast<Buffer<double>&>(*map) = std::move(*values);
    map->order = DataOrder::ColumnMajor;
    return map;
}

} // namespace vn
