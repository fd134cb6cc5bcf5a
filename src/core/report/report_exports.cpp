/*
 * Writes a ReportLayout to PDF, HTML or RTF. Each export first calls LayoutAll, then walks the
 * pages in order and, on each page, the PageBlocks the layout assigns to it, so all three formats
 * break pages where the layout does. PDF paints through the layout's own PaintPage into an
 * AtomicFileDevice, HTML is built as text and streamed to an AtomicFileWriter in chunks, and RTF
 * is assembled in an RtfWriter and written in one call. In each case the target file is only put
 * in place once the whole document has been produced.
 */
#include "report_exports.h"

#include "atomic_file_device.h"
#include "core/util/atomic_file.h"
#include "core/util/atomic_file_writer.h"
#include "product_mark.h"
#include "report_layout.h"
#include "rtf_writer.h"

#include <QBuffer>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace vantry::core {

namespace {

// The XMP packet for the PDF: the title is HTML-escaped because it lands inside XML text, and the
// author name fills every %2.
QByteArray XmpMetadata(const QString& title)
{
    const QString xmp = QStringLiteral(
        "<?xpacket begin=\"\ufeff\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
        "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
        "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
        "<rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\""
        " xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\">\n"
        "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">%1</rdf:li></rdf:Alt></dc:title>\n"
        "<dc:creator><rdf:Seq><rdf:li>%2</rdf:li></rdf:Seq></dc:creator>\n"
        "<dc:description><rdf:Alt><rdf:li xml:lang=\"x-default\">%2 process and message report</rdf:li>"
        "</rdf:Alt></dc:description>\n"
        "<pdf:Keywords>%2, report, file protection</pdf:Keywords>\n"
        "<pdf:Producer>%2</pdf:Producer>\n"
        "<xmp:CreatorTool>%2</xmp:CreatorTool>\n"
        "</rdf:Description>\n</rdf:RDF>\n</x:xmpmeta>\n<?xpacket end=\"w\"?>")
                            .arg(title.toHtmlEscaped(), ReportAuthor());
    return xmp.toUtf8();
}

// Encodes the image as PNG in memory and returns it base64-encoded, ready for a data: URL.
QByteArray PngBase64(const QImage& image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png.toBase64();
}

// Layout units are twips, 1440 per inch at 25.4 mm per inch; 1440 twips print as 25.40mm.
QString Mm(double twips)
{
    return QString::number(twips * 25.4 / 1440.0, 'f', 2) + QStringLiteral("mm");
}

// Escapes markup characters so that report text shows as text and is not parsed as HTML.
QString Html(const QString& text)
{
    return text.toHtmlEscaped();
}

} // namespace

QString ReportAuthor()
{
    return QStringLiteral("Vantry");
}

void ExportReportToPdf(ReportLayout& layout, const QString& path)
{
    // Laying out everything first makes PageCount and PageBlocks cover every block, not only the
    // blocks laid out so far.
    layout.LayoutAll();
    AtomicFileDevice device(path);
    {
        // The inner scope destroys the writer before Commit, so everything the PDF writer emits
        // reaches the device before it is drained and put in place.
        QPdfWriter pdf(&device);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        // No page margins: the layout draws its own, so device coordinates are layout coordinates
        // from the paper edge.
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        // One device unit is one twip, the unit of the layout.
        pdf.setResolution(1440);
        pdf.setTitle(layout.Content().FooterText);
        pdf.setCreator(ReportAuthor());
        pdf.setDocumentXmpMetadata(XmpMetadata(layout.Content().FooterText));
        QPainter painter;
        // Throwing here skips Commit, so the target file is not put in place.
        if (!painter.begin(&pdf))
            throw std::runtime_error("The PDF file " + path.toStdString() + " cannot be written.");
        for (int page = 0; page < layout.PageCount(); ++page) {
            // newPage is called only between pages, so N laid-out pages give exactly N PDF pages.
            if (page > 0)
                pdf.newPage();
            layout.PaintPage(painter, page);
        }
        painter.end();
    }
    // Commit throws any write error the device kept, which the PDF writer itself does not report.
    device.Commit();
}

