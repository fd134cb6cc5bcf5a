/*
 * Checks how process records and mail messages become a report. ProcessReportContent and
 * MailReportContent build blocks of rows. ReportLayout splits those blocks into pages, wraps long
 * values and finds text. The export functions then write PDF, HTML or RTF from a finished layout.
 * A global environment creates a QGuiApplication on the offscreen platform, because fonts and
 * painting need one. Export tests check their output with outside tools and are skipped when a
 * tool is missing. Every ReportTest starts from two stored process records.
 */
#include "report_test_data.h"

#include "core/report/report_content.h"
#include "core/report/report_exports.h"
#include "core/report/report_layout.h"
#include "core/report/report_paths.h"
#include "core/report/rtf_writer.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vantry;
using namespace vantry::core;

namespace {

// Fonts and painting need a GUI application; the offscreen platform is enough.
class GuiApplication : public ::testing::Environment {
public:
    // Creates an application only when none exists yet. argc and argv are static because Qt keeps
    // using them for as long as the application lives.
    void SetUp() override
    {
        if (QCoreApplication::instance() == nullptr) {
            // The platform must be chosen before the application is constructed.
            qputenv("QT_QPA_PLATFORM", "offscreen");
            static int argc = 1;
            static char name[] = "report-test";
            static char* argv[] = { name, nullptr };
            app_ = new QGuiApplication(argc, argv);
        }
    }
    // Deletes only an application this environment created. Otherwise app_ is null and the delete
    // does nothing.
    void TearDown() override
    {
        delete app_;
        app_ = nullptr;
    }

private:
    QGuiApplication* app_ = nullptr;
};

// Registering during static initialisation makes Google Test run SetUp before any test. Google
// Test also takes ownership of the environment.
[[maybe_unused]] ::testing::Environment* const kGui = ::testing::AddGlobalTestEnvironment(new GuiApplication);

QString ReadText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Runs a program to its end; false when it cannot start or fails.
bool RunProgram(const QString& program, const QStringList& arguments, QString* output = nullptr,
    const QString& home = QString())
{
    // When home is given, HOME points there, so the tool writes its settings inside the temporary
    // folder.
    QProcess process;
    if (!home.isEmpty()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home);
        process.setProcessEnvironment(env);
    }
    process.start(program, arguments);
    // Each tool gets up to 180000 ms, that is three minutes. Output is read only after the process
    // has ended.
    if (!process.waitForStarted() || !process.waitForFinished(180000))
        return false;
    if (output)
        *output = QString::fromUtf8(process.readAllStandardOutput());
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// Every label and value of the process records, as the report must show them.
QStringList ExpectedTexts(const TVantryData& data)
{
    // The fixed header texts, plus every label and value of every block. Duplicates are dropped
    // because each block repeats the same labels.
    QStringList texts { QStringLiteral("PROCESS REPORT"), QStringLiteral("For official use"),
        QStringLiteral("Vantry - LE"), QStringLiteral("Source File"), QStringLiteral("Destination File") };
    for (const ReportBlock& block : ProcessReportContent(data).Blocks)
        for (const ReportRow& row : block.Rows)
            for (const ReportField& field : row.Fields)
                texts << field.Label << field.Value;
    texts.removeDuplicates();
    return texts;
}

// Gives the expected texts that are not substrings of the text. Comparing with an empty list makes
// a failure print exactly what is missing.
QStringList Missing(const QStringList& expected, const QString& text)
{
    QStringList missing;
    for (const QString& t : expected)
        if (!text.contains(t))
            missing << t;
    return missing;
}

class ReportTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    TVantryData data;

    void SetUp() override { test::RecordTwoProcesses(data, dir.path()); }

    QString ExportPath(const QString& name) const { return dir.filePath(QStringLiteral("exports/") + name); }
    // Prepare alone lays out only the first page. LayoutAll runs the rest, so exports and searches
    // see every page.
    ReportLayout TwoRecordLayout()
    {
        ReportLayout layout;
        layout.Prepare(ProcessReportContent(data));
        layout.LayoutAll();
        return layout;
    }
};

} // namespace

