// Hexadecimal colour codes, as pages and settings give them.
#include "core/categories/ColorFlat.h"
#include "fuzz/FuzzEnvironment.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ColorFlat::colorWithHexCode(parvela::fuzz::textOf(data, size));
    return 0;
}
