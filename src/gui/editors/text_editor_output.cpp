// Export and printing of the web project editor's current tab.
#include "text_editor_form.h"

#include "editor_page_types.h"

#include "gui/common/prompts.h"

#include "core/report/rtf_writer.h"
#include "core/util/atomic_file.h"

#include <QDateTime>
#include <QPainter>
#include <QPrintDialog>
#include <QTemporaryDir>
#include <Qsci/qscilexer.h>
#include <Qsci/qsciprinter.h>
#include <Qsci/qsciscintilla.h>

#include <vector>

namespace vantry::gui {

namespace {

// The one title used for the HTML page title, the RTF document info and the printer's document
// name.
const QString kDocumentTitle = QStringLiteral("Vantry-LE Document");

// A piece of the text in one style of the highlighter.
struct StyledRun {
    QString text;
    QColor color;
    // The style's background colour; the HTML export writes it only when it is valid and not
    // white, and the RTF export does not use it.
    QColor paper;
    bool bold = false;
    bool italic = false;
};

// The editor's text cut where its style changes, with the highlighter's colours;
// without a highlighter, one run in black.
std::vector<StyledRun> StyledRuns(QsciScintilla& editor)
{
    // Scintilla's style positions are byte offsets into the UTF-8 text, so the text is walked as
    // bytes and each run decodes its own byte slice back to a QString.
    const QByteArray bytes = editor.text().toUtf8();
    QsciLexer* lexer = editor.lexer();
    if (lexer == nullptr)
        return { { QString::fromUtf8(bytes), Qt::black, Qt::white, false, false } };
    // Styles the whole document (0 to -1, the end) first, so SCI_GETSTYLEAT also gives correct
    // styles for text that has not been shown yet.
    editor.SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0, -1);
    std::vector<StyledRun> runs;
    qsizetype from = 0;
    // Starting at -1 makes the first character open a run; the close(0) that this triggers returns
    // at once because to <= from.
    int style = -1;
    // Emits bytes [from, to) as one run in the style in force, taking bold and italic from the
    // lexer's font. For example, with "ab" in style 1 and "c" in style 2, the change at byte 2
    // emits "ab" and the final close emits "c".
    const auto close = [&](qsizetype to) {
        if (to <= from)
            return;
        const QFont font = lexer->font(style);
        runs.push_back({ QString::fromUtf8(bytes.mid(from, to - from)), lexer->color(style),
            lexer->paper(style), font.bold(), font.italic() });
        from = to;
    };
    for (qsizetype at = 0; at < bytes.size(); ++at) {
        // A character's continuation bytes carry its style.
        if ((static_cast<unsigned char>(bytes[at]) & 0xC0) == 0x80)
            continue;
        const int styleHere = static_cast<int>(
            editor.SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, static_cast<unsigned long>(at)));
        if (styleHere != style) {
            close(at);
            style = styleHere;
        }
    }
    // Ends the last run at the text's end; an empty text gives no runs at all.
    close(bytes.size());
    return runs;
}

QString HtmlColor(const QColor& color)
{
    // Gives "#rrggbb" and drops any alpha.
    return color.name(QColor::HexRgb);
}

QByteArray HtmlDocument(const std::vector<StyledRun>& runs)
{
    // A pre element keeps the editor's spaces and line breaks; each run becomes a span with its
    // escaped text and its colours.
    QString html = QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"UTF-8\">\n<title>")
        + kDocumentTitle.toHtmlEscaped()
        + QStringLiteral("</title>\n</head>\n<body style=\"background-color: #ffffff\">\n"
                         "<pre style=\"font-family: 'Courier New', monospace; font-size: 10pt\">");
    for (const StyledRun& run : runs) {
        QString style = QStringLiteral("color: ") + HtmlColor(run.color);
        // The body is already white, so only other backgrounds need a style.
        if (run.paper.isValid() && run.paper != Qt::white)
            style += QStringLiteral("; background-color: ") + HtmlColor(run.paper);
        if (run.bold)
            style += QStringLiteral("; font-weight: bold");
        if (run.italic)
            style += QStringLiteral("; font-style: italic");
        html += QStringLiteral("<span style=\"%1\">%2</span>").arg(style, run.text.toHtmlEscaped());
    }
    html += QStringLiteral("</pre>\n</body>\n</html>\n");
    return html.toUtf8();
}