// Block 1 belongs to the second record. Headings are collected in brackets only, so 21 labels
// leave 19 values.
TEST_F(ReportTest, ProcessBlockHoldsEveryLabelAndFieldInOrder)
{
    const ReportContent content = ProcessReportContent(data);
    ASSERT_EQ(content.Blocks.size(), 2u);
    EXPECT_EQ(content.Title, "PROCESS REPORT");
    EXPECT_EQ(content.TitleRight, "For official use");
    EXPECT_EQ(content.ProductLine, "Vantry - LE");
    EXPECT_EQ(content.FooterText, "Vantry Report");
    EXPECT_TRUE(content.GreyBar);

    QStringList labels;
    QStringList values;
    for (const ReportRow& row : content.Blocks[1].Rows) {
        if (row.RowKind == ReportRow::Kind::Heading)
            labels << QStringLiteral("[") + row.Text + QStringLiteral("]");
        for (const ReportField& field : row.Fields) {
            labels << field.Label;
            values << field.Value;
        }
    }
    EXPECT_EQ(labels.join('|'),
        "Process No:|Date:|Process:|Chipher:|Hash:|Start process:|Stop process:|[Source File]|"
        "Source file:|File type:|File size:|File date:|File checksum:|File hash:|[Destination File]|"
        "Destination file:|File type:|File size:|File date:|File checksum:|File hash:");

    // Index [1] picks the second record. The column order is chosen so that row[i] lines up with
    // the value indexes checked below.
    const QVariantList row = data.Rows(RecordTable::ProcessDataSet,
        { "No", "ProcessDate", "ProcessType", "Chipher", "Hash", ProcessStartTimeField(), "ProcessEndTime",
            "SourceFile", "SourceFileSizeAsString", "SourceFileCheckSum", "SourceFileHash", "DestinationFile",
            "DestinationFileDate" })[1];
    ASSERT_EQ(values.size(), 19);
    EXPECT_EQ(values[0], "2");
    EXPECT_EQ(values[1], row[1].toString());
    EXPECT_EQ(values[2], "Decript file");
    EXPECT_EQ(values[3], "Rijndael");
    EXPECT_EQ(values[4], "SHA256");
    EXPECT_EQ(values[5], "10:20:30.125 ms");
    EXPECT_EQ(values[6], "10:20:31.359 ms");
    EXPECT_EQ(values[7], row[7].toString());
    EXPECT_EQ(values[9], row[8].toString());
    EXPECT_EQ(values[11], row[9].toString());
    EXPECT_NE(values[11], "0");
    EXPECT_EQ(values[12], "HBETA.ENC9F2C");
    EXPECT_EQ(values[13], row[11].toString());
    // The report shows the destination date to the second, without milliseconds.
    EXPECT_EQ(values[16], row[12].toDateTime().toString("dd.MM.yyyy hh:mm:ss"));
}

// A mail report has three rows: sender, subject and the body as one text row, with its empty line
// kept.
TEST(MailReportTest, PrintsSenderSubjectAndBody)
{
    const ReportContent content = MailReportContent({ QStringLiteral("ana@example.org"),
        QStringLiteral("Keys"), QStringLiteral("line one\n\nline three") });
    EXPECT_EQ(content.Title, "Tolvex message");
    EXPECT_EQ(content.TitleRight, "For official use");
    EXPECT_EQ(content.ProductLine, "Vantry");
    EXPECT_EQ(content.FooterText, "Mail message");
    ASSERT_EQ(content.Blocks.size(), 1u);
    const QList<ReportRow>& rows = content.Blocks[0].Rows;
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].Fields[0].Label, "Sender:");
    EXPECT_EQ(rows[0].Fields[0].Value, "ana@example.org");
    EXPECT_EQ(rows[1].Fields[0].Label, "Subject:");
    EXPECT_EQ(rows[1].Fields[0].Value, "Keys");
    EXPECT_EQ(rows[2].RowKind, ReportRow::Kind::Text);
    EXPECT_EQ(rows[2].Text, "line one\n\nline three");
}

