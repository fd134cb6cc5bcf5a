/*
 * Shows a report's pages in a scrolling column beside a list of page thumbnails, both drawn from
 * one core::ReportLayout that the caller owns and may still be filling. ReportPageView sizes an
 * inner Canvas to hold every page with kGap pixels around each, and the canvas paints only the
 * pages that meet the damaged rectangle. ReportThumbnailModel renders a page into a cached pixmap
 * the first time a view asks for it. ReportPreview passes SetLayout and PagesChanged to both
 * halves, and a click on a thumbnail scrolls the pages to it.
 */
#include "report_preview.h"

#include <QBoxLayout>
#include <QListView>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace vantry::gui {

namespace {

// Pixels between pages and around the column; PageTop, Resize, the canvas and CurrentPage stay in
// step only while they all use it.
constexpr int kGap = 14;

} // namespace

class ReportPageView::Canvas : public QWidget {
public:
    explicit Canvas(ReportPageView& view)
        : QWidget(&view)
        , view_(view)
    {
        // paintEvent fills the whole damaged rectangle itself, so Qt need not clear it first.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        painter.fillRect(event->rect(), QColor(0x50, 0x56, 0x5c));
        const core::ReportLayout* layout = view_.layout_;
        if (layout == nullptr || layout->PageCount() == 0)
            return;
        const QSizeF page = view_.PageSize();
        const double step = page.height() + kGap;
        // Only pages meeting the damaged band are painted. With a step of 1014 pixels, a band from
        // y 1500 to 2300 gives first = (1500 - 14) / 1014 = 1 and last = 2300 / 1014 = 2.
        const int first = std::max(0, static_cast<int>((event->rect().top() - kGap) / step));
        const int last = std::min(layout->PageCount() - 1, static_cast<int>(event->rect().bottom() / step));
        // Pixels per layout unit; with the painter scaled by it, PaintPage, the mark rectangle and
        // the mark's pen width all work in layout units.
        const double scale = page.width() / core::ReportLayout::kPageWidth;
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        for (int i = first; i <= last; ++i) {
            const QPointF origin(kGap, view_.PageTop(i));
            // A shadow 3 pixels down and right, drawn first so the page covers all but its edge.
            painter.fillRect(QRectF(origin + QPointF(3, 3), page), QColor(0x2a, 0x2e, 0x32));
            painter.save();
            painter.translate(origin);
            painter.scale(scale, scale);
            layout->PaintPage(painter, i);
            if (view_.mark_ && view_.mark_->Page == i) {
                painter.setPen(QPen(QColor(0xd0, 0x80, 0x00), 20));
                painter.setBrush(QColor(0xff, 0xd8, 0x40, 0x70));
                painter.drawRect(view_.mark_->Rect);
            }
            painter.restore();
        }
    }

private:
    ReportPageView& view_;
};

ReportPageView::ReportPageView(QWidget* parent)
    : QScrollArea(parent)
{
    setObjectName(QStringLiteral("ReportPageView"));
    canvas_ = new Canvas(*this);
    setWidget(canvas_);
    // The canvas keeps the size Resize gives it, and the scroll bars follow that size.
    setWidgetResizable(false);
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    verticalScrollBar()->setSingleStep(40);
    // Emits CurrentPageChanged only when scrolling crosses into another page, as tracked in
    // lastPage_.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        const int page = CurrentPage();
        if (page != lastPage_) {
            lastPage_ = page;
            emit CurrentPageChanged(page);
        }
    });
    Resize();
}

void ReportPageView::SetLayout(const core::ReportLayout* layout)
{
    layout_ = layout;
    mark_.reset();
    // Reset to -1 so the next scroll reports its page even if the number is unchanged.
    lastPage_ = -1;
    Resize();
    verticalScrollBar()->setValue(0);
}

void ReportPageView::PagesChanged()
{
    Resize();
    canvas_->update();
}

QSizeF ReportPageView::PageSize() const
{
    // Layout units are taken as 1440 per inch and scaled by the screen's dots per inch and the
    // zoom. At 96 dpi and zoom 1, a page 12000 units wide is 12000 × 96 / 1440 = 800 pixels.
    const double dotsPerTwip = logicalDpiX() / 1440.0 * zoom_;
    return { core::ReportLayout::kPageWidth * dotsPerTwip, core::ReportLayout::kPageHeight * dotsPerTwip };
}

double ReportPageView::PageTop(int page) const
{
    // One gap above the first page, then one page height and one gap per earlier page;
    // PageTop(pages) is where a page after the last would begin.
    return kGap + page * (PageSize().height() + kGap);
}

void ReportPageView::Resize()
{
    const int pages = layout_ ? layout_->PageCount() : 0;
    const QSizeF page = PageSize();
    // ceil keeps a fractional page size from cutting off the last pixel row; with no pages the
    // height is two gaps.
    canvas_->resize(static_cast<int>(std::ceil(page.width())) + 2 * kGap,
        static_cast<int>(std::ceil(PageTop(pages))) + kGap);
}

