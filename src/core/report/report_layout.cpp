/*
 * Lays out a ReportContent on pages measured in twips and paints them. TextMeasure caches each
 * font's character advances and glyph indexes, so a line's width is a sum of fixed advances and
 * each glyph is drawn exactly where it was measured. ReportLayout stores only where each page
 * starts (block and line) and the running height y_. LayoutMore advances next_ block by block,
 * while PageBlocks, PaintPage and FindNext rerun Compose to rebuild lines from those starts.
 * Prepare must come before LayoutMore, and pages reflect only the blocks laid out so far.
 */
#include "report_layout.h"

#include "product_mark.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>

#include <algorithm>

namespace vantry::core {

namespace {

constexpr double kTitleHeight = 1250;
constexpr double kFooterHeight = 420;
const QColor kInk(0x1a, 0x1a, 0x1a);
const QColor kLabelInk(0x4a, 0x55, 0x60);
const QColor kAccent(0x16, 0x32, 0x4f);
const QColor kFirstRowFill(0xe6, 0xed, 0xf3);
const QColor kHeadingFill(0xd5, 0xdb, 0xe1);
const QColor kRule(0x8a, 0x96, 0xa3);

// Sizes are in device units, which the PDF export sets to twips; 160 is then 8 points, the size
// the RTF export gives the same text.
QFont ReportFont(int twips, bool bold = false)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(twips);
    font.setBold(bold);
    // Without kerning, a character's advance does not depend on its neighbour, so Width can sum
    // single advances.
    font.setKerning(false);
    // A letter spacing, however small, keeps the shaper from joining letters into
    // ligatures: "fi" stays two letters for whoever searches or copies the text, and
    // every character keeps the advance it is measured with.
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.05);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// The characters after which Wrap may end a line; file paths then break after a slash, dot or
// underscore.
bool IsBreakAfter(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char('-')
        || c == QLatin1Char('_') || c == QLatin1Char('.') || c == QLatin1Char(',');
}

} // namespace

// Caches line spacing, ascent and the advances of the first latin_.size() code points, and maps
// those code points to glyph indexes in the raw font. If the mapping fails, every glyph stays 0,
// which sends Draw to plain drawText.
TextMeasure::TextMeasure(const QFont& font)
    : font_(font)
{
    const QFontMetricsF metrics(font_);
    lineSpacing_ = metrics.lineSpacing();
    ascent_ = metrics.ascent();
    QString chars;
    for (std::size_t c = 0; c < latin_.size(); ++c) {
        latin_[c] = metrics.horizontalAdvance(QChar(static_cast<char16_t>(c)));
        chars += QChar(static_cast<char16_t>(c));
    }
    raw_ = QRawFont::fromFont(font_);
    int count = static_cast<int>(glyphs_.size());
    if (!raw_.isValid() || !raw_.glyphIndexesForChars(chars.constData(), count, glyphs_.data(), &count))
        glyphs_.fill(0);
}

// Places each glyph at the sum of the cached advances before it, so drawn text matches Width
// exactly. A character outside the cached range, or one without a glyph, makes the whole string
// fall back to drawText with the font.
void TextMeasure::Draw(QPainter& painter, const QPointF& origin, const QString& text) const
{
    if (text.isEmpty())
        return;
    QList<quint32> indexes;
    QList<QPointF> positions;
    indexes.reserve(text.size());
    positions.reserve(text.size());
    double x = 0;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= glyphs_.size() || glyphs_[u] == 0) {
            painter.setFont(font_);
            painter.drawText(origin, text);
            return;
        }
        indexes << glyphs_[u];
        positions << QPointF(x, 0);
        x += latin_[u];
    }
    QGlyphRun run;
    run.setRawFont(raw_);
    run.setGlyphIndexes(indexes);
    run.setPositions(positions);
    painter.drawGlyphRun(origin, run);
}

