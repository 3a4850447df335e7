#pragma once

#include <vnGpu/export.h>

#if defined(vnImaging_EXPORTS)
#define VN_IMAGING_API VN_EXPORT
#else
#define VN_IMAGING_API VN_IMPORT
#endif
