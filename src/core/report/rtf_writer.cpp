/*
 * Builds an RTF document in memory: header, footer and body are kept as separate byte strings,
 * while fonts and colours are collected into tables as runs and cells use them. Finish then writes
 * the font table, colour table, information and page setup, followed by the header, footer and
 * body. A requested page break is held as a flag until the next paragraph or table row consumes
 * it. Header and footer can be set at any time, because Finish places them before the body.
 */
#include "rtf_writer.h"

#include <QBuffer>

#include <cmath>
#include <cstdint>

namespace vantry::core {

namespace {

QByteArray Num(long long n)
{
    return QByteArray::number(n);
}

// Left and any other value fall through to the default left alignment.
const char* AlignControl(RtfWriter::Align align)
{
    switch (align) {
    case RtfWriter::Align::Center:
        return "\\qc";
    case RtfWriter::Align::Right:
        return "\\qr";
    case RtfWriter::Align::Left:
        break;
    }
    return "\\ql";
}

} // namespace

RtfWriter::RtfWriter() = default;

// Adding a family again returns its first index, so the table has no duplicates. Each index is the
// \fN number Finish gives that family.
int RtfWriter::AddFont(const QString& family)
{
    const qsizetype at = fonts_.indexOf(family);
    if (at >= 0)
        return static_cast<int>(at);
    fonts_ << family;
    return static_cast<int>(fonts_.size() - 1);
}

void RtfWriter::SetPage(int width, int height, int margin)
{
    pageWidth_ = width;
    pageHeight_ = height;
    margin_ = margin;
}

void RtfWriter::SetInfo(const QString& title, const QString& author, const QString& generator)
{
    title_ = title;
    author_ = author;
    generator_ = generator;
}

// Index 0 is the reader's automatic colour, so entries are numbered from 1. Finish writes an empty
// first entry in the colour table to match. Colours are compared by QColor::rgb(), which drops
// alpha, so colours that differ only in alpha share an entry.
int RtfWriter::ColorIndex(const QColor& color)
{
    if (!color.isValid())
        return 0;
    const QColor rgb = color.toRgb();
    for (std::size_t i = 0; i < colors_.size(); ++i)
        if (colors_[i].rgb() == rgb.rgb())
            return static_cast<int>(i) + 1;
    colors_.push_back(rgb);
    return static_cast<int>(colors_.size());
}

QByteArray RtfWriter::Escape(QStringView text)
{
    QByteArray out;
    out.reserve(text.size() + 8);
    for (QChar qc : text) {
        const char16_t c = qc.unicode();
        if (c == u'\\' || c == u'{' || c == u'}') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == u'\t') {
            out += "\\tab ";
        } else if (c == u'\n') {
            out += "\\line ";
        } else if (c == u'\r') {
            // Dropping carriage returns makes a CR LF pair give a single \line.
            continue;
        } else if (c < 0x20) {
            // Other control characters have no plain-text meaning here and are left out.
            continue;
        } else if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            // Signed 16-bit, as the format wants; surrogate halves go one by one.
            out += "\\u" + Num(static_cast<std::int16_t>(c)) + '?';
        }
    }
    return out;
}

// Not const, because ColorIndex may add colours to the table while the runs are written.
QByteArray RtfWriter::Runs(const std::vector<Run>& runs)
{
    QByteArray out;
    for (const Run& run : runs) {
        if (!run.Picture.isNull()) {
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            run.Picture.save(&buffer, "PNG");
            // picw/pich give the image size in pixels; picwgoal/pichgoal give the displayed size
            // in twips.
            out += "{\\pict\\pngblip\\picw" + Num(run.Picture.width()) + "\\pich" + Num(run.Picture.height())
                + "\\picwgoal" + Num(run.PictureWidth) + "\\pichgoal" + Num(run.PictureHeight) + '\n';
            const QByteArray hex = png.toHex();
            // The PNG goes out as hex in lines of 128 characters, so no line of the file gets very
            // long.
            for (qsizetype i = 0; i < hex.size(); i += 128)
                out += hex.mid(i, 128) + '\n';
            out += '}';
            continue;
        }
        const CharFormat& f = run.Format;
        // Sizes are in half points, rounded: 10.5 pt gives \fs21 and 9.25 pt (18.5) gives \fs19.
        out += "{\\f" + Num(f.Font) + "\\fs" + Num(std::lround(f.PointSize * 2));
        if (f.Bold)
            out += "\\b";
        if (f.Italic)
            out += "\\i";
        const int color = ColorIndex(f.Color);
        if (color > 0)
            out += "\\cf" + Num(color);
        // The space ends the last control word, so text that starts with a letter isn't read as
        // part of it.
        out += ' ';
        out += Escape(run.Text);
        out += '}';
    }
    return out;
}

QByteArray RtfWriter::ParagraphControls(const ParagraphFormat& format) const
{
    QByteArray out = AlignControl(format.Alignment);
    if (format.SpaceBefore)
        out += "\\sb" + Num(format.SpaceBefore);
    if (format.SpaceAfter)
        out += "\\sa" + Num(format.SpaceAfter);
    // A negative \sl with \slmult0 means exactly this height, not at least.
    if (format.ExactLineHeight)
        out += "\\sl-" + Num(format.ExactLineHeight) + "\\slmult0";
    if (format.LeftIndent)
        out += "\\li" + Num(format.LeftIndent);
    for (const TabStop& tab : format.Tabs) {
        // Left tabs are the default kind, so they need only \tx.
        if (tab.Alignment == Align::Right)
            out += "\\tqr";
        else if (tab.Alignment == Align::Center)
            out += "\\tqc";
        out += "\\tx" + Num(tab.Position);
    }
    return out;
}

