#pragma once

#include <QString>
#include <QTextCharFormat>

#include <utility>

class QTextDocument;

namespace vantry::core {

// The look of a search mark in the message editor: orange text on light yellow.
QTextCharFormat SearchMarkFormat();

// Gives every occurrence of text (letter case counts) the format, from the start
// to the end; returns the last occurrence's position and length, or -1 and 0.
// An empty text marks nothing.
std::pair<int, int> MarkAllOccurrences(
    QTextDocument& document, const QString& text, const QTextCharFormat& format);

// Replaces every occurrence of oldText by newText (letter case counts) from left to
// right, going on right after each inserted text, in one undo step; returns the
// number replaced. An empty oldText replaces nothing.
int ReplaceAllOccurrences(QTextDocument& document, const QString& oldText, const QString& newText);

} // namespace vantry::core
