#pragma once

// What the host's processor and system offer beyond standard C++. None of it changes a result.

#include <vnGpu/platform/config.h>

#include <cstddef>
#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace vn::cpu {

#if VN_HOST_SHORTCUTS && defined(__GNUC__) && defined(__x86_64__) && !defined(__CUDACC__)

template <class Body>
__attribute__((flatten, target("avx512f,avx512bw,avx512dq,avx512vl,fma"))) void
withAvx512(Body body) {
    body();
}

template <class Body>
__attribute__((flatten, target("avx2,fma"))) void withAvx2(Body body) {
    body();
}

/// Runs `body`, with all that it calls, compiled for the widest vectors that this processor has.
template <class Body>
void vectorised(Body body) {
    if (__builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512dq") &&
        __builtin_cpu_supports("avx512vl"))
        withAvx512(body);
    else if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma"))
        withAvx2(body);
    else
        body();
}

#else

template <class Body>
void vectorised(Body body) {
    body();
}

#endif

/// Asks for huge pages behind a fresh array: faulting in small ones costs more than most kernels.
inline void preferHugePages([[maybe_unused]] void* memory, [[maybe_unused]] std::size_t bytes) {
#if defined(__linux__)
    constexpr std::size_t pageBytes = std::size_t(2) << 20;
    const std::size_t lead = -reinterpret_cast<std::uintptr_t>(memory) % pageBytes;
    if (bytes >= lead + pageBytes)
        madvise(static_cast<char*>(memory) + lead, (bytes - lead) / pageBytes * pageBytes,
                MADV_HUGEPAGE);
#endif
}

} // namespace vn::cpu
