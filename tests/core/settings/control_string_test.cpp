/*
 * Checks ComputeControlString, which turns a rectangle of an image into text. It reads the region
 * clipped to the image, column by column and each column from top to bottom. It adds one character
 * for each channel brighter than 30 and stops after the whole pixel that brings the text to 100
 * characters or more. Text that long is then trimmed by the sum of Start and Offset. Small helpers
 * build black or patterned 128 x 143 images and the expected character codes.
 */
#include "core/settings/control_string.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using vantry::core::ComputeControlString;
using vantry::core::ZoneRect;

namespace {

// 128 x 143 is also the size of the object images in the tab tests. Black pixels add nothing to a
// control string, so only pixels set later show up.
QImage BlackImage(int width = 128, int height = 143)
{
    QImage image(width, height, QImage::Format_RGB888);
    image.fill(Qt::black);
    return image;
}

// Builds the expected text from raw character codes, one QChar per code, the same way the function
// emits one character per bright channel value.
QString Codes(std::initializer_list<int> codes)
{
    QString text;
    for (int code : codes)
        text += QChar(static_cast<char16_t>(code));
    return text;
}

// Column 5 holds pixels whose three channels are all bright: 40 + y, 100 + y, 150 + y.
QImage BrightColumnImage()
{
    QImage image = BlackImage();
    for (int y = 0; y < 60; ++y)
        image.setPixelColor(5, y, QColor(40 + y, 100 + y, 150 + y));
    return image;
}

// Expected text of the first pixels of the bright column: three characters each, so 34 pixels give
// 102.
QString BrightColumnText(int pixels)
{
    QString text;
    for (int y = 0; y < pixels; ++y)
        text += Codes({ 40 + y, 100 + y, 150 + y });
    return text;
}

} // namespace

TEST(ControlString, StopsAfterTheWholePixelThatReachesOneHundred)
{
    const QImage image = BrightColumnImage();
    const ZoneRect column { 5, 0, 6, 60 };
    // 33 pixels give only 99 characters, under 100, so the 34th pixel is taken whole and the text
    // ends at 102 rather than at exactly 100.
    const QString full = BrightColumnText(34);
    ASSERT_EQ(full.size(), 102);

    struct Case {
        int start, offset;
        QString expected;
    };
    // With S the sum of start and offset, a text of length n keeps its characters S to n - 1,
    // counted from one. For example S = 5 and n = 102 give mid(4, 97); S = 0 keeps everything.
    const Case cases[] = {
        { 0, 0, full }, // all 102 characters
        { 1, 0, full.left(101) }, // S = 1 drops only the last character
        { 0, 1, full.left(101) }, // Offset counts like Start
        { 2, 3, full.mid(4, 97) }, // S = 5: characters 5 to 101
        { 10, 10, full.mid(19, 82) }, // S = 20, the largest cut
    };
    for (const Case& c : cases)
        EXPECT_EQ(ComputeControlString(image, column, c.start, c.offset), c.expected)
            << "start " << c.start << " offset " << c.offset;
}

TEST(ControlString, LengthOneHundredAndOneWhenTheLastPixelHasTwoBrightChannels)
{
    QImage image = BlackImage();
    for (int y = 0; y < 33; ++y)
        image.setPixelColor(0, y, QColor(40 + y, 100 + y, 150 + y));
    image.setPixelColor(0, 33, QColor(77, 20, 88)); // green is dark
    // 33 bright pixels give 99 characters, and the pixel with a dark green channel adds two more:
    // 101 in all.
    const QString full = BrightColumnText(33) + Codes({ 77, 88 });

    EXPECT_EQ(ComputeControlString(image, { 0, 0, 1, 143 }, 0, 0), full);
    // 101 is still at least 100, so trimming applies; S = 3 keeps mid(2, 98).
    EXPECT_EQ(ComputeControlString(image, { 0, 0, 1, 143 }, 3, 0), full.mid(2, 98));
}

