// Fuzzes the inputs the cipher library takes from outside: Base64 texts and
// encrypted texts handed to DecryptString, for every cipher and mode. Checks that
// nothing crashes or reads out of bounds, that decoding never yields more bytes
// than the text can hold, and that encryption inverts decryption.

#include "crypto/framework/base64.h"
#include "crypto/framework/dcp_blockcipher.h"
#include "crypto/framework/dcp_errors.h"
#include "crypto/registry/algorithm_catalogue.h"
#include "crypto/registry/algorithm_registry.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

using namespace vantry::crypto;

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

std::u16string TextOf(const std::uint8_t* data, std::size_t size)
{
    std::u16string text(size / 2, u'\0');
    for (std::size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
    return text;
}

void FuzzBase64(const std::uint8_t* data, std::size_t size)
{
    const std::u16string text = TextOf(data, size);
    const std::vector<std::uint8_t> decoded = Base64Decode(text);
    Check(decoded.size() <= text.size() / 4 * 3);
    const std::u16string encoded = Base64Encode(data, size);
    Check(encoded.size() == (size + 2) / 3 * 4);
    Check(Base64Decode(encoded) == std::vector<std::uint8_t>(data, data + size));
}

// Input: cipher index, mode, key length in bytes, the key, then the text.
void FuzzDecryptString(const std::uint8_t* data, std::size_t size)
{
    static AlgorithmRegistry registry;
    if (size < 3)
        return;
    const auto& ciphers = registry.Ciphers();
    TDCP_cipher* cipher = ciphers[data[0] % ciphers.size()];
    const auto mode = static_cast<TDCP_ciphermode>(data[1] % 5);
    const std::size_t keyBytes = std::min<std::size_t>(data[2] % 65, size - 3);
    const std::uint8_t* key = data + 3;
    const std::uint8_t* rest = key + keyBytes;
    const std::size_t restSize = size - 3 - keyBytes;

    try {
        cipher->Init(key, static_cast<std::uint32_t>(keyBytes * 8), nullptr);
    } catch (const EDCP_cipher&) {
        Check(!cipher->Initialized());
        return;
    }
    if (TDCP_blockcipher* block = AsBlockCipher(cipher))
        block->SetCipherMode(mode);

    const std::u16string text = TextOf(rest, restSize);
    const std::u16string plain = cipher->DecryptString(text);
    Check(plain.size() <= text.size() / 4 * 3 / 2);
    cipher->Reset();
    const std::u16string again = cipher->EncryptString(plain);
    cipher->Reset();
    Check(cipher->DecryptString(again) == plain);

    // Raw bytes in the selected mode: encryption undoes decryption.
    std::vector<std::uint8_t> bytes(rest, rest + restSize);
    cipher->Reset();
    cipher->Decrypt(bytes.data(), bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    cipher->Reset();
    cipher->Encrypt(bytes.data(), bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    Check(bytes == std::vector<std::uint8_t>(rest, rest + restSize));
    cipher->Burn();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    if (data[0] & 1)
        FuzzBase64(data + 1, size - 1);
    else
        FuzzDecryptString(data + 1, size - 1);
    return 0;
}
