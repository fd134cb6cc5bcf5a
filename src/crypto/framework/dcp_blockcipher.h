/*
 * Declares the block-cipher layer. TDCP_blockcipher adds mode selection, IV access and one virtual
 * per mode to TDCP_cipher. The CRTP template TDCP_blockcipherT implements every mode once over the
 * Derived class's single-block transforms. Init expands the key, loads or derives IV_, and Reset
 * copies it into the working value CV_. Every mode reads and advances CV_, so successive calls
 * continue one message until Reset or SetIV. Burn overwrites both buffers, and the two aliases fix
 * the block at 8 or 16 bytes.
 */
#pragma once

#include "dcp_cipher.h"
#include "dcp_errors.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace vantry::crypto {

// cmCBC is also the initial value of fCipherMode.
enum TDCP_ciphermode : std::uint8_t { cmCBC = 0, cmCFB8bit = 1, cmCFBblock = 2, cmOFB = 3, cmCTR = 4 };

// A raw block transform turned into a cipher over buffers of any length. Ciphertext
// is always exactly as long as plaintext: a final partial block is enciphered by
// the tail rule of each mode, never padded.
class TDCP_blockcipher : public TDCP_cipher {
public:
    TDCP_ciphermode CipherMode() const { return fCipherMode; }
    void SetCipherMode(TDCP_ciphermode Mode) { fCipherMode = Mode; }

    // -1 means no block size is known; the standard file format rejects it.
    virtual int GetBlockSize() const { return -1; }
    int BlockSize() const { return GetBlockSize(); }

    virtual void SetIV(const void* Value) = 0;
    // In the template this copies the current chaining value CV_, not the stored IV_, so after
    // some data it returns the state to continue from.
    virtual void GetIV(void* Value) = 0;
    virtual void EncryptECB(const void* Indata, void* Outdata) = 0;
    virtual void DecryptECB(const void* Indata, void* Outdata) = 0;
    virtual void EncryptCBC(const void* Indata, void* Outdata, std::uint32_t Size) = 0;
    virtual void DecryptCBC(const void* Indata, void* Outdata, std::uint32_t Size) = 0;
    virtual void EncryptCFB8bit(const void* Indata, void* Outdata, std::uint32_t Size) = 0;
    virtual void DecryptCFB8bit(const void* Indata, void* Outdata, std::uint32_t Size) = 0;
    virtual void EncryptCFBblock(const void* Indata, void* Outdata, std::uint32_t Size) = 0;
    virtual void DecryptCFBblock(const void* Indata, void* Outdata, std::uint32_t Size) = 0;
    virtual void EncryptOFB(const void* Indata, void* Outdata, std::uint32_t Size) = 0;
    virtual void DecryptOFB(const void* Indata, void* Outdata, std::uint32_t Size) = 0;
    virtual void EncryptCTR(const void* Indata, void* Outdata, std::uint32_t Size) = 0;
    virtual void DecryptCTR(const void* Indata, void* Outdata, std::uint32_t Size) = 0;

    void Encrypt(const void* Indata, void* Outdata, std::uint32_t Size) override;
    void Decrypt(const void* Indata, void* Outdata, std::uint32_t Size) override;
    // Text operations always use 8-bit CFB, whatever CipherMode holds.
    std::u16string EncryptString(std::u16string_view Str) override;
    std::u16string DecryptString(std::u16string_view Str) override;

protected:
    // Key schedule over the first Size div 8 bytes of Key; called only by Init.
    virtual void ExpandKey(const void* Key, std::uint32_t Size)
    {
        (void)Key;
        (void)Size;
    }

    // Read at every Encrypt or Decrypt call; changing it mid-message switches modes without
    // resetting CV_.
    TDCP_ciphermode fCipherMode = cmCBC;
};