// Advances beyond the cached range are measured once and kept in others_ for later calls.
double TextMeasure::Advance(char16_t c) const
{
    if (c < latin_.size())
        return latin_[c];
    auto found = others_.constFind(c);
    if (found != others_.constEnd())
        return *found;
    const double advance = QFontMetricsF(font_).horizontalAdvance(QChar(c));
    others_.insert(c, advance);
    return advance;
}

double TextMeasure::Width(QStringView text) const
{
    double width = 0;
    for (QChar c : text)
        width += Advance(c.unicode());
    return width;
}

// Drops carriage returns, splits at newlines, and breaks each paragraph that is too wide greedily:
// characters are added until the width is passed, then the line ends after the last break
// character seen. An empty text gives one empty line.
QStringList TextMeasure::Wrap(const QString& text, double width) const
{
    QStringList lines;
    const QStringList paragraphs = QString(text).remove(QLatin1Char('\r')).split(QLatin1Char('\n'));
    for (const QString& paragraph : paragraphs) {
        if (Width(paragraph) <= width) {
            lines << paragraph;
            continue;
        }
        qsizetype start = 0;
        while (start < paragraph.size()) {
            double used = 0;
            qsizetype lastBreak = -1;
            qsizetype i = start;
            for (; i < paragraph.size(); ++i) {
                used += Advance(paragraph[i].unicode());
                if (used > width)
                    break;
                if (IsBreakAfter(paragraph[i]))
                    lastBreak = i + 1;
            }
            if (i >= paragraph.size()) {
                lines << paragraph.mid(start);
                break;
            }
            // If "abc/defghijklm" overflows at the 11th character, the '/' set lastBreak to 4, so
            // the line is "abc/" and the next one starts at 'd'. With no break character, the line
            // ends before the overflowing character; start + 1 keeps at least one character per
            // line, so the loop always advances.
            const qsizetype end = lastBreak > start ? lastBreak : std::max(i, start + 1);
            lines << paragraph.mid(start, end - start);
            start = end;
        }
    }
    return lines;
}

// value_, label_ and small_ share the same 160-unit font: value_ wraps and draws values, label_
// measures labels, and small_ draws the mark text and the footer.
ReportLayout::ReportLayout()
    : value_(std::make_unique<TextMeasure>(ReportFont(160)))
    , label_(std::make_unique<TextMeasure>(ReportFont(160)))
    , heading_(std::make_unique<TextMeasure>(ReportFont(180, true)))
    , title_(std::make_unique<TextMeasure>(ReportFont(320, true)))
    , product_(std::make_unique<TextMeasure>(ReportFont(220, true)))
    , small_(std::make_unique<TextMeasure>(ReportFont(160)))
{
}

ReportLayout::~ReportLayout() = default;

double ReportLayout::TitleHeight() const
{
    return kTitleHeight;
}

double ReportLayout::FooterHeight() const
{
    return kFooterHeight;
}

double ReportLayout::BlockTop(int page) const
{
    return kMargin + (page == 0 ? kTitleHeight : 0);
}

double ReportLayout::ContentBottom() const
{
    return kPageHeight - kMargin - kFooterHeight;
}

double ReportLayout::FieldLabelWidth(const QString& label, int fields) const
{
    // A single field uses the fixed kLabelColumn; in multi-field rows the label is as wide as its
    // text plus three paddings.
    if (fields <= 1)
        return kLabelColumn;
    return label_->Width(label) + 3 * kCellPadding;
}

void ReportLayout::Prepare(ReportContent content)
{
    content_ = std::move(content);
    next_ = 0;
    pages_.clear();
    // Even an empty report has its first page with the title band.
    pages_.push_back({ 0, 0 });
    y_ = BlockTop(0);
}

