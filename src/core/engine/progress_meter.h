#pragma once

#include <QString>

#include <cstdint>

namespace vantry::core {

// Turns a file's percentages into what a person reads: how much is done, how
// fast, and how long is left. The rate is the average since the start, which
// steadies after the first moments; no estimate is given before a second of
// work or 1 % of the file.
class ProgressMeter {
public:
    void Start(std::int64_t totalBytes, std::int64_t nowMs);
    // The text for the percentage reached at `nowMs`.
    QString Text(int percent, std::int64_t nowMs) const;

    // "1.5 KiB", "12.0 MiB", ...
    static QString Bytes(double bytes);
    // "45 s left", "3 min 05 s left", "1 h 02 min left".
    static QString TimeLeft(double seconds);
    // Files of a run: "Files: 3 done, 7 left".
    static QString Files(int done, int total);

private:
    std::int64_t total_ = 0;
    std::int64_t startMs_ = 0;
};

} // namespace vantry::core
