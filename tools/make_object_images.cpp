// Draws the four object images from which control strings are derived and writes
// them as 24-bit uncompressed bitmaps of 128 x 143 pixels:
//
//   c++ -std=c++20 -O2 -o make_object_images tools/make_object_images.cpp
//   ./make_object_images assets/objects
//
// The images were made once and committed; control strings made in earlier runs
// depend on every pixel, so they must never be regenerated for a release.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace {

// Rings is centred at (64, 71), about the middle of these sizes.
constexpr int kWidth = 128;
constexpr int kHeight = 143;

// Painters give red, green, blue in that order; WriteBitmap stores them as blue, green, red.
struct Rgb {
    std::uint8_t r, g, b;
};

using Painter = std::function<Rgb(int x, int y)>;

// Clamps to 0..255 and drops any fraction: 127.9 gives 127, -3 gives 0, 300 gives 255.
std::uint8_t Channel(double value)
{
    if (value < 0)
        return 0;
    if (value > 255)
        return 255;
    return static_cast<std::uint8_t>(value);
}

// Writes the lowest byte first: PutLe(out, 0x0102, 2) pushes 0x02 then 0x01.
void PutLe(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

bool WriteBitmap(const std::string& path, const Painter& paint)
{
    // Rows are padded to a multiple of 4 bytes. At 128 pixels, 384 bytes need no padding, so the
    // pixels take 384 * 143 = 54912 bytes and the file 54966.
    const std::uint32_t rowBytes = (kWidth * 3 + 3) & ~3u;
    const std::uint32_t pixelBytes = rowBytes * kHeight;
    std::vector<std::uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    // The 14-byte file header and the 40-byte info header come before the pixels.
    PutLe(out, 14 + 40 + pixelBytes, 4);
    PutLe(out, 0, 4);
    PutLe(out, 14 + 40, 4);
    PutLe(out, 40, 4);
    PutLe(out, kWidth, 4);
    PutLe(out, kHeight, 4); // positive: rows stored bottom-up
    PutLe(out, 1, 2);
    PutLe(out, 24, 2);
    PutLe(out, 0, 4); // no compression
    PutLe(out, pixelBytes, 4);
    PutLe(out, 2835, 4); // 72 dpi
    PutLe(out, 2835, 4);
    PutLe(out, 0, 4);
    PutLe(out, 0, 4);
    // Rows are written from y = 142 down to 0, so a painter's y = 0 becomes the top row of the
    // image.
    for (int y = kHeight - 1; y >= 0; --y) {
        std::uint32_t written = 0;
        for (int x = 0; x < kWidth; ++x) {
            const Rgb c = paint(x, y);
            out.push_back(c.b);
            out.push_back(c.g);
            out.push_back(c.r);
            written += 3;
        }
        for (; written < rowBytes; ++written)
            out.push_back(0);
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    // False when the file could not be opened or fully written.
    return static_cast<bool>(file);
}

// Fixed-seed generator so the mosaic is the same on every machine.
std::uint32_t Hash(std::uint32_t v)
{
    // Uses only shifts, xors and multiplies that wrap at 32 bits, so each output depends on v
    // alone.
    v ^= v >> 16;
    v *= 0x7feb352dU;
    v ^= v >> 15;
    v *= 0x846ca68bU;
    v ^= v >> 16;
    return v;
}

constexpr double kPi = std::numbers::pi;

Rgb Rings(int x, int y)
{
    // d is the distance and a the angle from the centre; rings come from d, and the angle adds a
    // twist.
    const double dx = x - 64.0, dy = y - 71.0;
    const double d = std::sqrt(dx * dx + dy * dy);
    const double a = std::atan2(dy, dx);
    return { Channel(128 + 120 * std::sin(d / 4.0)), Channel(120 + 100 * std::cos(a * 3 + d / 9.0)),
        Channel(140 + 110 * std::sin(d / 7.0 + a)) };
}

Rgb Plaid(int x, int y)
{
    // Blocks of 16 by 13 pixels cycle through four base colours. For x = 20, y = 5: band 1, stripe
    // 40, red 40 + 40 - 6.67, which comes to 73.
    const int band = ((x / 16) + (y / 13)) % 4;
    const double stripe = ((x + y) % 8 < 4) ? 40 : 0;
    const double base[4][3] = { { 200, 60, 50 }, { 40, 150, 90 }, { 230, 200, 70 }, { 60, 80, 190 } };
    return { Channel(base[band][0] + stripe - x / 3.0), Channel(base[band][1] + stripe + y / 4.0),
        Channel(base[band][2] + stripe) };
}

Rgb Waves(int x, int y)
{
    const double v1 = std::sin(x / 7.0) + std::sin(y / 11.0);
    const double v2 = std::sin((x + y) / 13.0) + std::cos(std::sqrt(double(x * x + y * y)) / 6.0);
    return { Channel(127 + 60 * v1 + 30 * v2), Channel(127 + 60 * v2),
        Channel(180 - 50 * v1 + 20 * std::sin(x * kPi / 32)) };
}

Rgb Mosaic(int x, int y)
{
    // Every pixel of an 8 by 11 tile shares the tile hash, while grain adds up to 15 per channel
    // of per-pixel noise.
    const std::uint32_t tile = Hash(static_cast<std::uint32_t>((x / 8) * 977 + (y / 11) * 131 + 7));
    const std::uint32_t grain = Hash(static_cast<std::uint32_t>(x * 4099 + y * 61 + 1));
    // The first column and first row of each tile are drawn as dark grout.
    const bool grout = (x % 8 == 0) || (y % 11 == 0);
    if (grout)
        return { 20, 22, 26 };
    return { Channel((tile & 0xFF) * 0.8 + 40 + (grain & 0xF)),
        Channel(((tile >> 8) & 0xFF) * 0.8 + 40 + ((grain >> 4) & 0xF)),
        Channel(((tile >> 16) & 0xFF) * 0.8 + 40 + ((grain >> 8) & 0xF)) };
}

} // namespace

// Writes Object1.bmp to Object4.bmp into the given folder, or into the current one, and stops with
// exit code 1 at the first file it cannot write.
int main(int argc, char* argv[])
{
    const std::string folder = argc > 1 ? argv[1] : ".";
    const Painter painters[] = { Rings, Plaid, Waves, Mosaic };
    for (int i = 0; i < 4; ++i) {
        const std::string path = folder + "/Object" + std::to_string(i + 1) + ".bmp";
        if (!WriteBitmap(path, painters[i])) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
        std::printf("%s\n", path.c_str());
    }
    return 0;
}