// Turns a block into lines with heights, without placing them: a Fields row is one line as tall as
// its most-wrapped value, a heading is one line with 60 extra units on top, and a Text row is one
// line per wrapped line.
std::vector<ReportLayout::Line> ReportLayout::Compose(const ReportBlock& block) const
{
    std::vector<Line> lines;
    const double width = ContentWidth();
    for (int r = 0; r < block.Rows.size(); ++r) {
        const ReportRow& row = block.Rows[r];
        switch (row.RowKind) {
        case ReportRow::Kind::Fields: {
            Line line;
            line.Row = r;
            const int n = std::max<int>(1, static_cast<int>(row.Fields.size()));
            const double cell = width / n;
            // most starts at 1, so a row with no fields or only empty values is still one line
            // tall.
            qsizetype most = 1;
            for (const ReportField& field : row.Fields) {
                // Each value wraps in its cell, less the label width and padding on both sides.
                const double valueWidth = cell - FieldLabelWidth(field.Label, n) - 2 * kCellPadding;
                line.Values.push_back(value_->Wrap(field.Value, valueWidth));
                most = std::max(most, line.Values.back().size());
            }
            // A value wrapped into 3 lines gives 3 × LineSpacing plus top and bottom padding.
            line.Height = static_cast<double>(most) * value_->LineSpacing() + 2 * kCellPadding;
            lines.push_back(std::move(line));
            break;
        }
        case ReportRow::Kind::Heading: {
            Line line;
            line.Row = r;
            line.Kind = ReportRow::Kind::Heading;
            line.Text = row.Text;
            line.Height = heading_->LineSpacing() + 2 * kCellPadding + 60;
            lines.push_back(std::move(line));
            break;
        }
        case ReportRow::Kind::Text: {
            const QStringList wrapped = value_->Wrap(row.Text, width - 2 * kCellPadding);
            for (const QString& text : wrapped) {
                Line line;
                line.Row = r;
                line.Kind = ReportRow::Kind::Text;
                line.Text = text;
                // The text is set off from the fields above it.
                line.Height = value_->LineSpacing() + (&text == &wrapped.front() ? 2 * kCellPadding : 0);
                lines.push_back(std::move(line));
            }
            break;
        }
        }
    }
    return lines;
}

// Lays out up to the given number of blocks from next_, appending a PageStart whenever a page is
// opened, and returns whether all blocks are done.
bool ReportLayout::LayoutMore(int blocks)
{
    const double bottom = ContentBottom();
    // fullPage is the room on a page without the title band, the test for whether a block can be
    // kept whole.
    const double fullPage = bottom - BlockTop(1);
    for (int done = 0; done < blocks && !Finished(); ++done, ++next_) {
        const int block = static_cast<int>(next_);
        const std::vector<Line> lines = Compose(content_.Blocks[next_]);
        double total = 0;
        for (const Line& line : lines)
            total += line.Height;
        const int page = PageCount() - 1;
        // A block that fits on a page is never split; a longer one breaks between lines.
        if (y_ + total > bottom && y_ > BlockTop(page) && total <= fullPage) {
            // With y_ at 12000, bottom at 15000 and a 4000-tall block that fits on an empty page,
            // the whole block moves to a new page.
            pages_.push_back({ block, 0 });
            y_ = BlockTop(PageCount() - 1);
        }
        for (std::size_t i = 0; i < lines.size(); ++i) {
            // A line that would cross the bottom opens a page at that line, unless the page is
            // still empty, so even an over-tall line is placed.
            if (y_ + lines[i].Height > bottom && y_ > BlockTop(PageCount() - 1)) {
                pages_.push_back({ block, static_cast<int>(i) });
                y_ = BlockTop(PageCount() - 1);
            }
            y_ += lines[i].Height;
        }
        // The gap follows every block and counts toward the next block's fit test.
        y_ += kBlockGap;
    }
    return Finished();
}

void ReportLayout::LayoutAll()
{
    // Runs in steps of 1000 blocks until LayoutMore reports that everything is laid out.
    while (!LayoutMore(1000)) { }
}

