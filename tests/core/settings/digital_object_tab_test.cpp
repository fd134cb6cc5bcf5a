/*
 * Exercises DigitalObjectTab, the editing state for choosing a zone on one of four 128 x 143
 * object images and showing its control string. Mouse moves, presses and releases either draw a
 * new rectangle, clipped to the image, or move the selected one; edge, Start and Offset buttons
 * change values step by step. The string is recomputed on a release or an edge button, not when an
 * object is chosen or Start changes, so it keeps its old value until the next computation. Each
 * test builds a fresh tab from images of distinct solid colours.
 */
#include "core/settings/digital_object_tab.h"

#include <gtest/gtest.h>

using vantry::core::DigitalObjectTab;
using vantry::core::ZoneCursor;
using vantry::core::ZoneEdge;
using vantry::core::ZoneRect;

namespace {

// Four images of the objects' size, each of one bright colour, so a string tells
// which image it came from.
std::array<QImage, 4> ColourObjects()
{
    // Channels 50 + i, 60 + i and 70 + i are all above the dark threshold of 30. Every pixel
    // therefore adds three characters, and their codes show which image was read.
    std::array<QImage, 4> images;
    for (int i = 0; i < 4; ++i) {
        images[i] = QImage(128, 143, QImage::Format_RGB888);
        images[i].fill(QColor(50 + i, 60 + i, 70 + i));
    }
    return images;
}

// Expected string for a number of pixels of one object: three codes per pixel. For example, index
// 2 with 3 pixels gives 52 62 72 three times.
QString ObjectString(int index, int pixels)
{
    QString text;
    for (int p = 0; p < pixels; ++p)
        for (int code : { 50 + index, 60 + index, 70 + index })
            text += QChar(static_cast<char16_t>(code));
    return text;
}

// The hover before the press puts the pointer where the press happens, as a real pointer would;
// the release at the end triggers the computation.
void Drag(DigitalObjectTab& tab, int x0, int y0, int x1, int y1)
{
    tab.MouseMove(x0, y0, false);
    tab.MousePress(x0, y0);
    tab.MouseMove(x1, y1, true);
    tab.MouseRelease(x1, y1);
}

} // namespace

TEST(DigitalObjectTab, StartsEmpty)
{
    const DigitalObjectTab tab(ColourObjects());
    EXPECT_EQ(tab.MyRect(), ZoneRect {});
    EXPECT_FALSE(tab.ZoneSelected());
    EXPECT_FALSE(tab.MoveZoneSelected());
    EXPECT_EQ(tab.SelectedObject(), 0);
    EXPECT_TRUE(tab.ControlStringEdit().isEmpty());
    EXPECT_FALSE(tab.PreviewControlString());
    EXPECT_EQ(tab.MyBMP().size(), QSize(128, 143));
}

TEST(DigitalObjectTab, DragSpansTheRegionAndComputesOnRelease)
{
    DigitalObjectTab tab(ColourObjects());
    // Drawing from the lower right corner up and to the left still yields Left below Right and Top
    // below Bottom.
    Drag(tab, 12, 30, 10, 20); // drawn up and to the left
    EXPECT_EQ(tab.MyRect(), (ZoneRect { 10, 20, 12, 30 }));
    EXPECT_TRUE(tab.ZoneSelected());
    EXPECT_TRUE(tab.FrameShown());
    EXPECT_EQ(tab.XoEdit(), 10);
    EXPECT_EQ(tab.YoEdit(), 20);
    EXPECT_EQ(tab.XrEdit(), 12);
    EXPECT_EQ(tab.YrEdit(), 30);
    // 2 x 10 pixels give 60 characters, too few for Start and Offset to apply.
    EXPECT_EQ(tab.ControlStringEdit(), ObjectString(0, 20));
}