// An empty name gets the default file name. "week.fpr.old" is kept as it is, while "week.FPR" gets
// ".fpr" added, so the match is case-sensitive. A folder named like a report stays a folder. An
// empty folder, or a choice that was not accepted, gives no path.
TEST(ReportPathsTest, ReportFileNames)
{
    const struct {
        bool accepted;
        const char* folder;
        const char* name;
        const char* expected; // nullptr: nothing
    } cases[] = {
        { true, "/data/", "", "/data/Vantry_Report.fpr" },
        { true, "/data", "", "/data/Vantry_Report.fpr" },
        { true, "/data", "week", "/data/week.fpr" },
        { true, "/data", "week.fpr", "/data/week.fpr" },
        { true, "/data", "week.fpr.old", "/data/week.fpr.old" },
        { true, "/data/x.fpr", "week", "/data/x.fpr/week" },
        { true, "/data", "week.FPR", "/data/week.FPR.fpr" },
        { true, "", "week", nullptr },
        { false, "/data", "week", nullptr },
    };
    for (const auto& c : cases) {
        const std::optional<QString> path = ReportFilePath({ c.accepted, c.folder, c.name });
        SCOPED_TRACE(std::string(c.folder) + " + " + c.name);
        if (c.expected == nullptr)
            EXPECT_FALSE(path.has_value());
        else
            EXPECT_EQ(path.value_or("<none>"), c.expected);
    }
    // An export path has no default name, so an empty name gives no path.
    EXPECT_EQ(ReportExportPath({ true, "/data", "r.pdf" }).value_or("<none>"), "/data/r.pdf");
    EXPECT_FALSE(ReportExportPath({ false, "/data", "r.pdf" }).has_value());
    EXPECT_FALSE(ReportExportPath({ true, "/data", "" }).has_value());
}

// 40 blocks of 12 rows each need more than three pages. Each page part must be a whole block,
// ending there with all 12 lines, and the blocks must appear in order.
TEST(ReportLayoutTest, BlocksStayWholeAndLongTextRunsOverPages)
{
    ReportContent content;
    for (int i = 0; i < 40; ++i) {
        ReportBlock block;
        for (int r = 0; r < 12; ++r)
            block.Rows << ReportRow { ReportRow::Kind::Fields,
                { { "Label:", QString("v%1.%2").arg(i).arg(r) } }, {} };
        content.Blocks.push_back(block);
    }
    ReportLayout layout;
    layout.Prepare(content);
    EXPECT_EQ(layout.PageCount(), 1);
    EXPECT_FALSE(layout.LayoutMore(10));
    layout.LayoutAll();
    ASSERT_GT(layout.PageCount(), 3);
    int blocks = 0;
    for (int page = 0; page < layout.PageCount(); ++page)
        for (const ReportLayout::PageBlock& part : layout.PageBlocks(page)) {
            EXPECT_TRUE(part.Ends) << "block " << part.Block << " split on page " << page;
            EXPECT_EQ(part.Lines.size(), 12u);
            EXPECT_EQ(part.Block, blocks++);
        }
    EXPECT_EQ(blocks, 40);

    // A message longer than a page goes on over the next pages, line by line, empty lines kept.
    QString body;
    for (int i = 0; i < 200; ++i)
        body += QString("Line %1 of the message\n\n").arg(i);
    ReportLayout mail;
    mail.Prepare(MailReportContent({ "a@b.c", "Long", body }));
    mail.LayoutAll();
    ASSERT_GE(mail.PageCount(), 3);
    QStringList lines;
    for (int page = 0; page < mail.PageCount(); ++page)
        for (const ReportLayout::PageBlock& part : mail.PageBlocks(page))
            for (const ReportLayout::Line& line : part.Lines)
                if (line.Kind == ReportRow::Kind::Text)
                    lines << line.Text;
    // Joining the text lines of all pages with newlines gives back the body exactly, so no line is
    // lost or doubled at a page break.
    EXPECT_EQ(lines.join('\n'), body);
    // The footer counts the pages of the whole layout.
    EXPECT_EQ(mail.PageFooterText(0), QString("Page: 1 of %1").arg(mail.PageCount()));
}

