#pragma once

#include <QList>
#include <QString>

#include <vector>

namespace vantry::core {

class TVantryData;

// One label and its value as a report prints them.
struct ReportField {
    QString Label;
    QString Value;
};

// A line of a record block: up to three fields side by side, a heading over the
// fields that follow, or a paragraph of free text that may run over pages.
struct ReportRow {
    enum class Kind { Fields, Heading, Text };
    Kind RowKind = Kind::Fields;
    QList<ReportField> Fields;
    QString Text; // Heading and Text rows
};

// What one record prints; kept on one page whenever it fits on one.
struct ReportBlock {
    QList<ReportRow> Rows;
};

// A whole report before it is laid out on pages.
struct ReportContent {
    QString Title; // centred in the title band
    QString TitleRight; // right in the title band
    QString ProductLine; // left in the title band
    QString MarkText; // beside the product mark
    QString FooterText; // right in every page footer
    bool GreyBar = false; // a grey bar closes the title band
    std::vector<ReportBlock> Blocks;
};

// The process report: one block per row of the process history, in the order the
// grid shows them.
ReportContent ProcessReportContent(const TVantryData& data);

// The message the mail report prints, with the fields of the mail store's print
// record that the report shows.
struct MailReportMessage {
    QString Sender;
    QString Subject;
    QString Body;

    // The labelled fields in the order the report prints them; the body follows.
    QList<ReportField> Fields() const;
};

ReportContent MailReportContent(const MailReportMessage& message);

// The text of the product mark beside its picture.
QString ProductMarkText();

} // namespace vantry::core
