#include "random_source.h"

#include <stdexcept>
#include <string>

namespace vantry::crypto {

namespace {

// libstdc++'s default token would prefer the processor's RDSEED/RDRAND; salts and
// IVs come from the kernel instead, which mixes every source it has.
std::string KernelToken()
{
    for (const char* token : { "getentropy", "/dev/urandom" }) {
        try {
            std::random_device probe(token);
            return token;
        } catch (const std::exception&) {
        }
    }
    throw std::runtime_error("No cryptographic random source is available");
}

} // namespace

SystemRandomSource::SystemRandomSource()
    : device_(KernelToken())
{
}

void SystemRandomSource::Fill(std::uint8_t* data, std::size_t size)
{
    std::size_t i = 0;
    while (i < size) {
        std::uint32_t word = device_();
        for (int k = 0; k < 4 && i < size; ++k, ++i) {
            data[i] = static_cast<std::uint8_t>(word);
            word >>= 8;
        }
    }
}

} // namespace vantry::crypto