// Rebuilds a page from the stored starts: it runs from this page's start to the next page's start,
// or to next_ on the last page, recomposing each block and keeping only the lines in that range.
// Ends marks a block whose last line is on this page.
std::vector<ReportLayout::PageBlock> ReportLayout::PageBlocks(int page) const
{
    std::vector<PageBlock> result;
    if (page < 0 || page >= PageCount())
        return result;
    const PageStart start = pages_[page];
    const PageStart end
        = page + 1 < PageCount() ? pages_[page + 1] : PageStart { static_cast<int>(next_), 0 };
    for (int b = start.Block; b < static_cast<int>(content_.Blocks.size()); ++b) {
        if (b > end.Block || (b == end.Block && end.Line == 0))
            break;
        std::vector<Line> lines = Compose(content_.Blocks[b]);
        const int first = b == start.Block ? start.Line : 0;
        const int last = b == end.Block ? end.Line : static_cast<int>(lines.size());
        PageBlock part;
        part.Block = b;
        part.Ends = last == static_cast<int>(lines.size());
        part.Lines.assign(std::make_move_iterator(lines.begin() + first),
            std::make_move_iterator(lines.begin() + std::min<int>(last, static_cast<int>(lines.size()))));
        result.push_back(std::move(part));
    }
    return result;
}

QString ReportLayout::PageFooterText(int page) const
{
    // Page index 1 of 5 pages prints as "Page: 2 of 5"; the total counts only the pages laid out
    // so far.
    return QStringLiteral("Page: %1 of %2").arg(page + 1).arg(PageCount());
}

// Paints one page in layout coordinates: white ground, the title band on page 0, then the lines at
// a running y from BlockTop, a rule under each block that ends here, and the footer; the painter's
// state is restored afterwards.
void ReportLayout::PaintPage(QPainter& painter, int page) const
{
    painter.save();
    painter.fillRect(QRectF(0, 0, kPageWidth, kPageHeight), Qt::white);
    if (page == 0)
        PaintTitle(painter);
    double y = BlockTop(page);
    for (const PageBlock& part : PageBlocks(page)) {
        const ReportBlock& block = content_.Blocks[part.Block];
        for (std::size_t i = 0; i < part.Lines.size(); ++i) {
            PaintLine(painter, part.Lines[i], block, y, i == 0);
            y += part.Lines[i].Height;
        }
        if (part.Ends) {
            painter.setPen(QPen(kRule, 10));
            painter.drawLine(QPointF(kMargin, y + 20), QPointF(kMargin + ContentWidth(), y + 20));
            y += kBlockGap;
        }
    }
    PaintFooter(painter, page);
    painter.restore();
}

void ReportLayout::PaintTitle(QPainter& painter) const
{
    // The band is the top 900 units of the content area, the same height as the mark square at its
    // left.
    const QRectF band(kMargin, kMargin, ContentWidth(), 900);
    PaintProductMark(painter, QRectF(kMargin, kMargin, 900, 900));

    painter.setPen(kAccent);
    painter.setFont(product_->Font());
    // The product and mark texts start 1040 units from the margin, just right of the 900-unit
    // mark.
    painter.drawText(QPointF(kMargin + 1040, kMargin + 380), content_.ProductLine);
    painter.setPen(kLabelInk);
    painter.setFont(small_->Font());
    painter.drawText(QPointF(kMargin + 1040, kMargin + 700), content_.MarkText);

    painter.setPen(kAccent);
    painter.setFont(title_->Font());
    painter.drawText(band, Qt::AlignHCenter | Qt::AlignVCenter, content_.Title);

    QFont italic = ReportFont(180);
    italic.setItalic(true);
    painter.setFont(italic);
    painter.setPen(kLabelInk);
    painter.drawText(band.adjusted(0, 60, 0, 0), Qt::AlignRight | Qt::AlignTop, content_.TitleRight);

    // With GreyBar, a bar from 1000 to 1120 closes the band; otherwise a thin rule at 1060. Both
    // lie within the 1250-unit kTitleHeight.
    if (content_.GreyBar)
        painter.fillRect(QRectF(kMargin, kMargin + 1000, ContentWidth(), 120), QColor(0x9a, 0x9e, 0xa3));
    else {
        painter.setPen(QPen(kRule, 15));
        painter.drawLine(QPointF(kMargin, kMargin + 1060), QPointF(kMargin + ContentWidth(), kMargin + 1060));
    }
}