QByteArray RtfDocument(const std::vector<StyledRun>& runs)
{
    core::RtfWriter writer;
    const int font = writer.AddFont(QStringLiteral("Courier New"));
    writer.SetInfo(kDocumentTitle, QString(), QStringLiteral("Vantry"));
    // One paragraph per line, each with the runs of that line.
    std::vector<core::RtfWriter::Run> line;
    const auto endLine = [&] {
        writer.Paragraph(line);
        line.clear();
    };
    for (const StyledRun& run : runs) {
        core::RtfWriter::CharFormat format;
        format.Font = font;
        format.PointSize = 10;
        format.Bold = run.bold;
        format.Italic = run.italic;
        format.Color = run.color;
        // Dropping CR makes CRLF and LF texts split alike. For a run "a\nb" the pieces are "a" and
        // "b": "a" joins the current line, the LF ends it, and "b" starts the next one. Empty
        // pieces add no run but still end lines, so blank lines become empty paragraphs.
        const QStringList pieces = QString(run.text).remove(QLatin1Char('\r')).split(QLatin1Char('\n'));
        for (qsizetype i = 0; i < pieces.size(); ++i) {
            if (i > 0)
                endLine();
            if (!pieces[i].isEmpty())
                line.push_back({ pieces[i], format, {}, 0, 0 });
        }
    }
    // Writes the last line even when it is empty, so the document always has at least one
    // paragraph.
    endLine();
    return writer.Finish();
}

// Header and footer in the bands between the page's margins and the text:
// margins of 25 mm left, 15 mm right, 25 mm top and bottom, with the header and
// the footer 15 mm from the edge.
class EditorPrinter final : public QsciPrinter {
public:
    explicit EditorPrinter(QPrinter::PrinterMode mode = QPrinter::ScreenResolution)
        : QsciPrinter(mode)
    {
        // QMarginsF is left, top, right, bottom, so these are 15 mm at top and bottom. formatPage
        // then takes a further 10 mm band at each for the header and footer, which gives the 25
        // mm.
        setPageMargins(QMarginsF(25, 15, 15, 15), QPageLayout::Millimeter);
        setDocName(kDocumentTitle);
        // Taken once, so every page shows the same time.
        printed_ = QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    }

    int pageCount = 0; // known before the printing that shows it
    // The highest page number formatPage has seen; PageCount reads it after a layout pass.
    int pagesFormatted = 0;

    // QsciPrinter calls this for each page it lays out, with drawing false for pages outside the
    // print range. Because the bands are cut in both cases, page breaks match between counting and
    // printing.
    void formatPage(QPainter& painter, bool drawing, QRect& area, int pagenr) override
    {
        pagesFormatted = std::max(pagesFormatted, pagenr);
        // At 1200 dpi this is 10 / 25.4 × 1200 ≈ 472 device pixels.
        const int band = static_cast<int>(10.0 / 25.4 * resolution()); // 25 mm - 15 mm
        const QRect header(area.left(), area.top(), area.width(), band);
        const QRect footer(area.left(), area.bottom() - band + 1, area.width(), band);
        area.adjust(0, band, 0, -band);
        if (!drawing)
            return;
        painter.save();
        painter.setPen(Qt::black);
        painter.setFont(QFont(QStringLiteral("Arial"), 9));
        painter.drawText(header, Qt::AlignRight | Qt::AlignTop, QStringLiteral("Printed: ") + printed_);
        // pageCount must be set before printing; otherwise the footer reads "of 0".
        painter.drawText(footer, Qt::AlignRight | Qt::AlignBottom,
            QStringLiteral("Page: %1 of %2").arg(pagenr).arg(pageCount));
        painter.restore();
    }

private:
    QString printed_;
};

} // namespace

