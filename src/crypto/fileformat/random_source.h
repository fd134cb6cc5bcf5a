#pragma once

#include <cstddef>
#include <cstdint>
#include <random>

namespace vantry::crypto {

// Where salts and IVs come from. Callers may pass their own source (tests pass a
// fixed one); the system uses SystemRandomSource.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual void Fill(std::uint8_t* data, std::size_t size) = 0;
};

// The kernel's cryptographic generator through std::random_device, opened on the
// getentropy token (the getrandom system call) or else on /dev/urandom. Never a
// seeded pseudo-random generator: throws when neither source can be opened.
class SystemRandomSource final : public RandomSource {
public:
    SystemRandomSource();
    void Fill(std::uint8_t* data, std::size_t size) override;

private:
    std::random_device device_;
};

} // namespace vantry::crypto