void RtfWriter::SetHeader(const std::vector<Run>& runs)
{
    SetHeader(runs, ParagraphFormat());
}

void RtfWriter::SetFooter(const std::vector<Run>& runs)
{
    SetFooter(runs, ParagraphFormat());
}

void RtfWriter::Paragraph(const std::vector<Run>& runs)
{
    Paragraph(runs, ParagraphFormat());
}

void RtfWriter::SetHeader(const std::vector<Run>& runs, const ParagraphFormat& format)
{
    // \plain resets character formatting, so the header doesn't inherit formatting from elsewhere.
    // Each call replaces the previous header.
    header_ = "{\\header\\pard\\plain" + ParagraphControls(format) + ' ' + Runs(runs) + "\\par}\n";
}

void RtfWriter::SetFooter(const std::vector<Run>& runs, const ParagraphFormat& format)
{
    footer_ = "{\\footer\\pard\\plain" + ParagraphControls(format) + ' ' + Runs(runs) + "\\par}\n";
}

void RtfWriter::Paragraph(const std::vector<Run>& runs, const ParagraphFormat& format)
{
    body_ += "\\pard\\plain" + TakeBreak() + ParagraphControls(format) + ' ' + Runs(runs) + "\\par\n";
}

void RtfWriter::TableRow(const std::vector<Cell>& cells, int exactHeight, int cellPadding)
{
    // \trrh with a negative value fixes the row height exactly, instead of setting a minimum.
    body_ += "\\trowd\\trgaph" + Num(cellPadding) + "\\trleft0";
    if (exactHeight > 0)
        body_ += "\\trrh-" + Num(exactHeight);
    int right = 0;
    for (const Cell& cell : cells) {
        // \cellx takes each cell's right edge, so widths are summed: 2000 and 3000 give \cellx2000
        // and \cellx5000.
        right += cell.Width;
        const int shading = ColorIndex(cell.Shading);
        if (shading > 0)
            body_ += "\\clcbpat" + Num(shading);
        body_ += "\\cellx" + Num(right);
    }
    body_ += '\n';
    for (const Cell& cell : cells) {
        ParagraphFormat format;
        format.Alignment = cell.Alignment;
        // Each cell calls TakeBreak, but only the first one gets \pagebb, because that call clears
        // the flag.
        body_ += "\\pard\\plain\\intbl" + TakeBreak() + ParagraphControls(format) + ' ' + Runs(cell.Runs)
            + "\\cell\n";
    }
    // The closing \pard resets paragraph properties, which takes the next paragraph out of the
    // table.
    body_ += "\\row\n\\pard\n";
}

void RtfWriter::PageBreak()
{
    // Carried by the next paragraph: a break of its own would open the next page
    // with an empty line, or with a broken first table cell in some readers.
    breakBefore_ = true;
}

// Hands out \pagebb once and clears the flag, so a break applies to exactly one paragraph.
QByteArray RtfWriter::TakeBreak()
{
    if (!breakBefore_)
        return {};
    breakBefore_ = false;
    return "\\pagebb";
}

QByteArray RtfWriter::Finish() const
{
    QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl";
    // Without any font added, Arial becomes font 0, so \deff0 always names an entry.
    const QStringList fonts = fonts_.isEmpty() ? QStringList { QStringLiteral("Arial") } : fonts_;
    for (qsizetype i = 0; i < fonts.size(); ++i)
        out += "{\\f" + Num(i) + "\\fswiss\\fcharset0 " + Escape(fonts[i]) + ";}";
    // The lone ";" is entry 0 of the colour table, the automatic colour.
    out += "}\n{\\colortbl;";
    for (const QColor& c : colors_)
        out += "\\red" + Num(c.red()) + "\\green" + Num(c.green()) + "\\blue" + Num(c.blue()) + ';';
    out += "}\n";
    if (!generator_.isEmpty())
        out += "{\\*\\generator " + Escape(generator_) + ";}\n";
    out += "{\\info";
    if (!title_.isEmpty())
        out += "{\\title " + Escape(title_) + '}';
    if (!author_.isEmpty())
        out += "{\\author " + Escape(author_) + "}{\\operator " + Escape(author_) + '}';
    out += "}\n";
    out += "\\paperw" + Num(pageWidth_) + "\\paperh" + Num(pageHeight_) + "\\margl" + Num(margin_) + "\\margr"
        + Num(margin_) + "\\margt" + Num(margin_) + "\\margb" + Num(margin_) + "\\viewkind1\n";
    out += "\\sectd\\pgwsxn" + Num(pageWidth_) + "\\pghsxn" + Num(pageHeight_) + '\n';
    out += header_;
    out += footer_;
    out += body_;
    // A break requested after the last paragraph still ends the document with a new page.
    if (breakBefore_)
        out += "\\page\n";
    out += "}\n";
    return out;
}

} // namespace vantry::core
