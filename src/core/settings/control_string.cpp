/*
 * Turns the bright channel values of an image region into a string. The image is first converted
 * to three bytes per pixel, and the region is clipped to the image. ComputeControlString gathers
 * the characters and hands a full-length text to CutByStartAndOffset, which trims it by Start plus
 * Offset.
 */
#include "control_string.h"

#include <algorithm>
#include <vector>

namespace vantry::core {

namespace {

QString CutByStartAndOffset(const QString& text, int skip)
{
    if (skip <= 0)
        return text;
    const qsizetype length = text.size();
    // With skip 3 and 100 characters, mid(2, 97) keeps characters 2 to 98.
    return text.mid(skip - 1, length - skip);
}

} // namespace

QString ComputeControlString(const QImage& image, const ZoneRect& zone, int start, int offset)
{
    // Three bytes per pixel in the order red, green, blue.
    const QImage pixels
        = image.format() == QImage::Format_RGB888 ? image : image.convertToFormat(QImage::Format_RGB888);
    const int left = std::max(zone.Left, 0);
    const int top = std::max(zone.Top, 0);
    const int right = std::min(zone.Right, pixels.width());
    const int bottom = std::min(zone.Bottom, pixels.height());
    // A region wholly outside the image, or one with no width or height, yields an empty string.
    if (left >= right || top >= bottom)
        return {};

    // The scan line pointers are fetched once, because the inner loop walks every row for each
    // column.
    std::vector<const uchar*> rows;
    rows.reserve(static_cast<std::size_t>(bottom - top));
    for (int y = top; y < bottom; ++y)
        rows.push_back(pixels.constScanLine(y));

    QString text;
    // Each pixel adds up to three characters, so the text holds at most 102 when the check fires.
    text.reserve(kControlStringStop + 2);
    for (int x = left; x < right; ++x) {
        for (const uchar* row : rows) {
            const uchar* pixel = row + 3 * static_cast<qsizetype>(x);
            for (int channel = 0; channel < 3; ++channel)
                if (pixel[channel] > kControlStringDarkLimit)
                    text += QChar(static_cast<char16_t>(pixel[channel]));
            if (text.size() >= kControlStringStop)
                return CutByStartAndOffset(text, std::clamp(start, 0, 10) + std::clamp(offset, 0, 10));
        }
    }
    return text;
}

} // namespace vantry::core
