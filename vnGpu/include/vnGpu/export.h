#pragma once

// VN_CATCHABLE keeps an exception's type information shared between binaries. Windows matches
// types by name and needs no help.
#if defined(_WIN32)
#define VN_EXPORT __declspec(dllexport)
#define VN_IMPORT __declspec(dllimport)
#define VN_CATCHABLE
#else
#define VN_EXPORT __attribute__((visibility("default")))
#define VN_IMPORT VN_EXPORT
#define VN_CATCHABLE VN_EXPORT
#endif

#if defined(vnGpu_EXPORTS)
#define VN_GPU_API VN_EXPORT
#else
#define VN_GPU_API VN_IMPORT
#endif
