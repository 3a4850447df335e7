if(VN_GOOGLETEST_SOURCES)
    # For a target that has no GoogleTest package.
    set(INSTALL_GTEST OFF CACHE BOOL "")
    block()
        set(CMAKE_COMPILE_WARNING_AS_ERROR OFF)
        add_subdirectory(${VN_GOOGLETEST_SOURCES} googletest EXCLUDE_FROM_ALL SYSTEM)
    endblock()
else()
    find_package(GTest REQUIRED)
endif()
include(GoogleTest)

# Defines the test program of a library. Each of its public headers is also compiled on its own, by
# the C++ compiler and with only what a client gets.
function(vn_add_tests library)
    add_executable(${library}Tests)
    vn_add_sources(${library}Tests ${ARGN})
    target_include_directories(${library}Tests PRIVATE ${PROJECT_SOURCE_DIR}/vnGpu/tests)
    target_link_libraries(${library}Tests PRIVATE ${library} vnDevice GTest::gmock_main)
    gtest_discover_tests(${library}Tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120)
    if(CMAKE_EXECUTABLE_FORMAT STREQUAL ELF)
        add_test(NAME Exports.${library} COMMAND ${CMAKE_COMMAND}
                 -DLIBRARY=$<TARGET_FILE:${library}> -DNM=${CMAKE_NM} -DCUDA=${VN_DEVICE_CUDA}
                 -DWITH_IO=${VN_WITH_IO} -P ${PROJECT_SOURCE_DIR}/cmake/CheckExports.cmake)
    endif()

    set(includeDir ${PROJECT_SOURCE_DIR}/${library}/include)
    file(GLOB_RECURSE headers CONFIGURE_DEPENDS RELATIVE ${includeDir} ${includeDir}/*.h)
    if(NOT VN_WITH_IO)
        list(REMOVE_ITEM headers vnImaging/display.h)
    endif()
    add_library(${library}Headers OBJECT)
    target_link_libraries(${library}Headers PRIVATE ${library})
    foreach(header IN LISTS headers)
        file(CONFIGURE OUTPUT headers/${header}.cpp CONTENT "#include <${header}>\n")
        target_sources(${library}Headers PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/headers/${header}.cpp)
    endforeach()
endfunction()
