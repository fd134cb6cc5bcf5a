#pragma once

#include "report_content.h"

#include <QFont>
#include <QHash>
#include <QRawFont>
#include <QRectF>
#include <QSizeF>
#include <QStringList>

#include <array>
#include <memory>
#include <optional>
#include <vector>

class QPainter;

namespace vantry::core {

// Widths of text in one font, summed from the advances of its characters. Kerning
// is switched off in the report's fonts, so the sum is what the painter draws, and
// a report of many thousand records is measured in a fraction of a second.
class TextMeasure {
public:
    explicit TextMeasure(const QFont& font);
    const QFont& Font() const { return font_; }
    double Width(QStringView text) const;
    double LineSpacing() const { return lineSpacing_; }
    double Ascent() const { return ascent_; }
    // The text broken into lines no wider than width: at line feeds, after spaces
    // and separators when possible, anywhere otherwise.
    QStringList Wrap(const QString& text, double width) const;
    // Draws one line with its baseline starting at origin. Latin text goes as glyphs
    // placed at the measured advances, which spares the shaping of every string on
    // pages of thousands of records; other text is drawn with the font as it is.
    void Draw(QPainter& painter, const QPointF& origin, const QString& text) const;

private:
    double Advance(char16_t c) const;

    QFont font_;
    QRawFont raw_;
    std::array<quint32, 0x250> glyphs_ {};
    double lineSpacing_ = 0;
    double ascent_ = 0;
    std::array<double, 0x250> latin_ {};
    mutable QHash<char16_t, double> others_;
};

// A report laid out on A4 pages, portrait, 10 mm margins. Lengths are in twips
// (1/1440 inch), so fonts are large enough in layout units for their advances to
// be exact; a painter is scaled to its device before PaintPage.
//
// Pages are found block by block (LayoutMore), so a window can lay out a long
// report between other work; a page is painted only when asked for. Fonts need a
// QGuiApplication (the offscreen platform will do).
class ReportLayout {
public:
    static constexpr double kPageWidth = 11906; // 210 mm
    static constexpr double kPageHeight = 16838; // 297 mm
    static constexpr double kMargin = 567; // 10 mm

    // One line of a laid-out block: a Fields or Heading row of the content as a
    // whole, or one wrapped line of a Text row.
    struct Line {
        int Row = 0; // the content row
        ReportRow::Kind Kind = ReportRow::Kind::Fields;
        double Height = 0;
        std::vector<QStringList> Values; // Fields: the wrapped value of each field
        QString Text; // Heading: its text; Text: this line
    };
    // Where a page begins: a block and a line of it.
    struct PageStart {
        int Block = 0;
        int Line = 0;
    };
    // Part of a block on one page.
    struct PageBlock {
        int Block = 0;
        std::vector<Line> Lines;
        bool Ends = true; // the block's last line is on this page
    };
    // A found text: the row (and field) that holds it and where it is drawn.
    struct Hit {
        int Block = 0;
        int Row = 0;
        int Field = -1; // Fields rows: the field; -1 otherwise
        int Page = 0;
        QRectF Rect; // in layout units on the page
    };

    ReportLayout();
    ~ReportLayout();
    ReportLayout(ReportLayout&&) noexcept = default;
    ReportLayout& operator=(ReportLayout&&) noexcept = default;

    // Starts a new layout of the content; no page is known yet.
    void Prepare(ReportContent content);
    // Lays out up to that many more blocks; true once every page is known.
    bool LayoutMore(int blocks);
    void LayoutAll();
    bool Finished() const { return next_ >= content_.Blocks.size(); }
    int PageCount() const { return static_cast<int>(pages_.size()); }
    const ReportContent& Content() const { return content_; }

    // Draws a page; the painter's units are twips with the page's top left at 0, 0.
    // The page count printed in the footer is the one known at that moment.
    void PaintPage(QPainter& painter, int page) const;
    // The blocks and lines a page holds, in order.
    std::vector<PageBlock> PageBlocks(int page) const;
    // The text "Page: n of total" of a page's footer.
    QString PageFooterText(int page) const;

    // The next occurrence of the text, without regard to case, after the given one
    // (from the start without one), among labels, values, headings and texts.
    std::optional<Hit> FindNext(const QString& text, const std::optional<Hit>& after) const;

    // Geometry shared with the exports.
    double ContentWidth() const { return kPageWidth - 2 * kMargin; }
    double TitleHeight() const;
    double FooterHeight() const;
    double LabelColumn() const { return kLabelColumn; }
    double BlockGap() const { return kBlockGap; }
    const TextMeasure& ValueFont() const { return *value_; }
    const TextMeasure& LabelFont() const { return *label_; }
    const TextMeasure& HeadingFont() const { return *heading_; }
    const TextMeasure& TitleFont() const { return *title_; }
    const TextMeasure& ProductFont() const { return *product_; }
    const TextMeasure& SmallFont() const { return *small_; }
    // The label width of each field of a row with that many fields.
    double FieldLabelWidth(const QString& label, int fields) const;

private:
    static constexpr double kLabelColumn = 1900;
    static constexpr double kBlockGap = 200;
    static constexpr double kCellPadding = 40;

    std::vector<Line> Compose(const ReportBlock& block) const;
    double BlockTop(int page) const;
    double ContentBottom() const;
    void PaintTitle(QPainter& painter) const;
    void PaintFooter(QPainter& painter, int page) const;
    void PaintLine(QPainter& painter, const Line& line, const ReportBlock& block, double y, bool first) const;

    ReportContent content_;
    std::size_t next_ = 0; // the next block to lay out
    double y_ = 0; // where it would go on the last page
    std::vector<PageStart> pages_;
    std::unique_ptr<TextMeasure> value_;
    std::unique_ptr<TextMeasure> label_;
    std::unique_ptr<TextMeasure> heading_;
    std::unique_ptr<TextMeasure> title_;
    std::unique_ptr<TextMeasure> product_;
    std::unique_ptr<TextMeasure> small_;
};

} // namespace vantry::core
