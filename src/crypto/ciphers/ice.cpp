/*
 * Supplies the out-of-line members of the three ICE classes: a factory that returns a fresh
 * object, the known-answer table of each level, and a self-test that passes the given vectors to
 * RunKnownAnswers instantiated for that class. Every constructor and destructor calls Burn, so the
 * subkeys are wiped at both ends of an object's life.
 */
#include "ice.h"

namespace vantry::crypto {

namespace {

// The definition's test vectors, one per level.
constexpr KnownAnswer64 kIceAnswers[] = {
    { "deadbeef01234567", "fedcba9876543210", "7d6ef1ef30d47a96" },
};

constexpr KnownAnswer64 kThinIceAnswers[] = {
    { "deadbeef01234567", "fedcba9876543210", "de240d83a00a9cc0" },
};

// The 32 hex digits of the first field give a 16-byte key, which is the key length of level 2.
constexpr KnownAnswer64 kIce2Answers[] = {
    { "00112233445566778899aabbccddeeff", "fedcba9876543210", "f94840d86972f21c" },
};

} // namespace

std::unique_ptr<TDCP_cipher> TDCP_ice::Create()
{
    return std::make_unique<TDCP_ice>();
}
std::span<const KnownAnswer64> TDCP_ice::KnownAnswers()
{
    return kIceAnswers;
}
bool TDCP_ice::RunSelfTest(std::span<const KnownAnswer64> vectors)
{
    return RunKnownAnswers<TDCP_ice>(vectors);
}
TDCP_ice::TDCP_ice()
{
    Burn();
}
TDCP_ice::~TDCP_ice()
{
    Burn();
}

std::unique_ptr<TDCP_cipher> TDCP_thinice::Create()
{
    return std::make_unique<TDCP_thinice>();
}
std::span<const KnownAnswer64> TDCP_thinice::KnownAnswers()
{
    return kThinIceAnswers;
}
bool TDCP_thinice::RunSelfTest(std::span<const KnownAnswer64> vectors)
{
    return RunKnownAnswers<TDCP_thinice>(vectors);
}
TDCP_thinice::TDCP_thinice()
{
    Burn();
}
TDCP_thinice::~TDCP_thinice()
{
    Burn();
}

std::unique_ptr<TDCP_cipher> TDCP_ice2::Create()
{
    return std::make_unique<TDCP_ice2>();
}
std::span<const KnownAnswer64> TDCP_ice2::KnownAnswers()
{
    return kIce2Answers;
}
bool TDCP_ice2::RunSelfTest(std::span<const KnownAnswer64> vectors)
{
    return RunKnownAnswers<TDCP_ice2>(vectors);
}
TDCP_ice2::TDCP_ice2()
{
    Burn();
}
TDCP_ice2::~TDCP_ice2()
{
    Burn();
}

} // namespace vantry::crypto
