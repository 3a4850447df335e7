// Loads a plug-in, runs an operation in it, closes it, and lives on. A program of its own, since
// nothing but the plug-in may hold vnGpu or OpenMP.

#include <chrono>
#include <thread>

#if defined(_WIN32)
#include <windows.h>
const auto openPlugin = LoadLibraryA;
const auto findSymbol = GetProcAddress;
const auto closePlugin = FreeLibrary;
#else
#include <dlfcn.h>
const auto openPlugin = [](const char* path) { return dlopen(path, RTLD_NOW); };
const auto findSymbol = dlsym;
const auto closePlugin = dlclose;
#endif

int main(int argc, char** argv) {
    const auto plugin = argc == 2 ? openPlugin(argv[1]) : nullptr;
    if (!plugin)
        return 2;
    const auto symbol = reinterpret_cast<void (*)()>(findSymbol(plugin, "runOperation"));
    const int result = reinterpret_cast<int (*)()>(symbol)();
    closePlugin(plugin);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
#if defined(_WIN32)
    // Idle threads mostly sleep here, so the crash needs a busy machine. Its cause does not.
    if (!GetModuleHandleA("vnGpu.dll"))
        return 1;
#endif
    return result == 6 ? 0 : 1;
}