void ReportPageView::SetZoom(double zoom)
{
    // zoom_ is the divisor, so SetZoom must never be given zero.
    const double ratio = zoom / zoom_;
    const int value = verticalScrollBar()->value();
    zoom_ = zoom;
    // Resize comes before setValue so the scroll range already fits the new canvas. Going from
    // zoom 1 to 2 at value 3000 asks for 6000.
    Resize();
    // The same part of the report stays in sight.
    verticalScrollBar()->setValue(static_cast<int>(value * ratio));
    canvas_->update();
}

int ReportPageView::CurrentPage() const
{
    if (layout_ == nullptr || layout_->PageCount() == 0)
        return 0;
    // The page under a point one third of the way down the viewport is current. With a step of
    // 1014, value 2000 and a 600-pixel viewport give y = 2200, page 2.
    const double y = verticalScrollBar()->value() + viewport()->height() / 3.0;
    const int page = static_cast<int>(y / (PageSize().height() + kGap));
    // Clamped, since y can fall in the gap after the last page.
    return std::clamp(page, 0, layout_->PageCount() - 1);
}

void ReportPageView::GoToPage(int page)
{
    // Half a gap above the page stays in sight.
    verticalScrollBar()->setValue(static_cast<int>(PageTop(page)) - kGap / 2);
}

void ReportPageView::SetMark(const std::optional<core::ReportLayout::Hit>& hit)
{
    mark_ = hit;
    if (hit) {
        const double scale = PageSize().width() / core::ReportLayout::kPageWidth;
        const double y = PageTop(hit->Page) + hit->Rect.top() * scale;
        // The mark's rectangle is in layout units; scale turns its top and centre into canvas
        // pixels before scrolling to them with margins.
        ensureVisible(kGap + static_cast<int>(hit->Rect.center().x() * scale), static_cast<int>(y), 50,
            viewport()->height() / 3);
    }
    canvas_->update();
}

ReportThumbnailModel::ReportThumbnailModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

QSize ReportThumbnailModel::ThumbnailSize()
{
    return { 96, 136 };
}

void ReportThumbnailModel::SetLayout(const core::ReportLayout* layout)
{
    beginResetModel();
    layout_ = layout;
    rows_ = layout_ ? layout_->PageCount() : 0;
    pictures_.clear();
    endResetModel();
}

// Rows are only appended, for pages the layout added since the last call.
void ReportThumbnailModel::PagesChanged(bool finished)
{
    const int pages = layout_ ? layout_->PageCount() : 0;
    if (pages > rows_) {
        beginInsertRows({}, rows_, pages - 1);
        rows_ = pages;
        endInsertRows();
    }
    if (finished && rows_ > 0) {
        // Every footer now shows the final page count.
        pictures_.clear();
        // Views ask data again and it repaints from the emptied cache.
        emit dataChanged(index(0), index(rows_ - 1), { Qt::DecorationRole });
    }
}

int ReportThumbnailModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : rows_;
}

QVariant ReportThumbnailModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || layout_ == nullptr)
        return {};
    if (role == Qt::DisplayRole)
        return QString::number(index.row() + 1);
    if (role != Qt::DecorationRole)
        return {};
    if (QPixmap* cached = pictures_.object(index.row()))
        return *cached;
    const QSize size = ThumbnailSize();
    // A white page with the report painted over it, scaled separately in x and y so it fills the
    // 96 by 136 picture.
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(
        size.width() / core::ReportLayout::kPageWidth, size.height() / core::ReportLayout::kPageHeight);
    layout_->PaintPage(painter, index.row());
    painter.end();
    auto* picture = new QPixmap(QPixmap::fromImage(image));
    // Copied before insert, because QCache may delete an object at once when it does not fit; each
    // entry costs 1 of 400.
    const QPixmap result = *picture;
    pictures_.insert(index.row(), picture);
    return result;
}

ReportPreview::ReportPreview(QWidget* parent)
    : QWidget(parent)
{
    Thumbnails = new QListView(this);
    Thumbnails->setObjectName(QStringLiteral("Thumbnails"));
    thumbnails_ = new ReportThumbnailModel(this);
    Thumbnails->setModel(thumbnails_);
    Thumbnails->setUniformItemSizes(true);
    Thumbnails->setIconSize(ReportThumbnailModel::ThumbnailSize());
    Thumbnails->setViewMode(QListView::ListMode);
    Thumbnails->setFlow(QListView::TopToBottom);
    Thumbnails->setSpacing(4);
    Thumbnails->setFixedWidth(150);
    Thumbnails->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Pages = new ReportPageView(this);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(Thumbnails);
    layout->addWidget(Pages, 1);
    // A click scrolls the pages; scrolling does not move the thumbnail selection.
    connect(Thumbnails, &QListView::clicked, this,
        [this](const QModelIndex& index) { Pages->GoToPage(index.row()); });
}

void ReportPreview::SetLayout(const core::ReportLayout* layout)
{
    Pages->SetLayout(layout);
    thumbnails_->SetLayout(layout);
}

void ReportPreview::PagesChanged(bool finished)
{
    Pages->PagesChanged();
    thumbnails_->PagesChanged(finished);
}

void ReportPreview::SetThumbnailsVisible(bool visible)
{
    Thumbnails->setVisible(visible);
}

bool ReportPreview::ThumbnailsVisible() const
{
    // isHidden gives the last explicit setting even while the preview itself is not shown.
    return !Thumbnails->isHidden();
}

} // namespace vantry::gui
