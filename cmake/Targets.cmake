# How our own targets are compiled. None of it reaches a client.

# Floating results are exact recipes, so no compiler may fuse a multiplication with an addition.
if(MSVC)
    # C4251: a standard type in an exported class. Libraries and clients share one runtime library.
    # From CUDA 13.2 on, Thrust refuses the traditional preprocessor.
    set(hostFlags /W4 /wd4251 /fp:precise /bigobj /Zc:preprocessor)
    add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:/permissive->")
    add_compile_definitions(NOMINMAX)
else()
    # Nothing reads the floating-point flags, and honouring them keeps loops from being vectorised.
    set(hostFlags -Wall -Wextra -ffp-contract=off -fno-trapping-math)
    add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:-Wpedantic;-Wshadow>")
endif()
if(MINGW)
    # GCC cannot align the stack for AVX on Windows, but spills registers as though it had.
    list(APPEND hostFlags -Wa,-muse-unaligned-vector-move)
endif()
list(JOIN hostFlags "," forwardedFlags)
add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:${hostFlags}>"
                    "$<$<COMPILE_LANGUAGE:CUDA>:--fmad=false;-Xcompiler=${forwardedFlags}>")

# Adds sources to a target. For the host device, the C++ compiler takes the .cu files too.
function(vn_add_sources target)
    target_sources(${target} PRIVATE ${ARGN})
    if(NOT VN_DEVICE_CUDA)
        set_source_files_properties(${ARGN} PROPERTIES LANGUAGE CXX)
    endif()
endfunction()

# Defines and installs one of the two libraries, whose headers are in the folder include.
function(vn_add_library target)
    add_library(${target} SHARED)
    add_library(vn::${target} ALIAS ${target})
    set(commonExports ${PROJECT_SOURCE_DIR}/vnGpu/src/commonexports.cpp)
    set_source_files_properties(${commonExports} PROPERTIES COMPILE_DEFINITIONS vnGpu_EXPORTS)
    vn_add_sources(${target} ${commonExports} ${ARGN})

    target_compile_features(${target} PUBLIC cxx_std_17)
    target_include_directories(${target} PUBLIC $<BUILD_INTERFACE:${CMAKE_CURRENT_SOURCE_DIR}/include>)
    target_link_libraries(${target} PRIVATE $<BUILD_INTERFACE:vnDevice>)
    set_target_properties(${target} PROPERTIES
        CXX_VISIBILITY_PRESET hidden
        CUDA_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON
        VERSION ${PROJECT_VERSION}
        SOVERSION ${PROJECT_VERSION_MAJOR}
        INSTALL_RPATH $ORIGIN
        INSTALL_RPATH_USE_LINK_PATH ON)
    if(WIN32)
        set_target_properties(${target} PROPERTIES PREFIX "")
    else()
        set(exports ${PROJECT_SOURCE_DIR}/cmake/exports.map)
        target_link_options(${target} PRIVATE LINKER:--version-script=${exports})
        set_target_properties(${target} PROPERTIES LINK_DEPENDS ${exports})
    endif()
    # Unloading would unmap OpenMP's runtime under its idle threads.
    if(NOT VN_DEVICE_CUDA AND WIN32)
        target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/vnGpu/src/platform/windows_nodelete.cpp)
    elseif(NOT VN_DEVICE_CUDA)
        target_link_options(${target} PRIVATE LINKER:-z,nodelete)
    endif()

    install(TARGETS ${target} EXPORT vnTargets INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
    install(DIRECTORY include/ TYPE INCLUDE FILES_MATCHING PATTERN *.h)
endfunction()
