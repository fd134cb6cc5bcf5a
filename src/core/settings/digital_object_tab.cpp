/*
 * Keeps the state behind the digital object tab: which of the four images is chosen, a working
 * copy of it, and a zone the user draws with the mouse, drags, or nudges edge by edge. Mouse
 * events come as a press, then moves, then a release. The press records the anchor, the moves draw
 * or drag the zone, and the release or a nudge calls Refresh. Refresh copies the zone into the
 * four field values and recomputes the control string from the working image.
 */
#include "digital_object_tab.h"

#include <algorithm>

namespace vantry::core {

DigitalObjectTab::DigitalObjectTab(std::array<QImage, kObjectCount> objects)
    : objects_(std::move(objects))
{
    // The working image starts as object 0, which matches the initial selectedObject_.
    myBmp_ = objects_[0].copy();
}

void DigitalObjectTab::Prepare()
{
    // The image always matches the list entry, so the string is computed from the
    // object the user sees chosen.
    myBmp_ = objects_[static_cast<std::size_t>(selectedObject_)].copy();
    frameShown_ = false;
}

void DigitalObjectTab::ChooseObject(int index)
{
    // An out-of-range index is ignored, and the current selection stays.
    if (index < 0 || index >= kObjectCount)
        return;
    selectedObject_ = index;
    myBmp_ = objects_[static_cast<std::size_t>(index)].copy();
    frameShown_ = false;
}

bool DigitalObjectTab::StrictlyInside(int x, int y) const
{
    // The comparisons are strict, so a press exactly on the frame starts a new zone rather than a
    // drag.
    return myRect_.Left < x && x < myRect_.Right && myRect_.Top < y && y < myRect_.Bottom;
}

void DigitalObjectTab::MousePress(int x, int y)
{
    xi_ = x;
    yi_ = y;
    // A press inside an existing zone starts a drag. A press anywhere else hides the frame, so the
    // next moves draw from this point.
    if (zoneSelected_ && StrictlyInside(x, y)) {
        moveZoneSelected_ = true;
    } else {
        frameShown_ = false;
        moveZoneSelected_ = false;
    }
    xo_ = x;
    yo_ = y;
}

void DigitalObjectTab::MouseMove(int x, int y, bool leftButtonHeld)
{
    cursor_ = zoneSelected_ && StrictlyInside(x, y) ? ZoneCursor::Move : ZoneCursor::Cross;
    if (leftButtonHeld) {
        frameShown_ = false;
        if (moveZoneSelected_) {
            const int dx = x - xPred_;
            // Each axis moves only if the whole zone stays inside the image. With width 200, Right
            // 195 and dx 10, the zone stays put horizontally but can still move vertically.
            if (myRect_.Left + dx >= 0 && myRect_.Right + dx <= myBmp_.width()) {
                myRect_.Left += dx;
                myRect_.Right += dx;
            }
            const int dy = y - yPred_;
            if (myRect_.Top + dy >= 0 && myRect_.Bottom + dy <= myBmp_.height()) {
                myRect_.Top += dy;
                myRect_.Bottom += dy;
            }
            frameShown_ = true;
        } else if (x != xi_ && y != yi_) {
            myRect_.Left = std::max(std::min(xi_, x), 0);
            myRect_.Top = std::max(std::min(yi_, y), 0);
            myRect_.Right = std::min(std::max(xi_, x), myBmp_.width());
            myRect_.Bottom = std::min(std::max(yi_, y), myBmp_.height());
            zoneSelected_ = true;
            frameShown_ = true;
        }
    }
    // Until a zone exists, the right and bottom fields follow the pointer.
    if (!zoneSelected_) {
        xr_ = x;
        yr_ = y;
    }
    xPred_ = x;
    yPred_ = y;
}

void DigitalObjectTab::MouseRelease(int x, int y)
{
    // A release at the press point counts as a click and drops the zone; Refresh then runs as
    // usual.
    if (x == xi_ && y == yi_) {
        frameShown_ = false;
        cursor_ = ZoneCursor::Cross;
        zoneSelected_ = false;
        moveZoneSelected_ = false;
    }
    Refresh();
}

void DigitalObjectTab::NudgeEdge(ZoneEdge edge, int step)
{
    const bool horizontal = edge == ZoneEdge::Left || edge == ZoneEdge::Right;
    const int limit = horizontal ? kMaxHorizontalEdge : kMaxVerticalEdge;
    int& value = edge == ZoneEdge::Left ? myRect_.Left
        : edge == ZoneEdge::Top         ? myRect_.Top
        : edge == ZoneEdge::Right       ? myRect_.Right
                                        : myRect_.Bottom;
    // A drag may have put the edge beyond the button limit; Up never
    // brings it down to the limit.
    value = std::clamp(value + step, 0, std::max(value, limit));
    frameShown_ = false;
    cursor_ = ZoneCursor::Cross;
    zoneSelected_ = true;
    moveZoneSelected_ = true;
    Refresh();
}

void DigitalObjectTab::StartDown()
{
    // Start and Offset stay within 0..kMaxSkip and change no string here; the new value takes
    // effect at the next Refresh.
    stringStart_ = std::max(stringStart_ - 1, 0);
}
void DigitalObjectTab::StartUp()
{
    stringStart_ = std::min(stringStart_ + 1, kMaxSkip);
}
void DigitalObjectTab::OffsetDown()
{
    stringOffset_ = std::max(stringOffset_ - 1, 0);
}
void DigitalObjectTab::OffsetUp()
{
    stringOffset_ = std::min(stringOffset_ + 1, kMaxSkip);
}

void DigitalObjectTab::Refresh()
{
    // The fields snap from the pointer back to the zone edges.
    frameShown_ = zoneSelected_;
    xo_ = myRect_.Left;
    yo_ = myRect_.Top;
    xr_ = myRect_.Right;
    yr_ = myRect_.Bottom;
    controlString_ = ComputeControlString(myBmp_, myRect_, stringStart_, stringOffset_);
}

void DigitalObjectTab::Clear()
{
    controlString_.clear();
    frameShown_ = false;
    // The string stays empty until the next release or nudge recomputes it from the reset zone.
    myRect_ = {};
    xo_ = yo_ = xr_ = yr_ = 0;
    stringStart_ = 0;
    stringOffset_ = 0;
}

} // namespace vantry::core