TEST(DigitalObjectTab, DragBeyondTheEdgesStopsAtTheImage)
{
    struct Case {
        int x0, y0, x1, y1;
        ZoneRect expected;
    };
    // Pointer positions past any edge are clipped to 0, or to 128 and 143.
    const Case cases[] = {
        { 100, 130, 400, 900, { 100, 130, 128, 143 } },
        { 20, 25, -30, -40, { 0, 0, 20, 25 } },
    };
    for (const Case& c : cases) {
        DigitalObjectTab tab(ColourObjects());
        Drag(tab, c.x0, c.y0, c.x1, c.y1);
        EXPECT_EQ(tab.MyRect(), c.expected) << c.x1 << "," << c.y1;
    }
}

TEST(DigitalObjectTab, DragAlongOneAxisLeavesTheRegion)
{
    DigitalObjectTab tab(ColourObjects());
    Drag(tab, 10, 10, 20, 20);
    // The press is outside the selected region, so a held move would draw a new one. With no
    // change in y from the press, the old region stays.
    tab.MousePress(50, 50);
    tab.MouseMove(60, 50, true); // same row as the press
    EXPECT_EQ(tab.MyRect(), (ZoneRect { 10, 10, 20, 20 }));
}

TEST(DigitalObjectTab, ClickWithoutMovementDeselectsButKeepsTheRegion)
{
    DigitalObjectTab tab(ColourObjects());
    Drag(tab, 10, 10, 20, 20);
    // A press and release at one point outside the region end the selection without drawing a new
    // one.
    tab.MousePress(70, 70);
    tab.MouseRelease(70, 70);
    EXPECT_FALSE(tab.ZoneSelected());
    EXPECT_FALSE(tab.MoveZoneSelected());
    EXPECT_FALSE(tab.FrameShown());
    EXPECT_EQ(tab.Cursor(), ZoneCursor::Cross);
    EXPECT_EQ(tab.MyRect(), (ZoneRect { 10, 10, 20, 20 }));
}

TEST(DigitalObjectTab, RegionFieldsFollowThePointerOnlyWhileNothingIsSelected)
{
    DigitalObjectTab tab(ColourObjects());
    // While no zone is selected, a hover shows the pointer in the right and bottom fields.
    tab.MouseMove(33, 44, false);
    EXPECT_EQ(tab.XrEdit(), 33);
    EXPECT_EQ(tab.YrEdit(), 44);
    Drag(tab, 10, 10, 20, 20);
    // Once a region is selected, those fields hold its right and bottom instead of the pointer.
    tab.MouseMove(90, 91, false);
    EXPECT_EQ(tab.XrEdit(), 20);
    EXPECT_EQ(tab.YrEdit(), 20);
}

TEST(DigitalObjectTab, PressInsideMovesTheRegionEachAxisOnItsOwn)
{
    DigitalObjectTab tab(ColourObjects());
    Drag(tab, 10, 10, 30, 40);
    // Hovering strictly inside the selected region shows the move cursor.
    tab.MouseMove(20, 20, false);
    EXPECT_EQ(tab.Cursor(), ZoneCursor::Move);
    tab.MousePress(20, 20);
    EXPECT_TRUE(tab.MoveZoneSelected());
    // A move uses the change since the last pointer position: (+5, -3) from (20, 20) turns (10,
    // 10, 30, 40) into (15, 7, 35, 37).
    tab.MouseMove(25, 17, true);
    EXPECT_EQ(tab.MyRect(), (ZoneRect { 15, 7, 35, 37 }));
    // Far to the left: x would leave the image, y still moves.
    tab.MouseMove(-100, 19, true);
    // An x change of -125 would leave the image and is dropped, while the y change of +2 still
    // applies.
    EXPECT_EQ(tab.MyRect(), (ZoneRect { 15, 9, 35, 39 }));
    tab.MouseRelease(-100, 19);
    // The 30-row first column gives 90 characters, and four pixels of the next column bring the
    // text to 102, where reading stops.
    EXPECT_EQ(tab.ControlStringEdit(), ObjectString(0, 34).left(102));
}

