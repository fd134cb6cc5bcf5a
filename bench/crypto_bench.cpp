// Throughput of the library's ciphers and hashes next to OpenSSL, Crypto++ and
// Botan, measured the way the file routines use them: ciphers in CBC (RC4 as a
// stream) over 8 KiB chunks in place, keyed as a SHA-512 digest keys them, hashes
// fed 8 KiB per update. One table of MB/s and the ratio ours / best peer.
//
// Each figure is the best of three rounds of at least 0.3 s after a warm-up, over
// the same 8 KiB buffer for every implementation.

#include "crypto/ciphers/rijndael.h"
#include "crypto/framework/dcp_blockcipher.h"
#include "crypto/registry/algorithm_catalogue.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#ifdef VANTRY_HAVE_OPENSSL
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/provider.h>
#endif
#ifdef VANTRY_HAVE_CRYPTOPP
// Crypto++ declares its Weak namespace, which holds ARC4, MD4 and MD5, only when this is defined
// before its headers.
#define CRYPTOPP_ENABLE_NAMESPACE_WEAK 1
#include <cryptopp/aes.h>
#include <cryptopp/arc4.h>
#include <cryptopp/blowfish.h>
#include <cryptopp/cast.h>
#include <cryptopp/des.h>
#include <cryptopp/md4.h>
#include <cryptopp/md5.h>
#include <cryptopp/modes.h>
#include <cryptopp/rc2.h>
#include <cryptopp/ripemd.h>
#include <cryptopp/serpent.h>
#include <cryptopp/sha.h>
#include <cryptopp/tea.h>
#include <cryptopp/tiger.h>
#include <cryptopp/twofish.h>
#endif
#ifdef VANTRY_HAVE_BOTAN
#include <botan/cipher_mode.h>
#include <botan/hash.h>
#include <botan/stream_cipher.h>
#endif

using namespace vantry::crypto;