void ReportLayout::PaintFooter(QPainter& painter, int page) const
{
    // The footer takes the last kFooterHeight units above the bottom margin: a rule 60 units down,
    // with both texts vertically centred below it.
    const double top = kPageHeight - kMargin - kFooterHeight;
    painter.setPen(QPen(kRule, 10));
    painter.drawLine(QPointF(kMargin, top + 60), QPointF(kMargin + ContentWidth(), top + 60));
    painter.setFont(small_->Font());
    painter.setPen(kInk);
    const QRectF text(kMargin, top + 100, ContentWidth(), kFooterHeight - 100);
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, PageFooterText(page));
    painter.drawText(text, Qt::AlignRight | Qt::AlignVCenter, content_.FooterText);
}

void ReportLayout::PaintLine(
    QPainter& painter, const Line& line, const ReportBlock& block, double y, bool first) const
{
    const double width = ContentWidth();
    const ReportRow& row = block.Rows[line.Row];
    // The first line of each block part on a page gets a thick accent rule on top, unless it is a
    // continued text line.
    if (first && line.Kind != ReportRow::Kind::Text) {
        painter.setPen(QPen(kAccent, 20));
        painter.drawLine(QPointF(kMargin, y), QPointF(kMargin + width, y));
    }
    switch (line.Kind) {
    case ReportRow::Kind::Fields: {
        // Row 0's fill starts 10 units down, leaving the accent rule above it visible.
        if (line.Row == 0)
            painter.fillRect(QRectF(kMargin, y + 10, width, line.Height - 10), kFirstRowFill);
        const int n = std::max<int>(1, static_cast<int>(row.Fields.size()));
        const double cell = width / n;
        // All cells share one baseline, the top padding plus the value font's ascent; each further
        // wrapped line sits one LineSpacing lower.
        const double baseline = y + kCellPadding + value_->Ascent();
        for (int f = 0; f < row.Fields.size(); ++f) {
            const double x = kMargin + f * cell + kCellPadding;
            painter.setPen(kLabelInk);
            label_->Draw(painter, QPointF(x, baseline), row.Fields[f].Label);
            painter.setPen(kInk);
            // Values start where Compose assumed the label ends, so the wrapped lines fit the
            // width they were wrapped to.
            const double valueX = kMargin + f * cell + FieldLabelWidth(row.Fields[f].Label, n);
            const QStringList& values = line.Values[static_cast<std::size_t>(f)];
            for (qsizetype l = 0; l < values.size(); ++l)
                value_->Draw(painter,
                    QPointF(valueX, baseline + static_cast<double>(l) * value_->LineSpacing()), values[l]);
        }
        break;
    }
    case ReportRow::Kind::Heading:
        // Fill and text start 60 units down, the gap Compose added to the heading's height.
        painter.fillRect(QRectF(kMargin, y + 60, width, line.Height - 60), kHeadingFill);
        painter.setPen(kAccent);
        heading_->Draw(
            painter, QPointF(kMargin + kCellPadding, y + 60 + kCellPadding + heading_->Ascent()), line.Text);
        break;
    case ReportRow::Kind::Text:
        painter.setPen(kInk);
        // The baseline is measured up from the line's bottom, so the extra padding of a
        // paragraph's first line lands above its text.
        value_->Draw(painter,
            QPointF(kMargin + kCellPadding, y + line.Height - value_->LineSpacing() + value_->Ascent()),
            line.Text);
        break;
    }
}

