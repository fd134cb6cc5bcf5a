#pragma once

#include <QString>

namespace vantry::core {

class ReportLayout;

// The report written whole or not at all; each lays out what is not laid out yet
// and throws std::runtime_error when the file cannot be written.
//
// PDF: vector pages with the fonts embedded; the product is named as the author
// and the creator.
void ExportReportToPdf(ReportLayout& layout, const QString& path);
// HTML: one self-contained file, the pages one below the other at a fixed width,
// the pictures as PNG data inside it.
void ExportReportToHtml(ReportLayout& layout, const QString& path);
// RTF: the pages as laid out, with exact row heights, page breaks and each page's
// footer written as text, the pictures as PNG.
void ExportReportToRtf(ReportLayout& layout, const QString& path);

// The name the exports give as author and creator.
QString ReportAuthor();

} // namespace vantry::core
