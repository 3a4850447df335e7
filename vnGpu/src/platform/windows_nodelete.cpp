// Keeps the library, and OpenMP's runtime with it, loaded until the process ends, as the linker's
// -z nodelete does elsewhere.

#include <windows.h>

namespace {

HMODULE self = nullptr;

[[maybe_unused]] const BOOL pinned =
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                       reinterpret_cast<LPCWSTR>(&self), &self);

} // namespace
