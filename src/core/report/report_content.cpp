/*
 * Builds the ReportContent that the layout and the exports print. The process report gets one
 * block of labelled rows and two headings per process-history row; the mail report gets one block
 * with sender, subject and body. Values become printed strings here, so the layout only ever sees
 * text.
 */
#include "report_content.h"

#include "core/records/record_tables.h"
#include "core/records/vantry_data.h"

#include <QDateTime>

namespace vantry::core {

namespace {

// A field's value as the report prints it: nulls empty, date-times with the date
// and the time of day.
QString PrintedValue(const QVariant& value)
{
    // Invalid and null values both print as an empty string.
    if (!value.isValid() || value.isNull())
        return {};
    // Date-times use a fixed day.month.year pattern with seconds; every other type uses
    // QVariant::toString.
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    return value.toString();
}

ReportRow Heading(const QString& text)
{
    ReportRow row;
    row.RowKind = ReportRow::Kind::Heading;
    row.Text = text;
    return row;
}

ReportRow Fields(QList<ReportField> fields)
{
    ReportRow row;
    row.Fields = std::move(fields);
    return row;
}

} // namespace

QString ProductMarkText()
{
    return QStringLiteral("Secure file workstation");
}

ReportContent ProcessReportContent(const TVantryData& data)
{
    // The start column's name comes from ProcessStartTimeField. The block below reads values by
    // position 0 to 18, so the order of this list and the v(i) indexes must change together.
    const QString start = ProcessStartTimeField();
    const QStringList fields { QStringLiteral("No"), QStringLiteral("ProcessDate"),
        QStringLiteral("ProcessType"), QStringLiteral("Chipher"), QStringLiteral("Hash"), start,
        QStringLiteral("ProcessEndTime"), QStringLiteral("SourceFile"), QStringLiteral("SourceFileType"),
        QStringLiteral("SourceFileSizeAsString"), QStringLiteral("SourceFileDate"),
        QStringLiteral("SourceFileCheckSum"), QStringLiteral("SourceFileHash"),
        QStringLiteral("DestinationFile"), QStringLiteral("DestinationFileType"),
        QStringLiteral("DestinationFileSizeAsString"), QStringLiteral("DestinationFileDate"),
        QStringLiteral("DestinationFileCheckSum"), QStringLiteral("DestinationFileHash") };

    ReportContent content;
    content.Title = QStringLiteral("PROCESS REPORT");
    content.TitleRight = QStringLiteral("For official use");
    content.ProductLine = QStringLiteral("Vantry - LE");
    content.MarkText = ProductMarkText();
    content.FooterText = QStringLiteral("Vantry Report");
    content.GreyBar = true;

    // Rows returns each row's values in the order of fields; row[i] is read without a bounds
    // check, so every row must hold all 19 values.
    const QList<QVariantList> rows = data.Rows(RecordTable::ProcessDataSet, fields);
    content.Blocks.reserve(rows.size());
    for (const QVariantList& row : rows) {
        auto v = [&row](int i) { return PrintedValue(row[i]); };
        ReportBlock block;
        // 17 rows: three multi-field rows, two headings and twelve single-field rows.
        block.Rows.reserve(17);
        // This first row is row 0, which the layout and the exports shade.
        block.Rows << Fields({ { QStringLiteral("Process No:"), v(0) }, { QStringLiteral("Date:"), v(1) },
            { QStringLiteral("Process:"), v(2) } });
        block.Rows << Fields({ { QStringLiteral("Chipher:"), v(3) }, { QStringLiteral("Hash:"), v(4) } });
        block.Rows << Fields(
            { { QStringLiteral("Start process:"), v(5) }, { QStringLiteral("Stop process:"), v(6) } });
        block.Rows << Heading(QStringLiteral("Source File"));
        block.Rows << Fields({ { QStringLiteral("Source file:"), v(7) } });
        block.Rows << Fields({ { QStringLiteral("File type:"), v(8) } });
        block.Rows << Fields({ { QStringLiteral("File size:"), v(9) } });
        block.Rows << Fields({ { QStringLiteral("File date:"), v(10) } });
        block.Rows << Fields({ { QStringLiteral("File checksum:"), v(11) } });
        block.Rows << Fields({ { QStringLiteral("File hash:"), v(12) } });
        block.Rows << Heading(QStringLiteral("Destination File"));
        block.Rows << Fields({ { QStringLiteral("Destination file:"), v(13) } });
        block.Rows << Fields({ { QStringLiteral("File type:"), v(14) } });
        block.Rows << Fields({ { QStringLiteral("File size:"), v(15) } });
        block.Rows << Fields({ { QStringLiteral("File date:"), v(16) } });
        block.Rows << Fields({ { QStringLiteral("File checksum:"), v(17) } });
        block.Rows << Fields({ { QStringLiteral("File hash:"), v(18) } });
        content.Blocks.push_back(std::move(block));
    }
    return content;
}

QList<ReportField> MailReportMessage::Fields() const
{
    // Sender first, then subject; MailReportContent gives each its own row.
    return { { QStringLiteral("Sender:"), Sender }, { QStringLiteral("Subject:"), Subject } };
}

ReportContent MailReportContent(const MailReportMessage& message)
{
    ReportContent content;
    content.Title = QStringLiteral("Tolvex message");
    content.TitleRight = QStringLiteral("For official use");
    content.ProductLine = QStringLiteral("Vantry");
    content.MarkText = ProductMarkText();
    content.FooterText = QStringLiteral("Mail message");

    ReportBlock block;
    // One field per row, so each uses the fixed label column of single-field rows.
    for (const ReportField& field : message.Fields())
        block.Rows << Fields({ field });
    // The body is one Text row; the layout wraps it into lines that may continue on later pages.
    ReportRow body;
    body.RowKind = ReportRow::Kind::Text;
    body.Text = message.Body;
    block.Rows << body;
    content.Blocks.push_back(std::move(block));
    return content;
}

} // namespace vantry::core