namespace {

using Clock = std::chrono::steady_clock;
// Each chunk call transforms or hashes exactly this many bytes.
constexpr std::size_t kChunk = 8192;
// Minimum length of each timed round in seconds; it is also printed in the table footer.
constexpr double kRoundSeconds = 0.3;

// Every job works on this one buffer in place, so all implementations touch the same memory. Its
// contents change from run to run as ciphers overwrite it.
std::vector<std::uint8_t> gBuffer(kChunk);
// 64 bytes covers the 512-bit key that FileKeyBits can ask for. The 16-byte IV covers 8- and
// 16-byte blocks.
std::vector<std::uint8_t> gKey(64);
std::vector<std::uint8_t> gIv(16);

// A measured operation: Start before each round, Chunk per 8 KiB, Stop after.
struct Job {
    // The default hooks do nothing, so jobs that need no per-round setup or finish can set only
    // chunk.
    std::function<void()> start = [] {};
    std::function<void(std::uint8_t*)> chunk;
    std::function<void()> stop = [] {};
};

// Runs one warm-up round and three timed rounds, and returns the best rate in MB/s. A round reads
// the clock only after every 16 chunks. The rate is chunks*8192/elapsed/1e6: 16000 chunks in 0.3 s
// gives 131,072,000 bytes, or about 436.9 MB/s.
double Measure(const Job& job)
{
    auto round = [&](double seconds) {
        job.start();
        std::uint64_t chunks = 0;
        const auto begin = Clock::now();
        double elapsed = 0;
        // The do-while runs at least 16 chunks per round, even if the target time is already
        // reached.
        do {
            for (int i = 0; i < 16; ++i)
                job.chunk(gBuffer.data());
            chunks += 16;
            elapsed = std::chrono::duration<double>(Clock::now() - begin).count();
        } while (elapsed < seconds);
        job.stop();
        return static_cast<double>(chunks * kChunk) / elapsed / 1e6;
    };
    round(0.1); // warm-up: caches, branch predictors, clock frequency
    // The maximum over rounds discards rounds slowed by interference.
    double best = 0;
    for (int r = 0; r < 3; ++r)
        best = std::max(best, round(kRoundSeconds));
    return best;
}

// Empty optionals are peers that lack the algorithm or were not built in; they print as "-".
struct Row {
    std::string name;
    std::string op;
    std::optional<double> ours, openssl, cryptopp, botan;
    std::string note;
};

// Filled in benchmark order and printed once by PrintTable.
std::vector<Row> gRows;

// Passes code units below 0x80 through as ASCII. Every other unit, including each half of a
// surrogate pair, becomes '?'.
std::string Utf8(std::u16string_view text)
{
    std::string out;
    for (const char16_t c : text)
        out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    return out;
}

// Key bits as the file routines use them with a 512-bit digest.
int FileKeyBits(const TDCP_cipher& cipher)
{
    // A cipher with a 256-bit maximum gets 256; one with a 1024-bit maximum gets 512.
    return std::min(cipher.GetMaxKeySize(), 512);
}

// ---- Peers ---------------------------------------------------------------------

#ifdef VANTRY_HAVE_OPENSSL
std::optional<Job> OpenSslCipherJob(const char* name, int keyBytes, bool encrypt, bool rc2 = false)
{
    // nullopt here turns into "-" in the table through MeasureIf.
    EVP_CIPHER* cipher = EVP_CIPHER_fetch(nullptr, name, nullptr);
    if (cipher == nullptr)
        return std::nullopt;
    // shared_ptr makes the context copyable into std::function; it is freed when the last copy of
    // the Job is destroyed.
    std::shared_ptr<EVP_CIPHER_CTX> ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    EVP_CipherInit_ex2(ctx.get(), cipher, nullptr, nullptr, encrypt ? 1 : 0, nullptr);
    // The context keeps its own reference to the fetched cipher, so this handle can be released
    // right away.
    EVP_CIPHER_free(cipher);
    EVP_CIPHER_CTX_set_key_length(ctx.get(), keyBytes);
    // Sets RC2's effective key bits to 1024, the same setting used for the Crypto++ RC2 job.
    if (rc2) {
        unsigned int bits = 1024;
        OSSL_PARAM params[]
            = { OSSL_PARAM_construct_uint(OSSL_CIPHER_PARAM_RC2_KEYBITS, &bits), OSSL_PARAM_construct_end() };
        EVP_CIPHER_CTX_set_params(ctx.get(), params);
    }
    // -1 keeps the direction chosen by the first init call while supplying the key and IV.
    if (EVP_CipherInit_ex2(ctx.get(), nullptr, gKey.data(), gIv.data(), -1, nullptr) != 1)
        return std::nullopt;
    EVP_CIPHER_CTX_set_padding(ctx.get(), 0);
    Job job;
    job.chunk = [ctx](std::uint8_t* p) {
        int len = 0;
        EVP_CipherUpdate(ctx.get(), p, &len, p, static_cast<int>(kChunk));
    };
    return job;
}

// start re-initialises the digest and stop finalises it, so each timed round covers one complete
// hash.
std::optional<Job> OpenSslHashJob(const char* name)
{
    EVP_MD* md = EVP_MD_fetch(nullptr, name, nullptr);
    if (md == nullptr)
        return std::nullopt;
    std::shared_ptr<EVP_MD> mdHolder(md, &EVP_MD_free);
    std::shared_ptr<EVP_MD_CTX> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    Job job;
    job.start = [ctx, mdHolder] { EVP_DigestInit_ex2(ctx.get(), mdHolder.get(), nullptr); };
    job.chunk = [ctx](std::uint8_t* p) { EVP_DigestUpdate(ctx.get(), p, kChunk); };
    job.stop = [ctx] {
        unsigned char out[EVP_MAX_MD_SIZE];
        unsigned int len = 0;
        EVP_DigestFinal_ex(ctx.get(), out, &len);
    };
    return job;
}
#endif

#ifdef VANTRY_HAVE_CRYPTOPP
// The shared_ptr lets the std::function be copied while all copies drive one mode object. CBC
// chaining therefore continues across chunks and rounds.
template <class Mode> Job CryptoppModeJob(std::shared_ptr<Mode> mode)
{
    Job job;
    job.chunk = [mode](std::uint8_t* p) { mode->ProcessData(p, p, kChunk); };
    return job;
}

template <class Cipher> Job CryptoppCbcJob(int keyBytes, bool encrypt)
{
    if (encrypt)
        return CryptoppModeJob(std::make_shared<typename CryptoPP::CBC_Mode<Cipher>::Encryption>(
            gKey.data(), keyBytes, gIv.data()));
    return CryptoppModeJob(
        std::make_shared<typename CryptoPP::CBC_Mode<Cipher>::Decryption>(gKey.data(), keyBytes, gIv.data()));
}

// The block cipher is captured along with the mode because the external-cipher mode works through
// a reference to it.
Job CryptoppRc2Job(int keyBytes, bool encrypt)
{
    // RC2 with 1024 effective key bits, the library's setting.
    if (encrypt) {
        auto block = std::make_shared<CryptoPP::RC2::Encryption>(gKey.data(), keyBytes, 1024);
        auto mode = std::make_shared<CryptoPP::CBC_Mode_ExternalCipher::Encryption>(*block, gIv.data());
        Job job;
        job.chunk = [block, mode](std::uint8_t* p) { mode->ProcessData(p, p, kChunk); };
        return job;
    }
    auto block = std::make_shared<CryptoPP::RC2::Decryption>(gKey.data(), keyBytes, 1024);
    auto mode = std::make_shared<CryptoPP::CBC_Mode_ExternalCipher::Decryption>(*block, gIv.data());
    Job job;
    job.chunk = [block, mode](std::uint8_t* p) { mode->ProcessData(p, p, kChunk); };
    return job;
}

// out holds 64 bytes, the largest digest size among the hashes listed in HashPeerTable.
template <class Hash> Job CryptoppHashJob()
{
    auto hash = std::make_shared<Hash>();
    Job job;
    job.start = [hash] { hash->Restart(); };
    job.chunk = [hash](std::uint8_t* p) { hash->Update(p, kChunk); };
    job.stop = [hash] {
        std::uint8_t out[64];
        hash->Final(out);
    };
    return job;
}
#endif

#ifdef VANTRY_HAVE_BOTAN
// Builds "<name>/CBC/NoPadding". It returns nullopt when Botan lacks the mode or rejects the key
// length, so the row shows "-".
std::optional<Job> BotanCipherJob(const std::string& name, int keyBytes, bool encrypt)
{
    std::shared_ptr<Botan::Cipher_Mode> mode(
        Botan::Cipher_Mode::create(name + "/CBC/NoPadding", encrypt ? Botan::ENCRYPTION : Botan::DECRYPTION));
    if (!mode || !mode->valid_keylength(static_cast<std::size_t>(keyBytes)))
        return std::nullopt;
    mode->set_key(gKey.data(), static_cast<std::size_t>(keyBytes));
    mode->start(gIv.data(), mode->default_nonce_length());
    Job job;
    job.chunk = [mode](std::uint8_t* p) { mode->process(p, kChunk); };
    return job;
}

// A stream cipher has no mode or IV; the key length is checked the same way as for block ciphers.
std::optional<Job> BotanStreamJob(const std::string& name, int keyBytes)
{
    std::shared_ptr<Botan::StreamCipher> cipher(Botan::StreamCipher::create(name));
    if (!cipher || !cipher->valid_keylength(static_cast<std::size_t>(keyBytes)))
        return std::nullopt;
    cipher->set_key(gKey.data(), static_cast<std::size_t>(keyBytes));
    Job job;
    job.chunk = [cipher](std::uint8_t* p) { cipher->cipher1(p, kChunk); };
    return job;
}

// clear resets the hash at the start of each round, and final completes it at the end.
std::optional<Job> BotanHashJob(const std::string& name)
{
    std::shared_ptr<Botan::HashFunction> hash(Botan::HashFunction::create(name));
    if (!hash)
        return std::nullopt;
    Job job;
    job.start = [hash] { hash->clear(); };
    job.chunk = [hash](std::uint8_t* p) { hash->update(p, kChunk); };
    job.stop = [hash] { hash->final(); };
    return job;
}
#endif

// Absent jobs become an empty cell instead of a measurement.
std::optional<double> MeasureIf(const std::optional<Job>& job)
{
    if (!job)
        return std::nullopt;
    return Measure(*job);
}

// ---- Ours ----------------------------------------------------------------------

Job OurCipherJob(TDCP_cipher& cipher, bool encrypt)
{
    // Captures a raw pointer, so the cipher must outlive the job. Re-keying in start makes every
    // round begin from the same key and IV.
    Job job;
    TDCP_cipher* c = &cipher;
    job.start = [c] {
        // Init comes first, then CBC mode is selected.
        c->Init(gKey.data(), static_cast<std::uint32_t>(FileKeyBits(*c)), gIv.data());
        // The cast is null for stream ciphers such as RC4, which keep their own behaviour.
        if (auto* block = dynamic_cast<TDCP_blockcipher*>(c))
            block->SetCipherMode(cmCBC);
    };
    if (encrypt)
        job.chunk = [c](std::uint8_t* p) { c->Encrypt(p, p, kChunk); };
    else
        job.chunk = [c](std::uint8_t* p) { c->Decrypt(p, p, kChunk); };
    // Burn runs after each round, so the next start re-keys from scratch.
    job.stop = [c] { c->Burn(); };
    return job;
}

Job OurHashJob(TDCP_hash& hash)
{
    // Init at each round start and Final at its end make every round one whole digest over many 8
    // KiB updates.
    Job job;
    TDCP_hash* h = &hash;
    job.start = [h] { h->Init(); };
    job.chunk = [h](std::uint8_t* p) { h->Update(p, kChunk); };
    job.stop = [h] {
        std::uint8_t out[64];
        h->Final(out);
    };
    return job;
}

// Peer names per cipher id; empty where a peer lacks the algorithm.
struct CipherPeers {
    // Matched against CipherEntry::id from the catalogue.
    int id;
    const char* openssl;
    const char* botan;
    // Factory for the Crypto++ job; it is empty when Crypto++ is absent or lacks the algorithm.
    std::function<std::optional<Job>(int keyBytes, bool encrypt)> cryptopp;
    // Set for stream ciphers: only one row is measured, and Botan's StreamCipher path is used.
    bool stream = false;
    // Set to give OpenSSL's RC2 the 1024 effective key bits.
    bool rc2 = false;
    // Printed in parentheses after the ratio.
    const char* note = "";
};

std::vector<CipherPeers> CipherPeerTable()
{
    std::vector<CipherPeers> peers;
#ifdef VANTRY_HAVE_CRYPTOPP
    // The type_identity tag carries a cipher type into a non-generic factory lambda that
    // std::function can store.
    auto cpp = [](auto tag) {
        using Cipher = typename decltype(tag)::type;
        return [](int keyBytes, bool encrypt) -> std::optional<Job> {
            return CryptoppCbcJob<Cipher>(keyBytes, encrypt);
        };
    };
// Without Crypto++ these expand to nullptr, so the table still compiles and the cryptopp field
// stays empty.
#define VANTRY_CPP(type) cpp(std::type_identity<type> {})
#define VANTRY_CPP_RC2                                                                                       \
    [](int keyBytes, bool encrypt) -> std::optional<Job> { return CryptoppRc2Job(keyBytes, encrypt); }
#define VANTRY_CPP_RC4                                                                                       \
    [](int keyBytes, bool) -> std::optional<Job> {                                                           \
        auto rc4 = std::make_shared<CryptoPP::Weak::ARC4>(gKey.data(), keyBytes);                            \
        Job job;                                                                                             \
        job.chunk = [rc4](std::uint8_t* p) { rc4->ProcessData(p, p, kChunk); };                              \
        return job;                                                                                          \
    }
#else
#define VANTRY_CPP(type) nullptr
#define VANTRY_CPP_RC2 nullptr
#define VANTRY_CPP_RC4 nullptr
#endif
    // Entries are looked up by the catalogue id. A null name means that peer is not measured.
    peers.push_back({ 9, "AES-256-CBC", "AES-256", VANTRY_CPP(CryptoPP::AES) });
    peers.push_back({ 5, "BF-CBC", "Blowfish", VANTRY_CPP(CryptoPP::Blowfish) });
    peers.push_back({ 7, "CAST5-CBC", "CAST-128", VANTRY_CPP(CryptoPP::CAST128) });
    peers.push_back({ 23, "DES-CBC", "DES", VANTRY_CPP(CryptoPP::DES) });
    // Entries with no peer names give rows with only the library's figure and "-" as the ratio.
    peers.push_back({ 20, nullptr, nullptr, nullptr });
    peers.push_back({ 22, nullptr, nullptr, nullptr });
    peers.push_back({ 1, "RC2-CBC", "RC2", VANTRY_CPP_RC2, false, true });
    peers.push_back({ 19, "RC4", "RC4", VANTRY_CPP_RC4, true });
    peers.push_back({ 26, nullptr, "Serpent", VANTRY_CPP(CryptoPP::Serpent) });
    peers.push_back({ 21, nullptr, nullptr, nullptr });
    // The note marks this row's ratio as a rough figure.
    peers.push_back({ 25, nullptr, "XTEA", VANTRY_CPP(CryptoPP::TEA), false, false,
        "peers run the published TEA/XTEA: rough comparison only" });
    peers.push_back({ 24, "DES-EDE3-CBC", "TripleDES", VANTRY_CPP(CryptoPP::DES_EDE3) });
    peers.push_back({ 6, nullptr, "Twofish", VANTRY_CPP(CryptoPP::Twofish) });
    return peers;
}

// Measures one catalogue cipher against its peers, adding one row per direction, or a single row
// for a stream cipher. portableRijndael requests Rijndael's table path.
void BenchCipher(const CipherEntry& entry, const CipherPeers& peers, bool portableRijndael)
{
    std::unique_ptr<TDCP_cipher> cipher = entry.create();
    std::string name = Utf8(cipher->GetAlgorithm());
    if (auto* rijndael = dynamic_cast<TDCP_rijndael*>(cipher.get())) {
        rijndael->SetHardwareAcceleration(!portableRijndael);
        // The label follows what HardwareAcceleration() reports after the request, not the request
        // itself.
        name += rijndael->HardwareAcceleration() ? " (AES-NI)" : " (portable)";
    }
    const int keyBits = FileKeyBits(*cipher);
    // For example, 512 bits gives 64 key bytes, the whole of gKey.
    const int keyBytes = keyBits / 8;
    for (const bool encrypt : { true, false }) {
        if (peers.stream && !encrypt)
            continue; // RC4: one transform
        Row row;
        row.name = name + " " + std::to_string(keyBits);
        // Stream ciphers show "stream"; block ciphers show their CBC direction.
        row.op = peers.stream ? "stream" : encrypt ? "CBC enc" : "CBC dec";
        row.note = peers.note;
        // Keying happens per round, outside the timed loop's cost per chunk.
        row.ours = Measure(OurCipherJob(*cipher, encrypt));
#ifdef VANTRY_HAVE_OPENSSL
        if (peers.openssl)
            row.openssl = MeasureIf(OpenSslCipherJob(peers.openssl, keyBytes, encrypt, peers.rc2));
#endif
#ifdef VANTRY_HAVE_CRYPTOPP
        if (peers.cryptopp)
            row.cryptopp = MeasureIf(peers.cryptopp(keyBytes, encrypt));
#endif
#ifdef VANTRY_HAVE_BOTAN
        if (peers.botan)
            row.botan = MeasureIf(peers.stream ? BotanStreamJob(peers.botan, keyBytes)
                                               : BotanCipherJob(peers.botan, keyBytes, encrypt));
#endif
        // The row is stored for the final table.
        gRows.push_back(row);
        // Progress goes to stderr, so stdout carries only the table.
        std::fprintf(stderr, ".");
    }
}

// Hash counterpart of CipherPeers, matched by HashEntry::id. A null name or empty factory means
// that peer is skipped.
struct HashPeers {
    int id;
    const char* openssl;
    const char* botan;
    std::function<Job()> cryptopp;
};

std::vector<HashPeers> HashPeerTable()
{
#ifdef VANTRY_HAVE_CRYPTOPP
#define VANTRY_CPP_HASH(type) [] { return CryptoppHashJob<type>(); }
#else
#define VANTRY_CPP_HASH(type) nullptr
#endif
    // An entry with all peers null is timed only for the library's implementation.
    return {
        { 14, nullptr, nullptr, nullptr },
        { 17, "MD4", "MD4", VANTRY_CPP_HASH(CryptoPP::Weak::MD4) },
        { 16, "MD5", "MD5", VANTRY_CPP_HASH(CryptoPP::Weak::MD5) },
        { 27, nullptr, nullptr, VANTRY_CPP_HASH(CryptoPP::RIPEMD128) },
        { 10, "RIPEMD160", "RIPEMD-160", VANTRY_CPP_HASH(CryptoPP::RIPEMD160) },
        { 2, "SHA1", "SHA-1", VANTRY_CPP_HASH(CryptoPP::SHA1) },
        { 28, "SHA256", "SHA-256", VANTRY_CPP_HASH(CryptoPP::SHA256) },
        { 29, "SHA384", "SHA-384", VANTRY_CPP_HASH(CryptoPP::SHA384) },
        { 30, "SHA512", "SHA-512", VANTRY_CPP_HASH(CryptoPP::SHA512) },
        { 18, nullptr, "Tiger", VANTRY_CPP_HASH(CryptoPP::Tiger) },
    };
}

// Adds one "update" row for a catalogue hash, with each available peer timed on the same buffer.
void BenchHash(const HashEntry& entry, const HashPeers& peers)
{
    std::unique_ptr<TDCP_hash> hash = entry.create();
    Row row;
    row.name = Utf8(hash->GetAlgorithm());
    row.op = "update";
    row.ours = Measure(OurHashJob(*hash));
#ifdef VANTRY_HAVE_OPENSSL
    if (peers.openssl)
        row.openssl = MeasureIf(OpenSslHashJob(peers.openssl));
#endif
#ifdef VANTRY_HAVE_CRYPTOPP
    if (peers.cryptopp)
        row.cryptopp = Measure(peers.cryptopp());
#endif
#ifdef VANTRY_HAVE_BOTAN
    if (peers.botan)
        row.botan = MeasureIf(BotanHashJob(peers.botan));
#endif
    gRows.push_back(row);
    std::fprintf(stderr, ".");
}

// One decimal place, or "-" when there is no value.
std::string Cell(const std::optional<double>& v)
{
    if (!v)
        return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", *v);
    return text;
}

// Prints a Markdown table. The ratio divides the library's rate by the fastest peer present: ours
// at 400 with peers at 500 and 320 gives 0.80.
void PrintTable()
{
    std::printf("\n| Algorithm | Operation | Ours | OpenSSL | Crypto++ | Botan | Ours / best peer |\n");
    std::printf("|---|---|---:|---:|---:|---:|---:|\n");
    for (const Row& r : gRows) {
        double best = 0;
        for (const auto& peer : { r.openssl, r.cryptopp, r.botan })
            if (peer)
                best = std::max(best, *peer);
        char ratio[32] = "-";
        // best stays 0 when no peer was measured, so the ratio cell keeps "-".
        if (best > 0)
            std::snprintf(ratio, sizeof ratio, "%.2f", *r.ours / best);
        std::printf("| %s | %s | %s | %s | %s | %s | %s%s%s |\n", r.name.c_str(), r.op.c_str(),
            Cell(r.ours).c_str(), Cell(r.openssl).c_str(), Cell(r.cryptopp).c_str(), Cell(r.botan).c_str(),
            ratio, r.note.empty() ? "" : " (", r.note.empty() ? "" : (r.note + ")").c_str());
    }
    std::printf("\nMB/s (10^6 bytes per second), 8 KiB chunks in place, best of 3 rounds of %.1f s.\n",
        kRoundSeconds);
    // Reports which peer libraries were compiled in, not whether each one had a given algorithm.
    std::printf("Peers: OpenSSL %s, Crypto++ %s, Botan %s.\n",
#ifdef VANTRY_HAVE_OPENSSL
        "yes",
#else
        "not found",
#endif
#ifdef VANTRY_HAVE_CRYPTOPP
        "yes",
#else
        "not found",
#endif
#ifdef VANTRY_HAVE_BOTAN
        "yes"
#else
        "not found"
#endif
    );
}

} // namespace

