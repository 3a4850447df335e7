#include <vnImaging/correctionmap.h>

#include "matarray.h"
#include "matlevel5.h"
#include "planes.h"

#include <matio.h>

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

/// Does for versions 4 and 7.3 what `readLevel5` does.
std::unique_ptr<Buffer<double>> readWithMatio(const char* path, const char* name, MatShape& shape) {
    const std::unique_ptr<mat_t, decltype(&Mat_Close)> file(Mat_Open(path, MAT_ACC_RDONLY),
                                                            Mat_Close);
    // On Windows, matio may open a path that `isLevel5` could not.
    if (!file || Mat_GetVersion(file.get()) == MAT_FT_MAT5)
        return nullptr;
    const std::unique_ptr<matvar_t, decltype(&Mat_VarFree)> variable(
        Mat_VarReadInfo(file.get(), name), Mat_VarFree);
    if (!variable || !variable->dims || variable->isComplex || variable->isLogical)
        return nullptr;
    for (int i = 0; i < variable->rank; ++i)
        if (!shape.add(variable->dims[i]))
            return nullptr;
    return withNumericClass(variable->class_type, [&](auto stored) {
        return readAs<decltype(stored)>(*file, *variable, shape.count);
    });
}

} // namespace

std::unique_ptr<Buffer<double>> Mat::readMatFile(const char* path, const char* name, int* extent0,
                                                 int* extent1, int* extent2) {
    if (!path || !name)
        return nullptr;
    MatShape shape;
    auto values = isLevel5(path) ? readLevel5(path, name, shape) : readWithMatio(path, name, shape);
    if (values) {
        *extent0 = shape.extents[0];
        *extent1 = shape.extents[1];
        *extent2 = shape.extents[2];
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
        Mat::readMatFile(path, name.c_str(), &map->height, &map->width, &map->channels);
    if (!values)
        return nullptr;
    static_cast<Buffer<double>&>(*map) = std::move(*values);
    map->order = DataOrder::ColumnMajor;
    return map;
}

} // namespace vn
