# Cross-builds for 64-bit Windows with Debian's MinGW, and runs the results under Wine.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)

if(NOT CMAKE_IN_TRY_COMPILE AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
    # Thrust is headers only, but lies among this system's own, which the compiler must not see.
    set(THRUST_INCLUDE_DIR ${CMAKE_BINARY_DIR}/thrust-include CACHE PATH "")
    file(MAKE_DIRECTORY ${THRUST_INCLUDE_DIR})
    file(CREATE_LINK /usr/include/thrust ${THRUST_INCLUDE_DIR}/thrust SYMBOLIC)

    foreach(library libstdc++-6 libgcc_s_seh-1 libgomp-1 libwinpthread-1)
        execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${library}.dll
                        OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
        file(COPY ${path} DESTINATION ${CMAKE_BINARY_DIR}/bin)
    endforeach()

    # With random addresses, one start in a few thousand finds a page of Wine's taken by the heap.
    set(fixedAddresses setarch --addr-no-randomize)
    execute_process(COMMAND ${fixedAddresses} true RESULT_VARIABLE refused ERROR_QUIET)
    if(refused)
        set(fixedAddresses)
    endif()
    set(CMAKE_CROSSCOMPILING_EMULATOR ${fixedAddresses} wine CACHE STRING "")
endif()