int main()
{
#ifdef VANTRY_HAVE_OPENSSL
    // Blowfish, CAST-128, DES, RC2, RC4 and MD4 live in OpenSSL's legacy provider.
    OSSL_PROVIDER_load(nullptr, "legacy");
    // Loaded once for the whole process, before any job fetches a cipher or digest.
    OSSL_PROVIDER_load(nullptr, "default");
#endif
    // The shared buffer, key and IV are filled before any measurement, with different patterns.
    for (std::size_t i = 0; i < gBuffer.size(); ++i)
        gBuffer[i] = static_cast<std::uint8_t>(i * 31 + 7);
    for (std::size_t i = 0; i < gKey.size(); ++i)
        gKey[i] = static_cast<std::uint8_t>(i * 13 + 1);
    for (std::size_t i = 0; i < gIv.size(); ++i)
        gIv[i] = static_cast<std::uint8_t>(i * 7 + 3);

    const std::vector<CipherPeers> cipherPeers = CipherPeerTable();
    // Each catalogue cipher is paired with its peer entry by id. Rijndael is measured a second
    // time with the portable path requested.
    for (const CipherEntry& entry : CipherCatalogue()) {
        const auto peers = std::find_if(
            cipherPeers.begin(), cipherPeers.end(), [&](const CipherPeers& p) { return p.id == entry.id; });
        BenchCipher(entry, *peers, false);
        if (entry.id == TDCP_rijndael::kId)
            BenchCipher(entry, *peers, true);
    }
    const std::vector<HashPeers> hashPeers = HashPeerTable();
    for (const HashEntry& entry : HashCatalogue()) {
        const auto peers = std::find_if(
            hashPeers.begin(), hashPeers.end(), [&](const HashPeers& p) { return p.id == entry.id; });
        // Hashes follow the ciphers in the table, in catalogue order.
        BenchHash(entry, *peers);
    }
    // The whole table prints at the end, after the progress dots.
    PrintTable();
    return 0;
}
