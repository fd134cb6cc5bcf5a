#pragma once

#include "core/report/report_layout.h"

#include <QAbstractListModel>
#include <QCache>
#include <QPixmap>
#include <QScrollArea>
#include <QWidget>

#include <optional>

class QListView;

namespace vantry::gui {

// The pages of a report one below the other at a zoom. Only the pages in sight are
// painted, so a report of thousands of pages shows at once and grows while its
// layout goes on.
class ReportPageView : public QScrollArea {
    Q_OBJECT
public:
    explicit ReportPageView(QWidget* parent = nullptr);

    void SetLayout(const core::ReportLayout* layout);
    // The layout found more pages, or finished: sizes and footers change.
    void PagesChanged();
    void SetZoom(double zoom);
    double Zoom() const { return zoom_; }
    // The page in the upper part of the view.
    int CurrentPage() const;
    void GoToPage(int page);
    // Marks a found text and brings it into sight; nothing clears the marks.
    void SetMark(const std::optional<core::ReportLayout::Hit>& hit);
    const std::optional<core::ReportLayout::Hit>& Mark() const { return mark_; }

    // Size of a page on the screen at the current zoom, and where a page begins.
    QSizeF PageSize() const;
    double PageTop(int page) const;

signals:
    void CurrentPageChanged(int page);

private:
    class Canvas;
    void Resize();

    const core::ReportLayout* layout_ = nullptr;
    Canvas* canvas_ = nullptr;
    double zoom_ = 1.0;
    std::optional<core::ReportLayout::Hit> mark_;
    int lastPage_ = -1;
};

// Small pictures of the pages, painted when they come into sight.
class ReportThumbnailModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit ReportThumbnailModel(QObject* parent = nullptr);
    void SetLayout(const core::ReportLayout* layout);
    void PagesChanged(bool finished);
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    static QSize ThumbnailSize();

private:
    const core::ReportLayout* layout_ = nullptr;
    int rows_ = 0;
    mutable QCache<int, QPixmap> pictures_ { 400 };
};

// A report's preview: the thumbnails beside the pages.
class ReportPreview : public QWidget {
    Q_OBJECT
public:
    explicit ReportPreview(QWidget* parent = nullptr);
    void SetLayout(const core::ReportLayout* layout);
    void PagesChanged(bool finished);
    void SetThumbnailsVisible(bool visible);
    bool ThumbnailsVisible() const;

    ReportPageView* Pages = nullptr;
    QListView* Thumbnails = nullptr;

private:
    ReportThumbnailModel* thumbnails_ = nullptr;
};

} // namespace vantry::gui
