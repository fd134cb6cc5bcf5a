#pragma once

#include <QString>

namespace vantry::cli {

// Results go to standard output; complaints, progress and run summaries to
// standard error, each line led by the program's name.
void Print(const QString& text);
void Complain(const QString& text);

} // namespace vantry::cli