void ExportReportToHtml(ReportLayout& layout, const QString& path)
{
    layout.LayoutAll();
    const ReportContent& content = layout.Content();
    AtomicFileWriter file(path);
    QString out;
    // flush converts the gathered text to UTF-8, hands it to the writer and empties the buffer, so
    // a long report is never held whole in memory.
    auto flush = [&] {
        const QByteArray bytes = out.toUtf8();
        file.Write(bytes.constData(), static_cast<std::size_t>(bytes.size()));
        out.clear();
    };

    // The stylesheet takes its geometry from the layout: %3 is the content width, %4 the page
    // height less both margins, %5 the margin (page padding and footer inset), %6 the 900-twip
    // title band and mark, and %7 the single-field label column.
    out += QStringLiteral(
        "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<meta name=\"generator\" "
        "content=\"%1\">\n"
        "<meta name=\"author\" content=\"%1\">\n<title>%2</title>\n<style>\n"
        "body{margin:0;background:#fff;color:#1a1a1a;font-family:'DejaVu Sans',sans-serif;font-size:8pt}\n"
        ".page{position:relative;width:%3;height:%4;padding:%5;border-bottom:1px dashed #8a96a3}\n"
        ".title{display:flex;align-items:center;height:%6;border-bottom:2px solid #8a96a3}\n"
        ".title img{width:%6;height:%6}\n"
        ".product{margin-left:2mm;width:55mm}\n"
        ".product b{display:block;font-size:11pt;color:#16324f}\n"
        ".product span{color:#4a5560}\n"
        ".title h1{flex:1;text-align:center;font-size:16pt;color:#16324f;margin:0}\n"
        ".right{width:55mm;text-align:right;font-style:italic;font-size:9pt;color:#4a5560;align-self:flex-"
        "start}\n"
        ".bar{height:2.1mm;background:#9a9ea3;margin-top:1.5mm}\n"
        ".block{border-top:1.5px solid #16324f;border-bottom:0.5px solid #8a96a3;margin-top:2mm}\n"
        ".row{display:flex}\n.row.first{background:#e6edf3}\n"
        ".cell{display:flex;flex:1;min-width:0;padding:0.7mm}\n"
        ".l{flex:none;color:#4a5560;padding-right:1mm}\n.one .l{width:%7}\n"
        ".v{white-space:pre-wrap;word-break:break-all}\n"
        ".heading{background:#d5dbe1;color:#16324f;font-weight:bold;font-size:9pt;padding:0.7mm;"
        "margin-top:1mm}\n"
        ".text{white-space:pre-wrap;word-break:break-all;padding:0 0.7mm;min-height:1em}\n"
        ".footer{position:absolute;left:%5;right:%5;bottom:%5;display:flex;justify-content:space-between;"
        "border-top:0.5px solid #8a96a3;padding-top:1mm}\n"
        "</style>\n</head>\n<body>\n")
               .arg(ReportAuthor(), Html(content.FooterText), Mm(layout.ContentWidth()),
                   Mm(ReportLayout::kPageHeight - 2 * ReportLayout::kMargin), Mm(ReportLayout::kMargin),
                   Mm(900), Mm(layout.LabelColumn()));

    // The mark is embedded as a data URL, so the HTML needs no separate files.
    const QString mark
        = QStringLiteral("data:image/png;base64,") + QString::fromLatin1(PngBase64(ProductMarkImage(128)));
    for (int page = 0; page < layout.PageCount(); ++page) {
        out += QStringLiteral("<div class=\"page\">\n");
        // Only the first page carries the title band and the optional bar, as in the painted
        // layout.
        if (page == 0) {
            out += QStringLiteral("<div class=\"title\"><img src=\"%1\" alt=\"%2\">"
                                  "<div class=\"product\"><b>%3</b><span>%2</span></div>"
                                  "<h1>%4</h1><div class=\"right\">%5</div></div>\n")
                       .arg(mark, Html(content.MarkText), Html(content.ProductLine), Html(content.Title),
                           Html(content.TitleRight));
            if (content.GreyBar)
                out += QStringLiteral("<div class=\"bar\"></div>\n");
        }
        // Each page lists only the lines the layout put on it; a block split over pages opens a
        // new block div on the next page.
        for (const ReportLayout::PageBlock& part : layout.PageBlocks(page)) {
            const ReportBlock& block = content.Blocks[static_cast<std::size_t>(part.Block)];
            out += QStringLiteral("<div class=\"block\">\n");
            for (const ReportLayout::Line& line : part.Lines) {
                const ReportRow& row = block.Rows[line.Row];
                switch (line.Kind) {
                case ReportRow::Kind::Fields:
                    // Row 0 gets class first for its shading; a single-field row gets class one,
                    // so its label takes the fixed label-column width.
                    out += QStringLiteral("<div class=\"row%1%2\">")
                               .arg(line.Row == 0 ? QStringLiteral(" first") : QString(),
                                   row.Fields.size() == 1 ? QStringLiteral(" one") : QString());
                    for (const ReportField& field : row.Fields)
                        out += QStringLiteral("<div class=\"cell\"><span class=\"l\">%1</span>"
                                              "<span class=\"v\">%2</span></div>")
                                   .arg(Html(field.Label), Html(field.Value));
                    out += QStringLiteral("</div>\n");
                    break;
                case ReportRow::Kind::Heading:
                    out += QStringLiteral("<div class=\"heading\">%1</div>\n").arg(Html(line.Text));
                    break;
                case ReportRow::Kind::Text:
                    out += QStringLiteral("<div class=\"text\">%1</div>\n").arg(Html(line.Text));
                    break;
                }
            }
            out += QStringLiteral("</div>\n");
        }
        out += QStringLiteral("<div class=\"footer\"><span>%1</span><span>%2</span></div>\n</div>\n")
                   .arg(Html(layout.PageFooterText(page)), Html(content.FooterText));
        // Flushing once the buffer passes 1 << 20 UTF-16 units keeps memory bounded, and since it
        // happens only after a whole page, no tag is split.
        if (out.size() > 1 << 20)
            flush();
    }
    out += QStringLiteral("</body>\n</html>\n");
    // The last flush writes the closing tags; Commit then puts the file in place.
    flush();
    file.Commit();
}

