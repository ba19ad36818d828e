// A fuzz target that fails on purpose, for the runner's own test (runner_test.sh): an input that
// starts with "QR" writes past the end of a block, while the target works in its folder as every
// target does.
#include "FuzzSupport.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::Init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzsupport::InWorkFolder here;
    if (size >= 2 && data[0] == 'Q' && data[1] == 'R')
    {
        volatile std::uint8_t* block = new std::uint8_t[2];
        block[size] = 1;
        delete[] block;
    }
    return 0;
}