TEST(ReportLayoutTest, LongValuesWrapWithinTheirColumn)
{
    ReportLayout layout;
    const QString path = "/home/user/Documents/" + QString("deeply/nested/folder/").repeated(12) + "file.bin";
    // Each wrapped piece fits within 4000, and the pieces join back to the path with nothing added
    // or lost.
    const QStringList lines = layout.ValueFont().Wrap(path, 4000);
    ASSERT_GT(lines.size(), 2);
    EXPECT_EQ(lines.join(QString()), path);
    for (const QString& line : lines)
        EXPECT_LE(layout.ValueFont().Width(line), 4000);
    // A run with nothing to break at is still split, and it still rejoins unchanged.
    const QStringList unbroken = layout.ValueFont().Wrap(QString(300, 'F'), 4000);
    EXPECT_EQ(unbroken.join(QString()), QString(300, 'F'));
}

// The search ignores case. Each call takes the previous hit and goes on after it, and gives
// nothing when no more matches exist. Each block has "File type:" in rows 5 and 12.
TEST_F(ReportTest, FindWalksEveryOccurrenceInOrder)
{
    ReportLayout layout = TwoRecordLayout();
    std::optional<ReportLayout::Hit> hit = layout.FindNext("file type:", std::nullopt);
    QStringList seen;
    while (hit) {
        seen << QString("%1/%2/%3").arg(hit->Block).arg(hit->Row).arg(hit->Field);
        EXPECT_FALSE(hit->Rect.isEmpty());
        hit = layout.FindNext("file type:", hit);
    }
    EXPECT_EQ(seen.join(' '), "0/5/0 0/12/0 1/5/0 1/12/0");
    // A heading is found once, then the search goes on after it.
    const auto heading = layout.FindNext("destination FILE", std::nullopt);
    ASSERT_TRUE(heading);
    // A heading hit has field -1, since headings have no fields.
    EXPECT_EQ(heading->Field, -1);
    const auto after = layout.FindNext("destination FILE", heading);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->Row, heading->Row + 1);
    EXPECT_FALSE(layout.FindNext("no such text", std::nullopt));
}

