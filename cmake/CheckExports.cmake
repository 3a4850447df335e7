# Fails unless LIBRARY exports exactly the names that it should. Run with cmake -P.

execute_process(COMMAND ${NM} --dynamic --defined-only --demangle --format=just-symbols ${LIBRARY}
                OUTPUT_VARIABLE listing COMMAND_ERROR_IS_FATAL ANY)
string(REPLACE "[" "<" listing "${listing}") # brackets would hold list items together
string(REPLACE "]" ">" listing "${listing}")
string(REGEX MATCHALL "[^\n]+" symbols "${listing}")

# Checks how many symbols begin with a pattern, and takes them off the list. "some" is any but 0.
macro(expect count pattern)
    set(found ${symbols})
    list(FILTER found INCLUDE REGEX "^(${pattern})")
    list(FILTER symbols EXCLUDE REGEX "^(${pattern})")
    list(LENGTH found actual)
    if(actual EQUAL 0 OR NOT "${count}" MATCHES "^(some|${actual})$")
        message(SEND_ERROR "Expected ${count} of ${pattern}, but found ${actual}")
    endif()
endmacro()

macro(expect_classes)
    foreach(class ${ARGN})
        expect(some "vn::${class}::|(typeinfo|typeinfo name|vtable) for vn::${class}$")
    endforeach()
endmacro()

expect(1 "NvOptimusEnablementCuda$")
expect(1 "vn::GpuTimer::operator=")
if(LIBRARY MATCHES "vnGpu[^/]*$")
    expect(4 "vn::CudaUtils::")
    expect(40 "vn::GpuAlgorithms<") # 5 operations for 8 types
    expect(32 "vn::GpuBuffer<[a-z ]+>::[a-z]") # 4 functions for 8 types
    expect_classes("GpuBuffer<[a-z ]+>" GpuTimer)
    if(NOT CUDA)
        expect(some "vn::host::(cuda|launchGrid|switchboard)") # the runtime, which vnImaging calls
    endif()
else()
    expect(192 "vn::ImageProcessor<") # 31 operations and clampPoint for 6 types
    expect(5 "vn::convertTo(8|16)Bit")
    expect(2 "vn::JetColorMapper::(colorTable|table_size)$")
    expect(1 "vn::operator<<")
    expect_classes(Rect ImageFilter2D GaussianFilter LaplacianOfGaussian MeanFilter ImageHistogram
                   Color ColorPallete JetColorMapper Exception FileNotFoundException
                   MetaObjectHeader MetaImageHeader MetaImageImporter MetaImageExporter)
    if(WITH_IO)
        expect(6 "vn::Tiff(Im|Ex)porter::")
        expect(2 "vn::loadCorrectionMap|vn::Mat::readMatFile")
        expect(4 "vn::imageToQImage|vn::imshow")
    endif()
endif()

if(symbols)
    list(JOIN symbols "\n" symbols)
    message(SEND_ERROR "Exported, but not part of the interface:\n${symbols}")
endif()
