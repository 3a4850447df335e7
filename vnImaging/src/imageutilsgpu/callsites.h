#pragma once

// What vnImaging's failure reports say. The file and the lines are fixed identifiers that callers
// match on, not positions in this source.

#include "launchframe.h"

namespace vn::sites {

inline constexpr char processorFile[] = "vnImaging/src/imageutilsgpu";

inline constexpr OperationSites sum{processorFile, 388, {407, 407}};
inline constexpr OperationSites subtract{processorFile, 432, {454, 454}};
inline constexpr OperationSites divide{processorFile, 473, {494, 494}};

inline constexpr OperationSites subtractScalar{
    processorFile, 511, {534, 534, WaitOrder::LastErrorFirst}};
inline constexpr WaitSites subtractScalarUploaded{521, 520, WaitOrder::LastErrorFirst};
inline constexpr WaitSites subtractScalarDownloaded{536, 536, WaitOrder::LastErrorFirst};

inline constexpr OperationSites hist256{processorFile, 610, {645, 646}};

inline constexpr OperationSites windowLevel{processorFile, 755, {804, 805}};
inline constexpr WaitSites windowLevelTable{774, 775};

inline constexpr OperationSites equalizeHistogram{processorFile, 905, {932, 933}};

} // namespace vn::sites