TEST_F(ReportTest, PdfHoldsEveryLabelAndValue)
{
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    ReportLayout layout = TwoRecordLayout();
    const QString pdf = ExportPath("Vantry_Report.pdf");
    QDir().mkpath(QFileInfo(pdf).absolutePath());
    ExportReportToPdf(layout, pdf);

    QString text;
    ASSERT_TRUE(RunProgram("pdftotext", { pdf, "-" }, &text));
    EXPECT_EQ(Missing(ExpectedTexts(data), text), QStringList());
    EXPECT_TRUE(text.contains(QString("Page: 1 of %1").arg(layout.PageCount()))) << text.toStdString();
    EXPECT_TRUE(text.contains("Vantry Report"));

    QString info;
    ASSERT_TRUE(RunProgram("pdfinfo", { "-meta", pdf }, &info));
    EXPECT_TRUE(info.contains("<dc:creator><rdf:Seq><rdf:li>Vantry</rdf:li>")) << info.toStdString();
    ASSERT_TRUE(RunProgram("pdfinfo", { pdf }, &info));
    EXPECT_TRUE(info.contains(QRegularExpression("Creator: +Vantry\n"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression("Page size: +595(\\.\\d+)? x 842(\\.\\d+)? pts \\(A4\\)")))
        << info.toStdString();

    // A picture of the first page, to look at.
    const QString png = dir.filePath("page");
    ASSERT_TRUE(RunProgram("pdftoppm", { "-png", "-r", "60", "-f", "1", "-l", "1", pdf, png }));
    const QImage page(png + "-1.png");
    ASSERT_FALSE(page.isNull());
    // A4 is 595 pt wide, and 595 / 72 × 60 ≈ 495.8 pixels at 60 dpi, so 496 ± 2.
    EXPECT_NEAR(page.width(), 496, 2);
    // With VANTRY_SHOT_DIR set, the picture is kept there to be looked at.
    if (qEnvironmentVariableIsSet("VANTRY_SHOT_DIR"))
        page.save(qEnvironmentVariable("VANTRY_SHOT_DIR") + "/report_pdf_page1.png");
}

TEST_F(ReportTest, HtmlRendersInABrowserAndHoldsEveryLabelAndValue)
{
    const QString chromium = QStandardPaths::findExecutable("chromium");
    if (chromium.isEmpty())
        GTEST_SKIP() << "chromium is not installed";
    ReportLayout layout = TwoRecordLayout();
    const QString html = ExportPath("Vantry_Report.html");
    QDir().mkpath(QFileInfo(html).absolutePath());
    ExportReportToHtml(layout, html);
    const QString source = ReadText(html);
    // The picture is embedded as a PNG data URI, so opening the file needs no other file.
    EXPECT_TRUE(source.contains("src=\"data:image/png;base64,iVBORw0KGgo")); // the mark, inside the file
    EXPECT_FALSE(source.contains("src=\"http")) << "the file must stand alone";

    const QString home = dir.filePath("browser-home");
    QDir().mkpath(home);
    // Its own profile folder and HOME keep the browser's files in the temporary folder. --dump-dom
    // prints the page's document after it has been loaded.
    const QStringList common { "--headless", "--no-sandbox", "--disable-gpu", "--user-data-dir=" + home };
    QString dom;
    ASSERT_TRUE(RunProgram(chromium, common + QStringList { "--dump-dom", "file://" + html }, &dom, home));
    EXPECT_EQ(Missing(ExpectedTexts(data), dom), QStringList());
    EXPECT_TRUE(dom.contains(QString("Page: 1 of %1").arg(layout.PageCount())));

    const QString shot = dir.filePath("html.png");
    // A screenshot is taken so the test can check that something was actually drawn.
    ASSERT_TRUE(RunProgram(chromium,
        common + QStringList { "--screenshot=" + shot, "--window-size=900,1200", "file://" + html }, nullptr,
        home));
    const QImage picture(shot);
    ASSERT_FALSE(picture.isNull());
    // Something was drawn: the page is not one plain colour.
    EXPECT_NE(picture.pixel(40, 40), picture.pixel(picture.width() / 2, 150));
    if (qEnvironmentVariableIsSet("VANTRY_SHOT_DIR"))
        picture.save(qEnvironmentVariable("VANTRY_SHOT_DIR") + "/report_html.png");
}

TEST_F(ReportTest, RtfReadByAnOfficeSuiteHoldsEveryLabelAndValue)
{
    const QString soffice = QStandardPaths::findExecutable("soffice");
    if (soffice.isEmpty())
        GTEST_SKIP() << "soffice is not installed";
    ReportLayout layout = TwoRecordLayout();
    const QString rtf = ExportPath("Vantry_Report.rtf");
    QDir().mkpath(QFileInfo(rtf).absolutePath());
    ExportReportToRtf(layout, rtf);

    const QString home = dir.filePath("office-home");
    const QString out = dir.filePath("office-out");
    QDir().mkpath(home);
    // The office suite converts the RTF to UTF-8 text in the out folder, naming the result after
    // the input file.
    ASSERT_TRUE(RunProgram(soffice,
        { "--headless", "--convert-to", "txt:Text (encoded):UTF8", "--outdir", out, rtf }, nullptr, home));
    const QString text = ReadText(out + "/Vantry_Report.txt");
    ASSERT_FALSE(text.isEmpty());
    EXPECT_EQ(Missing(ExpectedTexts(data), text), QStringList());
    EXPECT_TRUE(text.contains(QString("Page: 1 of %1").arg(layout.PageCount()))) << text.toStdString();
}

// Writing into a folder that does not exist throws std::runtime_error for each format, and none of
// them creates the folder.
TEST_F(ReportTest, AFailedExportLeavesNothing)
{
    ReportLayout layout = TwoRecordLayout();
    const QString missing = dir.filePath("no such folder/Vantry_Report");
    using Export = void (*)(ReportLayout&, const QString&);
    for (Export write :
        { Export(&ExportReportToPdf), Export(&ExportReportToHtml), Export(&ExportReportToRtf) })
        EXPECT_THROW(write(layout, missing), std::runtime_error);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("no such folder")));

    // An export over an older file replaces it whole, and leaves no other file behind.
    const QString pdf = ExportPath("r.pdf");
    // A file that is already there must be replaced: the result starts like a PDF, and no other
    // file, hidden ones included, is left beside it.
    test::WriteReportFile(pdf, "old");
    ExportReportToPdf(layout, pdf);
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().startsWith("%PDF-"));
    EXPECT_EQ(
        QDir(QFileInfo(pdf).absolutePath()).entryList(QDir::Files | QDir::Hidden), QStringList { "r.pdf" });
}

