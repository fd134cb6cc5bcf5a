/*
 * Print writes text to standard output as UTF-8 with no newline added; Complain prefixes the
 * program's name and ends the line.
 */
#include "tool_output.h"

#include <cstdio>

namespace vantry::cli {

void Print(const QString& text)
{
    std::fputs(text.toUtf8().constData(), stdout);
}

void Complain(const QString& text)
{
    std::fprintf(stderr, "vantry-crypt: %s\n", text.toUtf8().constData());
}

} // namespace vantry::cli