void ExportReportToRtf(ReportLayout& layout, const QString& path)
{
    layout.LayoutAll();
    const ReportContent& content = layout.Content();
    // RTF takes whole twips, so every width below is integer arithmetic on this value.
    const int width = static_cast<int>(layout.ContentWidth());
    const QColor ink(0x1a, 0x1a, 0x1a);
    const QColor labelInk(0x4a, 0x55, 0x60);
    const QColor accent(0x16, 0x32, 0x4f);

    RtfWriter rtf;
    const int font = rtf.AddFont(QStringLiteral("DejaVu Sans"));
    rtf.SetPage(static_cast<int>(ReportLayout::kPageWidth), static_cast<int>(ReportLayout::kPageHeight),
        static_cast<int>(ReportLayout::kMargin));
    rtf.SetInfo(content.FooterText, ReportAuthor(), ReportAuthor());

    using Run = RtfWriter::Run;
    using Cell = RtfWriter::Cell;
    // text builds one run in the single registered font, with size in points, weight, slant and
    // colour.
    auto text
        = [font](const QString& s, double size, const QColor& color, bool bold = false, bool italic = false) {
              Run run;
              run.Text = s;
              run.Format = { font, size, bold, italic, color };
              return run;
          };
    // Layout heights are doubles; RTF needs whole twips, so they are rounded, e.g. 386.6 becomes
    // 387.
    auto twips = [](double v) { return static_cast<int>(std::lround(v)); };

    for (int page = 0; page < layout.PageCount(); ++page) {
        // y tracks how far down the page the written content reaches, so the footer can be pushed
        // to the foot of the page.
        double y = ReportLayout::kMargin;
        if (page == 0) {
            Run mark;
            mark.Picture = ProductMarkImage(128);
            mark.PictureWidth = 900;
            mark.PictureHeight = 900;
            Cell picture { 1000, { mark }, RtfWriter::Align::Left, {} };
            Cell product { 3000,
                { text(content.ProductLine, 11, accent, true),
                    text(QStringLiteral("\n") + content.MarkText, 8, labelInk) },
                RtfWriter::Align::Left, {} };
            // The title is a four-cell row: 1000 twips for the mark, 3000 for the product text,
            // and the rest split between title and right text, with the title taking any odd twip.
            // For a width of 10001, side is 3000 and the title cell 3001.
            const int side = (width - 4000) / 2;
            Cell title { width - 4000 - side, { text(content.Title, 16, accent, true) },
                RtfWriter::Align::Center, {} };
            Cell right { side, { text(content.TitleRight, 9, labelInk, false, true) },
                RtfWriter::Align::Right, {} };
            rtf.TableRow({ picture, product, title, right }, 1000);
            // The bar is a filled one-cell row 120 twips high, like the 120-unit bar PaintTitle
            // fills.
            if (content.GreyBar)
                rtf.TableRow({ Cell { width, { text(QString(), 1, ink) }, RtfWriter::Align::Left,
                                 QColor(0x9a, 0x9e, 0xa3) } },
                    120);
            // An empty paragraph of exact height takes up what is left of the title band: 1250 −
            // 1120 = 130 twips with the current TitleHeight, where 1120 is the 1000-twip row plus
            // the 120-twip bar.
            RtfWriter::ParagraphFormat gap;
            gap.ExactLineHeight = twips(layout.TitleHeight() - 1120);
            rtf.Paragraph({ text(QString(), 1, ink) }, gap);
            y += layout.TitleHeight();
        }
        for (const ReportLayout::PageBlock& part : layout.PageBlocks(page)) {
            const ReportBlock& block = content.Blocks[static_cast<std::size_t>(part.Block)];
            for (const ReportLayout::Line& line : part.Lines) {
                const ReportRow& row = block.Rows[line.Row];
                const int height = twips(line.Height);
                switch (line.Kind) {
                case ReportRow::Kind::Fields: {
                    std::vector<Cell> cells;
                    // n is at least 1, so an empty Fields row does not divide by zero; such a row
                    // adds no cells.
                    const int n = std::max<int>(1, static_cast<int>(row.Fields.size()));
                    const QColor fill = line.Row == 0 ? QColor(0xe6, 0xed, 0xf3) : QColor();
                    int used = 0;
                    for (int f = 0; f < row.Fields.size(); ++f) {
                        // The last field takes what remains, so rounding never leaves the row
                        // short: width 10001 with three fields gives 3333, 3333 and 3335.
                        const int cell = f + 1 == n ? width - used : width / n;
                        // Some room to spare: a reader's cell padding and metrics differ a little.
                        const int label
                            = twips(layout.FieldLabelWidth(row.Fields[f].Label, n)) + (n > 1 ? 120 : 0);
                        // The label cell: in multi-field rows the measured label width plus 120
                        // twips; a single field uses the layout's fixed label column.
                        cells.push_back({ label, { text(row.Fields[f].Label, 8, labelInk) },
                            RtfWriter::Align::Left, fill });
                        // The value broken where the layout breaks it, so the row keeps its height.
                        cells.push_back({ cell - label,
                            { text(
                                line.Values[static_cast<std::size_t>(f)].join(QLatin1Char('\n')), 8, ink) },
                            RtfWriter::Align::Left, fill });
                        used += cell;
                    }
                    rtf.TableRow(cells, height);
                    break;
                }
                case ReportRow::Kind::Heading: {
                    // A 60-twip spacer and then a heading row 60 twips shorter, together as tall
                    // as the layout's heading line, whose height includes a 60-unit gap on top.
                    RtfWriter::ParagraphFormat before;
                    before.ExactLineHeight = 60;
                    rtf.Paragraph({ text(QString(), 1, ink) }, before);
                    rtf.TableRow({ Cell { width, { text(line.Text, 9, accent, true) }, RtfWriter::Align::Left,
                                     QColor(0xd5, 0xdb, 0xe1) } },
                        height - 60);
                    break;
                }
                case ReportRow::Kind::Text: {
                    RtfWriter::ParagraphFormat format;
                    // Each wrapped line becomes its own paragraph with an exact height, so its
                    // height matches the laid-out line.
                    format.ExactLineHeight = height;
                    format.LeftIndent = 40;
                    rtf.Paragraph({ text(line.Text, 8, ink) }, format);
                    break;
                }
                }
                y += line.Height;
            }
            // The gap is written only where a block ends, not where it continues on the next page,
            // as in PaintPage.
            if (part.Ends) {
                RtfWriter::ParagraphFormat gap;
                gap.ExactLineHeight = twips(layout.BlockGap());
                rtf.Paragraph({ text(QString(), 1, ink) }, gap);
                y += layout.BlockGap();
            }
        }
        // The page footer, as text at the foot of the page.
        const double footerTop = ReportLayout::kPageHeight - ReportLayout::kMargin - layout.FooterHeight();
        // The spacer fills from y down to the layout's footer top, less 40 twips of slack, and is
        // left out when 20 twips or less would remain.
        const int room = twips(footerTop - y) - 40;
        if (room > 20) {
            RtfWriter::ParagraphFormat spacer;
            spacer.ExactLineHeight = room;
            rtf.Paragraph({ text(QString(), 1, ink) }, spacer);
        }
        RtfWriter::ParagraphFormat footer;
        footer.ExactLineHeight = 300;
        footer.SpaceBefore = 60;
        // A right tab at the content width puts the report name at the right edge and the page
        // text at the left, as in the painted footer.
        footer.Tabs = { { width, RtfWriter::Align::Right } };
        rtf.Paragraph(
            { text(layout.PageFooterText(page) + QLatin1Char('\t') + content.FooterText, 8, ink) }, footer);
        // A page break follows every page except the last.
        if (page + 1 < layout.PageCount())
            rtf.PageBreak();
    }
    // The whole RTF is built in memory and written atomically in a single call.
    WriteFileAtomically(path, rtf.Finish());
}

} // namespace vantry::core