// Finds the next case-insensitive match after a previous hit among laid-out blocks, in block, row
// and field order, and reports where it is drawn. Fields rows match on a label or value and give
// its field index; Heading and Text rows give -1. An empty search text finds nothing.
std::optional<ReportLayout::Hit> ReportLayout::FindNext(
    const QString& text, const std::optional<Hit>& after) const
{
    if (text.isEmpty())
        return std::nullopt;
    auto holds = [&text](const QString& s) { return s.contains(text, Qt::CaseInsensitive); };
    const int laidOut = static_cast<int>(next_);
    int b = after ? after->Block : 0;
    int r = after ? after->Row : 0;
    // Resuming starts at the field after the last hit, so repeating the search moves on instead of
    // finding the same field again.
    int f = after ? after->Field + 1 : 0;
    // The row of the last hit is searched again only for its later fields.
    bool resuming = after.has_value();
    for (; b < laidOut; ++b, r = 0, f = 0) {
        const ReportBlock& block = content_.Blocks[b];
        for (; r < block.Rows.size(); ++r, f = 0, resuming = false) {
            const ReportRow& row = block.Rows[r];
            // found stays -2 when the row holds no match; -1 means a heading or text row as a
            // whole.
            int found = -2;
            // Fields rows are searched from f on; a heading or text row that was just reported is
            // passed over while resuming, since it has no later fields.
            if (row.RowKind == ReportRow::Kind::Fields) {
                for (; f < row.Fields.size() && found < -1; ++f)
                    if (holds(row.Fields[f].Label) || holds(row.Fields[f].Value))
                        found = f;
            } else if (!resuming && holds(row.Text)) {
                found = -1;
            }
            if (found < -1)
                continue;

            // Where it is drawn: the line of the row that shows it, on its page.
            const std::vector<Line> lines = Compose(block);
            // The hit's line is the row's first line, or, for wrapped text, the first wrapped line
            // that itself contains the text.
            int lineIndex = -1;
            for (std::size_t i = 0; i < lines.size(); ++i) {
                if (lines[i].Row != r)
                    continue;
                if (lineIndex < 0)
                    lineIndex = static_cast<int>(i);
                if (lines[i].Kind == ReportRow::Kind::Text && holds(lines[i].Text)) {
                    lineIndex = static_cast<int>(i);
                    break;
                }
            }
            // before tells whether a page start lies at or before the given block and line; the
            // hit's page is the last page whose start does.
            auto before = [](const PageStart& p, int block, int line) {
                return p.Block < block || (p.Block == block && p.Line <= line);
            };
            int page = 0;
            while (page + 1 < PageCount() && before(pages_[page + 1], b, lineIndex))
                ++page;
            Hit hit { b, r, found, page, {} };
            // Walks the page with the same heights and gaps as PaintPage, so Rect is where the
            // line is painted: a field hit covers its cell, any other hit the full width.
            double y = BlockTop(page);
            for (const PageBlock& part : PageBlocks(page)) {
                const int firstLine = part.Block == pages_[page].Block ? pages_[page].Line : 0;
                for (std::size_t i = 0; i < part.Lines.size(); ++i) {
                    if (part.Block == b && firstLine + static_cast<int>(i) == lineIndex) {
                        const int n = std::max<int>(1, static_cast<int>(row.Fields.size()));
                        const double cell = ContentWidth() / n;
                        hit.Rect = found >= 0 ? QRectF(kMargin + found * cell, y, cell, part.Lines[i].Height)
                                              : QRectF(kMargin, y, ContentWidth(), part.Lines[i].Height);
                        return hit;
                    }
                    y += part.Lines[i].Height;
                }
                if (part.Ends)
                    y += kBlockGap;
            }
            // If the line is not found on the page, the hit is returned with an empty Rect.
            return hit;
        }
    }
    return std::nullopt;
}

} // namespace vantry::core
