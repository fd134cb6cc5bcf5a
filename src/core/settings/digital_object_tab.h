#pragma once

#include "control_string.h"

#include <QImage>
#include <QString>

#include <array>

namespace vantry::core {

enum class ZoneCursor { Cross, Move };
enum class ZoneEdge { Left, Top, Right, Bottom };

// The "Digital object" tab without its widgets: the chosen object image, the
// region the user draws, moves or nudges over it, Start and Offset, and the
// control string computed from them. The window feeds it mouse and button events
// and shows what it holds.
class DigitalObjectTab {
public:
    static constexpr int kObjectCount = 4;
    // Highest values of the edge buttons and of Start and Offset.
    static constexpr int kMaxHorizontalEdge = 121;
    static constexpr int kMaxVerticalEdge = 137;
    static constexpr int kMaxSkip = 10;

    explicit DigitalObjectTab(std::array<QImage, kObjectCount> objects);

    // Each showing of the window: a fresh working image of the chosen object.
    void Prepare();
    // Entry 0 to 3 of the object list; the region and the string wait for the
    // next computation.
    void ChooseObject(int index);
    int SelectedObject() const { return selectedObject_; }
    const QImage& ObjectImage(int index) const { return objects_.at(static_cast<std::size_t>(index)); }
    const QImage& MyBMP() const { return myBmp_; }

    void MousePress(int x, int y);
    void MouseMove(int x, int y, bool leftButtonHeld);
    void MouseRelease(int x, int y);
    void EdgeDown(ZoneEdge edge) { NudgeEdge(edge, -1); }
    void EdgeUp(ZoneEdge edge) { NudgeEdge(edge, +1); }
    void StartDown();
    void StartUp();
    void OffsetDown();
    void OffsetUp();
    // Empties the control string and resets the region, Start and Offset.
    void Clear();

    const ZoneRect& MyRect() const { return myRect_; }
    bool ZoneSelected() const { return zoneSelected_; }
    bool MoveZoneSelected() const { return moveZoneSelected_; }
    // Whether the region's frame is drawn over the working image.
    bool FrameShown() const { return frameShown_; }
    ZoneCursor Cursor() const { return cursor_; }
    // What the four region fields show; they follow the pointer at times.
    int XoEdit() const { return xo_; }
    int YoEdit() const { return yo_; }
    int XrEdit() const { return xr_; }
    int YrEdit() const { return yr_; }
    int StringStart() const { return stringStart_; }
    int StringOffset() const { return stringOffset_; }

    // A secret: shown masked unless the preview is ticked, never logged or stored.
    const QString& ControlStringEdit() const { return controlString_; }
    bool PreviewControlString() const { return preview_; }
    void SetPreviewControlString(bool preview) { preview_ = preview; }

private:
    bool StrictlyInside(int x, int y) const;
    void NudgeEdge(ZoneEdge edge, int step);
    void Refresh();

    std::array<QImage, kObjectCount> objects_;
    int selectedObject_ = 0;
    QImage myBmp_;
    ZoneRect myRect_;
    bool zoneSelected_ = false;
    bool moveZoneSelected_ = false;
    bool frameShown_ = false;
    ZoneCursor cursor_ = ZoneCursor::Cross;
    int xi_ = 0;
    int yi_ = 0;
    int xPred_ = 0;
    int yPred_ = 0;
    int xo_ = 0;
    int yo_ = 0;
    int xr_ = 0;
    int yr_ = 0;
    int stringStart_ = 0;
    int stringOffset_ = 0;
    QString controlString_;
    bool preview_ = false;
};

} // namespace vantry::core
