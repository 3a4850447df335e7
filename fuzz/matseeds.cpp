// Writes a small level 5 MAT file of each kind into the directory that it is given.

#include "foreignmat.h"

#include <filesystem>
#include <fstream>

int main(int argc, char** argv) {
    if (argc != 2)
        return 2;
    std::filesystem::create_directories(argv[1]);
    int count = 0;
    for (const vn::ForeignMat& mat : vn::foreignMats)
        for (const std::string& numbers :
             {mat.element(MAT_T_UINT8, "abcd"), mat.element(MAT_T_DOUBLE, std::string(32, '@'))})
            std::ofstream(std::string(argv[1]) + "/seed" + std::to_string(count++),
                          std::ios::binary)
                << mat.header() << mat.variable("other", MAT_C_CELL, {1, 1}, numbers)
                << mat.variable("map", MAT_C_DOUBLE, {2, 1, 2}, numbers);
}
