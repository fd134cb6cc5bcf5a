#pragma once

#include <QImage>
#include <QString>

namespace vantry::core {

// A region of an object image in pixel coordinates: Left and Top inclusive,
// Right and Bottom exclusive.
struct ZoneRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    friend bool operator==(const ZoneRect&, const ZoneRect&) = default;
};

// The scan stops once this many characters are gathered, after a whole pixel.
inline constexpr int kControlStringStop = 100;
// Channel values up to this one are dark and add nothing.
inline constexpr int kControlStringDarkLimit = 30;

// The control string of a region: the region is read column by column, each
// column top to bottom, and every red, green and blue value above the dark limit
// becomes the character with that code. Once the scan has stopped at the length
// limit, Start + Offset cuts the text: the first Start + Offset - 1 characters and
// the last one are dropped. A region that runs out first is returned whole. The
// image is never read outside its bounds.
QString ComputeControlString(const QImage& image, const ZoneRect& zone, int start, int offset);

} // namespace vantry::core
