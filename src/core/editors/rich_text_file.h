#pragma once

#include <QByteArray>
#include <QString>

class QTextDocument;

namespace vantry::core {

// Fills the document from rich text: paragraphs, line breaks, tabs, fonts, sizes,
// bold, italic, text and background colours; pictures, headers, footers and other
// destinations are left out. Bytes that are not rich text are taken as UTF-8 plain
// text. Unbalanced groups end the reading where the text ends.
void ReadRichTextInto(const QByteArray& bytes, QTextDocument& document);

// The document as rich text: one paragraph per block with the fonts, sizes, bold,
// italic and text colours of its fragments, titled as given.
QByteArray RichTextOf(const QTextDocument& document, const QString& title = {});

} // namespace vantry::core