// The modes for a block of B bytes, written once for both block sizes. Derived
// supplies, non-virtually (so the mode loops inline them):
//   void EncryptBlock(const std::uint8_t* in, std::uint8_t* out) const;
//   void DecryptBlock(const std::uint8_t* in, std::uint8_t* out) const;
// (in may equal out), overrides ExpandKey and Burn, and may add fast paths:
//   void EncryptBlocksCBC(const std::uint8_t* in, std::uint8_t* out, std::size_t n,
//                         std::uint8_t* chain) const;   // whole CBC blocks
//   void DecryptBlocks(const std::uint8_t* in, std::uint8_t* out, std::size_t n) const;
//                                                        // n independent blocks
//   void DecryptBlocksCBC(const std::uint8_t* in, std::uint8_t* out, std::size_t n,
//                         std::uint8_t* chain) const;   // whole CBC blocks, chaining
//                                                        // included (in may equal out)
template <class Derived, std::size_t B> class TDCP_blockcipherT : public TDCP_blockcipher {
public:
    static constexpr std::size_t kBlockBytes = B;

    int GetBlockSize() const override { return static_cast<int>(B * 8); }

    // ExpandKey must run before the null-IV branch, because that branch enciphers with the new
    // key.
    void Init(const void* Key, std::uint32_t Size, const void* InitVector) override
    {
        TDCP_cipher::Init(Key, Size, InitVector);
        ExpandKey(Key, Size);
        if (InitVector != nullptr) {
            // Exactly B bytes are read from InitVector, so the caller must supply a whole block.
            std::memcpy(IV_, InitVector, B);
        } else {
            std::memset(IV_, 0, B);
            // With no IV given, IV_ becomes E(K, zero block), so the same key always yields the
            // same IV.
            derived().EncryptBlock(IV_, IV_);
        }
        // Reset throws unless fInitialized is set, so the base Init must have set it by this
        // point.
        Reset();
    }

    void Burn() override
    {
        // Both buffers are overwritten before the base Burn; any later mode call needs a new Init.
        std::memset(IV_, 0xFF, B);
        std::memset(CV_, 0xFF, B);
        TDCP_cipher::Burn();
    }

    void Reset() override
    {
        RequireInitialized();
        // Restarts the chain, counter or shift register from the stored IV.
        std::memcpy(CV_, IV_, B);
    }

    void SetIV(const void* Value) override
    {
        RequireInitialized();
        std::memcpy(IV_, Value, B);
        // Reset is needed because otherwise the new IV would apply only after a later Reset.
        Reset();
    }

    void GetIV(void* Value) override
    {
        RequireInitialized();
        std::memcpy(Value, CV_, B);
    }

    void EncryptECB(const void* Indata, void* Outdata) override
    {
        RequireInitialized();
        derived().EncryptBlock(In(Indata), Out(Outdata));
    }

    void DecryptECB(const void* Indata, void* Outdata) override
    {
        RequireInitialized();
        derived().DecryptBlock(In(Indata), Out(Outdata));
    }

    void EncryptCBC(const void* Indata, void* Outdata, std::uint32_t Size) override
    {
        RequireInitialized();
        const std::uint8_t* in = In(Indata);
        std::uint8_t* out = Out(Outdata);
        const std::size_t blocks = Size / B;
        // The requires-expression picks the Derived fast path when it exists. That path must leave
        // the last ciphertext block in CV_, as the loop below does, so that Tail and the next call
        // chain correctly.
        if constexpr (requires(const Derived& d) { d.EncryptBlocksCBC(in, out, blocks, CV_); }) {
            derived().EncryptBlocksCBC(in, out, blocks, CV_);
        } else {
            for (std::size_t i = 0; i < blocks; ++i) {
                std::uint8_t t[B];
                // C_i = E(P_i xor C_{i-1}), where C_{i-1} is the IV for the first block.
                XorBlock(t, in + i * B, CV_);
                derived().EncryptBlock(t, out + i * B);
                std::memcpy(CV_, out + i * B, B);
            }
        }
        // Example: Size 35 with B 16 gives 2 blocks and a 3-byte tail. CV_ becomes E(C_1), and the
        // 3 output bytes are the input xor its first 3 bytes.
        Tail(in + blocks * B, out + blocks * B, Size % B);
    }

    void DecryptCBC(const void* Indata, void* Outdata, std::uint32_t Size) override
    {
        RequireInitialized();
        const std::uint8_t* in = In(Indata);
        std::uint8_t* out = Out(Outdata);
        std::size_t blocks = Size / B;
        const std::size_t tail = Size % B;
        if constexpr (requires(const Derived& d) { d.DecryptBlocksCBC(in, out, blocks, CV_); }) {
            // The fast path does not move in and out, so they are advanced here for Tail.
            derived().DecryptBlocksCBC(in, out, blocks, CV_);
            in += blocks * B;
            out += blocks * B;
        } else if constexpr (requires(const Derived& d) { d.DecryptBlocks(in, out, blocks); }) {
            // No chain dependency: decrypt groups of blocks at once, keeping the
            // ciphertext of the group because the output may overwrite it.
            constexpr std::size_t kGroup = 8;
            std::uint8_t saved[kGroup * B];
            while (blocks > 0) {
                // Example: 20 blocks are handled as groups of 8, 8 and 4.
                const std::size_t g = std::min(blocks, kGroup);
                // The group's ciphertext is copied first because out may alias in and
                // DecryptBlocks would overwrite it.
                std::memcpy(saved, in, g * B);
                derived().DecryptBlocks(saved, out, g);
                // The group's first block chains to CV_, and each later block chains to the saved
                // ciphertext before it.
                XorBlock(out, out, CV_);
                for (std::size_t k = 1; k < g; ++k)
                    XorBlock(out + k * B, out + k * B, saved + (k - 1) * B);
                // The group's last ciphertext block becomes the chain for the next group or the
                // tail.
                std::memcpy(CV_, saved + (g - 1) * B, B);
                in += g * B;
                out += g * B;
                blocks -= g;
            }
        } else {
            for (std::size_t i = 0; i < blocks; ++i) {
                std::uint8_t t[B];
                // The ciphertext is kept because DecryptBlock may overwrite in when in equals out.
                std::memcpy(t, in, B);
                derived().DecryptBlock(in, out);
                XorBlock(out, out, CV_);
                std::memcpy(CV_, t, B);
                in += B;
                out += B;
            }
        }
        // The tail uses the same rule in both directions: CV_ holds the last ciphertext block, and
        // the output is input xor E(CV_).
        Tail(in, out, tail);
    }

    void EncryptCFB8bit(const void* Indata, void* Outdata, std::uint32_t Size) override
    {
        // Both directions share CFB8; only the byte fed back into the register differs.
        CFB8(In(Indata), Out(Outdata), Size, true);
    }

    void DecryptCFB8bit(const void* Indata, void* Outdata, std::uint32_t Size) override
    {
        CFB8(In(Indata), Out(Outdata), Size, false);
    }

    void EncryptCFBblock(const void* Indata, void* Outdata, std::uint32_t Size) override
    {
        RequireInitialized();
        const std::uint8_t* in = In(Indata);
        std::uint8_t* out = Out(Outdata);
        const std::size_t blocks = Size / B;
        for (std::size_t i = 0; i < blocks; ++i) {
            // CV_ = E(CV_), output = input xor CV_, then CV_ takes the ciphertext block.
            derived().EncryptBlock(CV_, CV_);
            XorBlock(out + i * B, in + i * B, CV_);
            std::memcpy(CV_, out + i * B, B);
        }
        Tail(in + blocks * B, out + blocks * B, Size % B);
    }

    void DecryptCFBblock(const void* Indata, void* Outdata, std::uint32_t Size) override
    {
        RequireInitialized();
        const std::uint8_t* in = In(Indata);
        std::uint8_t* out = Out(Outdata);
        const std::size_t blocks = Size / B;
        for (std::size_t i = 0; i < blocks; ++i) {
            std::uint8_t t[B];
            // The ciphertext is saved first because out may alias in, and the chain needs the
            // ciphertext.
            std::memcpy(t, in + i * B, B);
            derived().EncryptBlock(CV_, CV_);
            XorBlock(out + i * B, t, CV_);
            std::memcpy(CV_, t, B);
        }
        Tail(in + blocks * B, out + blocks * B, Size % B);
    }

    void EncryptOFB(const void* Indata, void* Outdata, std::uint32_t Size) override
    {
        // OFB is symmetric, so encryption and decryption run the same keystream routine.
        OFB(In(Indata), Out(Outdata), Size);
    }

    void DecryptOFB(const void* Indata, void* Outdata, std::uint32_t Size) override
    {
        OFB(In(Indata), Out(Outdata), Size);
    }

    void EncryptCTR(const void* Indata, void* Outdata, std::uint32_t Size) override
    {
        CTR(In(Indata), Out(Outdata), Size);
    }

    void DecryptCTR(const void* Indata, void* Outdata, std::uint32_t Size) override
    {
        CTR(In(Indata), Out(Outdata), Size);
    }

protected:
    void RequireInitialized() const
    {
        // Every mode and IV accessor calls this first, so use before Init or after Burn throws.
        if (!fInitialized)
            throw EDCP_blockcipher(kCipherNotInitialized);
    }

private:
    // CRTP downcast: the block transforms resolve at compile time with no virtual call.
    Derived& derived() { return static_cast<Derived&>(*this); }

    static const std::uint8_t* In(const void* p) { return static_cast<const std::uint8_t*>(p); }
    static std::uint8_t* Out(void* p) { return static_cast<std::uint8_t*>(p); }

    static void XorBlock(std::uint8_t* out, const std::uint8_t* a, const std::uint8_t* b)
    {
        for (std::size_t j = 0; j < B; ++j)
            out[j] = static_cast<std::uint8_t>(a[j] ^ b[j]);
    }

    // Tail of CBC, block CFB and OFB: C := E(C); output := input xor C.
    void Tail(const std::uint8_t* in, std::uint8_t* out, std::size_t r)
    {
        // A zero-length tail leaves CV_ untouched, so whole-block messages end with the last
        // ciphertext in CV_.
        if (r == 0)
            return;
        derived().EncryptBlock(CV_, CV_);
        for (std::size_t j = 0; j < r; ++j)
            out[j] = static_cast<std::uint8_t>(in[j] ^ CV_[j]);
    }

    void CFB8(const std::uint8_t* in, std::uint8_t* out, std::uint32_t size, bool encrypting)
    {
        RequireInitialized();
        // Each byte costs one full block transform, and only byte 0 of the result is used.
        for (std::uint32_t i = 0; i < size; ++i) {
            std::uint8_t k[B];
            derived().EncryptBlock(CV_, k);
            const std::uint8_t input = in[i];
            const std::uint8_t output = static_cast<std::uint8_t>(input ^ k[0]);
            out[i] = output;
            // Shifts the register left by one byte and appends the ciphertext byte, which is the
            // output when encrypting and the input when decrypting, so both sides keep the same
            // register.
            std::memmove(CV_, CV_ + 1, B - 1);
            CV_[B - 1] = encrypting ? output : input;
        }
    }

    void OFB(const std::uint8_t* in, std::uint8_t* out, std::uint32_t size)
    {
        RequireInitialized();
        const std::size_t blocks = size / B;
        for (std::size_t i = 0; i < blocks; ++i) {
            // The keystream E(CV_) depends only on key and IV, never on the data.
            derived().EncryptBlock(CV_, CV_);
            XorBlock(out + i * B, in + i * B, CV_);
        }
        Tail(in + blocks * B, out + blocks * B, size % B);
    }

    void IncrementCounter()
    {
        // Big-endian increment with carry: ...00FF becomes ...0100, and all-FF wraps to all zero.
        for (std::size_t j = B; j-- > 0;)
            if (++CV_[j] != 0)
                break;
    }

    void CTR(const std::uint8_t* in, std::uint8_t* out, std::uint32_t size)
    {
        RequireInitialized();
        const std::size_t blocks = size / B;
        std::uint8_t k[B];
        for (std::size_t i = 0; i < blocks; ++i) {
            // Each block, partial or whole, consumes one counter value; the counter is advanced
            // after its keystream is taken.
            derived().EncryptBlock(CV_, k);
            IncrementCounter();
            XorBlock(out + i * B, in + i * B, k);
        }
        const std::size_t r = size % B;
        // A partial block still consumes a whole counter value, and its unused keystream bytes are
        // discarded, so the next call starts at a fresh counter.
        if (r > 0) {
            derived().EncryptBlock(CV_, k);
            IncrementCounter();
            for (std::size_t j = 0; j < r; ++j)
                out[blocks * B + j] = static_cast<std::uint8_t>(in[blocks * B + j] ^ k[j]);
        }
    }

    // IV_ is the starting value kept for Reset; CV_ is the working chain, counter or shift
    // register.
    std::uint8_t IV_[B] = {};
    std::uint8_t CV_[B] = {};
};

// Fix B at 8 or 16 bytes; Twofish derives from the 16-byte form.
template <class Derived> using TDCP_blockcipher64 = TDCP_blockcipherT<Derived, 8>;
template <class Derived> using TDCP_blockcipher128 = TDCP_blockcipherT<Derived, 16>;

} // namespace vantry::crypto