TEST(DigitalObjectTab, PressOnTheFrameStartsANewSelection)
{
    DigitalObjectTab tab(ColourObjects());
    Drag(tab, 10, 10, 30, 40);
    tab.MousePress(10, 20); // on the left edge, not strictly inside
    EXPECT_FALSE(tab.MoveZoneSelected());
    // The press on the frame is the anchor of the new drag, so the new region spans (10, 20) to
    // (5, 25).
    tab.MouseMove(5, 25, true);
    EXPECT_EQ(tab.MyRect(), (ZoneRect { 5, 20, 10, 25 }));
}

TEST(DigitalObjectTab, EdgeButtonsStopAtTheirLimits)
{
    struct Case {
        ZoneEdge edge;
        int presses;
        int expected;
    };
    // From the empty region each Up press raises the edge by one. It stops at 121 for Left and
    // Right and at 137 for Top and Bottom, so the extra presses have no effect.
    const Case cases[] = {
        { ZoneEdge::Left, 122, 121 },
        { ZoneEdge::Right, 122, 121 },
        { ZoneEdge::Top, 140, 137 },
        { ZoneEdge::Bottom, 140, 137 },
    };
    for (const Case& c : cases) {
        DigitalObjectTab tab(ColourObjects());
        for (int i = 0; i < c.presses; ++i)
            tab.EdgeUp(c.edge);
        const ZoneRect r = tab.MyRect();
        const int value = c.edge == ZoneEdge::Left ? r.Left
            : c.edge == ZoneEdge::Top              ? r.Top
            : c.edge == ZoneEdge::Right            ? r.Right
                                                   : r.Bottom;
        EXPECT_EQ(value, c.expected);
        // Any edge press also marks the zone as selected and ready to move.
        tab.EdgeDown(c.edge);
        tab.EdgeDown(c.edge);
        EXPECT_TRUE(tab.ZoneSelected());
        EXPECT_TRUE(tab.MoveZoneSelected());
    }
    DigitalObjectTab tab(ColourObjects());
    // Down at zero leaves both the edge and its field at zero.
    tab.EdgeDown(ZoneEdge::Top);
    EXPECT_EQ(tab.MyRect().Top, 0);
    EXPECT_EQ(tab.YoEdit(), 0);
}

TEST(DigitalObjectTab, EdgeButtonDoesNotPullADraggedEdgeBackToItsLimit)
{
    DigitalObjectTab tab(ColourObjects());
    Drag(tab, 100, 100, 200, 200);
    // A dragged Right of 128 is above the button limit of 121. Up leaves it there instead of
    // clamping it, and Down still takes one off.
    tab.EdgeUp(ZoneEdge::Right);
    EXPECT_EQ(tab.MyRect().Right, 128);
    tab.EdgeDown(ZoneEdge::Right);
    EXPECT_EQ(tab.MyRect().Right, 127);
}

TEST(DigitalObjectTab, EdgeButtonsComputeTheString)
{
    DigitalObjectTab tab(ColourObjects());
    // Right at 1 with Bottom at 0 gives a region with no rows and hence no text. Raising Bottom
    // then adds one pixel of object 0.
    tab.EdgeUp(ZoneEdge::Right);
    EXPECT_TRUE(tab.ControlStringEdit().isEmpty()); // no rows yet
    tab.EdgeUp(ZoneEdge::Bottom);
    EXPECT_EQ(tab.ControlStringEdit(), ObjectString(0, 1));
    EXPECT_EQ(tab.XrEdit(), 1);
    EXPECT_EQ(tab.YrEdit(), 1);
}