TEST(RtfWriterTest, EscapesWhatTheFormatReserves)
{
    const struct {
        const char16_t* text;
        const char* rtf;
    } cases[] = {
        { u"plain", "plain" },
        { u"a{b}c\\d", "a\\{b\\}c\\\\d" },
        { u"tab\there", "tab\\tab here" },
        { u"two\r\nlines", "two\\line lines" },
        { u"\u00e9t\u00e9", "\\u233?t\\u233?" },
        { u"\u043e", "\\u1086?" },
        { u"\uffe9", "\\u-23?" },
        { u"\U0001F512", "\\u-10179?\\u-8942?" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(RtfWriter::Escape(QString::fromUtf16(c.text)), QByteArray(c.rtf)) << c.rtf;
}

// Adding the same font twice returns the same index. Colours are numbered from 1 in the order they
// are first used, so red is cf1 and the blue cell is clcbpat2. Size 12 is written as fs24, and the
// row height 300 appears as trrh-300.
TEST(RtfWriterTest, WritesAWholeDocument)
{
    RtfWriter rtf;
    const int font = rtf.AddFont("DejaVu Sans");
    EXPECT_EQ(rtf.AddFont("DejaVu Sans"), font);
    rtf.SetInfo("Title", "Vantry", "Vantry");
    rtf.SetFooter({ { "Footer text", { font, 8, false, false, {} }, {}, 0, 0 } });
    rtf.Paragraph({ { "Bold red", { font, 12, true, false, QColor(255, 0, 0) }, {}, 0, 0 } });
    rtf.TableRow({ { 2000, { { "cell", {}, {}, 0, 0 } }, RtfWriter::Align::Left, QColor(0, 0, 255) } }, 300);
    rtf.PageBreak();
    const QByteArray out = rtf.Finish();
    EXPECT_TRUE(out.startsWith("{\\rtf1\\ansi"));
    EXPECT_TRUE(out.contains("{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}"));
    EXPECT_TRUE(out.contains("{\\f0\\fs24\\b\\cf1 Bold red}"));
    EXPECT_TRUE(out.contains("\\trrh-300\\clcbpat2\\cellx2000"));
    EXPECT_TRUE(out.contains("{\\footer"));
    EXPECT_TRUE(out.endsWith("\\page\n}\n"));
    // Finish can be called again after more output. The paragraph added after the page break
    // starts with \pagebb.
    rtf.Paragraph({ { "next", {}, {}, 0, 0 } });
    EXPECT_TRUE(rtf.Finish().contains("\\pard\\plain\\pagebb\\ql {\\f0\\fs20 next}\\par"));
    // Every opened group is closed.
    EXPECT_EQ(out.count('{'), out.count('}'));
}