void TTextEditorForm::ExportRtf(const QString& path)
{
    // Builds the runs from the selected editor and hands the bytes to core::WriteFileAtomically.
    core::WriteFileAtomically(path, RtfDocument(StyledRuns(*SelectedEditor)));
}

void TTextEditorForm::ExportHtml(const QString& path)
{
    core::WriteFileAtomically(path, HtmlDocument(StyledRuns(*SelectedEditor)));
}

void TTextEditorForm::ExportToRTFActionExecute()
{
    // ChooseFile gives no value when the dialog is cancelled, and then nothing is written.
    const std::optional<QString> path = ChooseFile(kEditorSavePurpose, QStringLiteral("*.rtf"));
    if (!path)
        return;
    try {
        ExportRtf(core::AppendExtensionUnlessEndsWith(*path, QStringLiteral(".rtf")));
    } catch (const std::exception& error) {
        // Export failures are shown to the user instead of leaving the handler.
        ReportError(error);
    }
}

void TTextEditorForm::ExportToHTMLActionExecute()
{
    const std::optional<QString> path = ChooseFile(kEditorSavePurpose, QStringLiteral("*.html"));
    if (!path)
        return;
    try {
        ExportHtml(core::AppendExtensionUnlessEndsWith(*path, QStringLiteral(".html")));
    } catch (const std::exception& error) {
        ReportError(error);
    }
}

int TTextEditorForm::PageCount(QPrinter& printer)
{
    // Laid out once on a printer like the chosen one without drawing a page.
    QTemporaryDir dir;
    // The from/to range set below is beyond any real page, so every page is formatted without
    // drawing. The PDF goes to a temporary folder that is removed when dir goes out of scope.
    EditorPrinter sizing(QPrinter::HighResolution);
    sizing.setOutputFormat(QPrinter::PdfFormat);
    sizing.setOutputFileName(dir.filePath(QStringLiteral("sizing.pdf")));
    // Only the page size and orientation are taken from the given printer.
    sizing.setPageSize(printer.pageLayout().pageSize());
    sizing.setPageOrientation(printer.pageLayout().orientation());
    sizing.setFromTo(1000000, 1000000);
    sizing.printRange(SelectedEditor);
    // At least 1, so an empty text still counts as one page.
    return std::max(sizing.pagesFormatted, 1);
}

void TTextEditorForm::PrintTo(QPrinter& target, int fromPage, int toPage)
{
    // Copies the target's output settings onto an EditorPrinter, because the header and footer
    // come from that subclass. It counts the pages on that printer first so the footers can show
    // the total.
    EditorPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(target.outputFormat());
    printer.setOutputFileName(target.outputFileName());
    printer.setPrinterName(target.printerName());
    printer.setPageSize(target.pageLayout().pageSize());
    printer.setPageOrientation(target.pageLayout().orientation());
    printer.setCopyCount(target.copyCount());
    printer.pageCount = PageCount(printer);
    // fromPage 0 prints everything; a toPage below fromPage is raised to it, so PrintTo(p, 3, 1)
    // prints only page 3.
    if (fromPage > 0)
        printer.setFromTo(fromPage, std::max(fromPage, toPage));
    printer.printRange(SelectedEditor);
}

void TTextEditorForm::PrintActionExecute()
{
    QPrinter printer(QPrinter::HighResolution);
    // The count is made on the default printer before the dialog opens, and it sets the dialog's
    // page limits.
    const int pages = PageCount(printer);
    QPrintDialog dialog(&printer, this);
    dialog.setMinMax(1, pages);
    printer.setFromTo(1, pages);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Only an explicit page range passes its pages; any other choice prints every page.
    if (printer.printRange() == QPrinter::PageRange)
        PrintTo(printer, printer.fromPage(), printer.toPage());
    else
        PrintTo(printer);
}

} // namespace vantry::gui