TEST(ControlString, ShortRegionIsReturnedWholeWithoutStartAndOffset)
{
    QImage image = BlackImage();
    image.setPixelColor(7, 9, QColor(200, 10, 31));
    // Two characters are far below 100, so even S = 20 leaves the text whole.
    EXPECT_EQ(ComputeControlString(image, { 7, 9, 8, 10 }, 0, 0), Codes({ 200, 31 }));
    EXPECT_EQ(ComputeControlString(image, { 7, 9, 8, 10 }, 10, 10), Codes({ 200, 31 }));
}

TEST(ControlString, ThirtyIsDarkAndThirtyOneIsNot)
{
    QImage image = BlackImage();
    // Only the channel of 30 is dropped, so the threshold is strictly above 30.
    image.setPixelColor(0, 0, QColor(30, 31, 255));
    EXPECT_EQ(ComputeControlString(image, { 0, 0, 1, 1 }, 0, 0), Codes({ 31, 255 }));
}

TEST(ControlString, ReadsColumnsLeftToRightAndEachColumnTopToBottom)
{
    QImage image = BlackImage();
    image.setPixelColor(0, 0, QColor(65, 65, 65)); // A
    image.setPixelColor(1, 0, QColor(66, 66, 66)); // B
    image.setPixelColor(2, 0, QColor(67, 67, 67)); // C
    image.setPixelColor(0, 1, QColor(68, 68, 68)); // D
    image.setPixelColor(0, 2, QColor(69, 69, 69)); // E
    image.setPixelColor(1, 1, QColor(70, 70, 70)); // F

    // Each pixel's three channels are equal, so a letter repeated three times marks one pixel, and
    // the order of the letters shows the reading order.
    EXPECT_EQ(ComputeControlString(image, { 0, 0, 3, 1 }, 0, 0), QStringLiteral("AAABBBCCC"));
    EXPECT_EQ(ComputeControlString(image, { 0, 0, 1, 3 }, 0, 0), QStringLiteral("AAADDDEEE"));
    // The same four pixels read by rows would give AAABBBDDDFFF.
    EXPECT_EQ(ComputeControlString(image, { 0, 0, 2, 2 }, 0, 0), QStringLiteral("AAADDDBBBFFF"));
}

TEST(ControlString, EmptyForBlackAndForEmptyRegions)
{
    const QImage black = BlackImage();
    const QImage bright = BrightColumnImage();
    EXPECT_TRUE(ComputeControlString(black, { 0, 0, 128, 143 }, 0, 0).isEmpty());
    EXPECT_TRUE(ComputeControlString(bright, { 6, 0, 5, 60 }, 0, 0).isEmpty()); // Left after Right
    EXPECT_TRUE(ComputeControlString(bright, { 5, 10, 6, 10 }, 0, 0).isEmpty()); // no rows
    EXPECT_TRUE(ComputeControlString(QImage(), { 0, 0, 10, 10 }, 0, 0).isEmpty());
}

TEST(ControlString, NeverReadsOutsideTheImage)
{
    QImage image = BlackImage(4, 3);
    image.setPixelColor(3, 2, QColor(90, 91, 92));
    // The region is clipped to the 4 x 3 image, so the only bright pixel, in its corner, is read
    // exactly once.
    EXPECT_EQ(ComputeControlString(image, { -50, -50, 500, 500 }, 0, 0), Codes({ 90, 91, 92 }));
}

TEST(ControlString, SameResultFromAStoredTwentyFourBitBitmap)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("object.bmp"));
    const QImage image = BrightColumnImage();
    // A 24-bit BMP stores each channel as one byte, so the reloaded image must give the same 102
    // characters as the image in memory.
    ASSERT_TRUE(image.save(path, "BMP"));
    const QImage loaded(path);
    ASSERT_FALSE(loaded.isNull());
    EXPECT_EQ(ComputeControlString(loaded, { 5, 0, 6, 60 }, 0, 0), BrightColumnText(34));
}
