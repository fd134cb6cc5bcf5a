#pragma once

#include <QString>

namespace vantry::cli {

// A one-line progress bar on standard error, redrawn as the percentage changes.
class ProgressBar {
public:
    explicit ProgressBar(QString caption)
        : caption_(std::move(caption))
    {
    }
    ~ProgressBar();
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    void Show(int percent);

private:
    QString caption_;
    bool shown_ = false;
};

} // namespace vantry::cli
