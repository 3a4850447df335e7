#include "inputfile.h"

#include <vnImaging/metaimage.h>

#include <sstream>
#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        std::ostringstream() << vn::MetaImageImporter::readMetaImage(inputFile(data, size));
    } catch (const vn::Exception&) {
    } catch (const std::invalid_argument&) {
    } catch (const std::out_of_range&) {
    }
    return 0;
}
