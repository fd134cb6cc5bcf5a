/*
 * Draws the bar by rewriting one line of standard error after a carriage return, and ends that
 * line only if it was drawn.
 */
#include "progress_bar.h"

#include <cstdio>

namespace vantry::cli {

namespace {
constexpr int kWidth = 40;
}

ProgressBar::~ProgressBar()
{
    if (shown_)
        std::fputc('\n', stderr);
}

void ProgressBar::Show(int percent)
{
    // 40 cells, so 50 percent fills 20; percent is expected within 0 to 100.
    const int filled = percent * kWidth / 100;
    const QByteArray bar = QByteArray(filled, '#') + QByteArray(kWidth - filled, ' ');
    std::fprintf(stderr, "\r%s [%s] %3d%%", caption_.toUtf8().constData(), bar.constData(), percent);
    std::fflush(stderr);
    shown_ = true;
}

} // namespace vantry::cli