TEST(DigitalObjectTab, StartAndOffsetStayWithinZeroToTen)
{
    DigitalObjectTab tab(ColourObjects());
    for (int i = 0; i < 11; ++i) {
        tab.StartUp();
        tab.OffsetUp();
    }
    EXPECT_EQ(tab.StringStart(), 10);
    EXPECT_EQ(tab.StringOffset(), 10);
    for (int i = 0; i < 12; ++i) {
        tab.StartDown();
        tab.OffsetDown();
    }
    EXPECT_EQ(tab.StringStart(), 0);
    EXPECT_EQ(tab.StringOffset(), 0);
}

TEST(DigitalObjectTab, StartTakesEffectOnlyAtTheNextComputation)
{
    DigitalObjectTab tab(ColourObjects());
    // Column 0 has 40 rows, more than 34 pixels, so the text stops at 102, and Start 0 keeps it
    // whole.
    Drag(tab, 0, 0, 40, 40);
    const QString before = tab.ControlStringEdit();
    ASSERT_EQ(before.size(), 102);
    tab.StartUp();
    tab.StartUp();
    EXPECT_EQ(tab.ControlStringEdit(), before);
    tab.EdgeUp(ZoneEdge::Left); // same pixels: the first column still has 40 rows
    // Now S = 2, which drops the first and the last character: mid(1, 100).
    EXPECT_EQ(tab.ControlStringEdit(), before.mid(1, 100));
}

TEST(DigitalObjectTab, ChoosingAnObjectKeepsTheRegionUntilTheNextComputation)
{
    DigitalObjectTab tab(ColourObjects());
    Drag(tab, 10, 10, 11, 12);
    ASSERT_EQ(tab.ControlStringEdit(), ObjectString(0, 2));
    // Choosing object 2 hides the frame but neither recomputes the string nor clears the region.
    tab.ChooseObject(2);
    EXPECT_EQ(tab.MyRect(), (ZoneRect { 10, 10, 11, 12 }));
    EXPECT_EQ(tab.ControlStringEdit(), ObjectString(0, 2));
    EXPECT_FALSE(tab.FrameShown());
    // Bottom 13 gives three rows of column 10, now read from object 2.
    tab.EdgeUp(ZoneEdge::Bottom);
    EXPECT_EQ(tab.ControlStringEdit(), ObjectString(2, 3));
}

TEST(DigitalObjectTab, PrepareShowsTheChosenObjectAndKeepsTheRest)
{
    DigitalObjectTab tab(ColourObjects());
    Drag(tab, 10, 10, 11, 12);
    tab.StartUp();
    tab.ChooseObject(3);
    // Prepare shows object 3 as the image, 53 63 73 in every pixel. It neither recomputes the
    // string nor resets Start.
    tab.Prepare();
    EXPECT_EQ(tab.SelectedObject(), 3);
    EXPECT_EQ(tab.MyBMP().pixelColor(0, 0), QColor(53, 63, 73));
    EXPECT_EQ(tab.MyRect(), (ZoneRect { 10, 10, 11, 12 }));
    EXPECT_EQ(tab.StringStart(), 1);
    EXPECT_EQ(tab.ControlStringEdit(), ObjectString(0, 2));
}

TEST(DigitalObjectTab, ClearResetsRegionStartOffsetAndString)
{
    DigitalObjectTab tab(ColourObjects());
    Drag(tab, 5, 5, 50, 50);
    tab.StartUp();
    tab.OffsetUp();
    tab.ChooseObject(1);
    // Clear resets the region, its four fields, Start, Offset and the string, but the chosen
    // object stays.
    tab.Clear();
    EXPECT_EQ(tab.MyRect(), ZoneRect {});
    EXPECT_EQ(tab.XoEdit() + tab.YoEdit() + tab.XrEdit() + tab.YrEdit(), 0);
    EXPECT_EQ(tab.StringStart(), 0);
    EXPECT_EQ(tab.StringOffset(), 0);
    EXPECT_TRUE(tab.ControlStringEdit().isEmpty());
    EXPECT_EQ(tab.SelectedObject(), 1);
}
