#pragma once

#include <QString>

#include <cstddef>

namespace vantry::core {

// Writes a file whole or not at all: the bytes go to a hidden temporary file in
// the target's folder, and Commit flushes it to disk and renames it over the
// target. Without Commit the temporary file is removed and the target untouched.
// Errors throw std::runtime_error naming the target and the reason.
class AtomicFileWriter {
public:
    explicit AtomicFileWriter(const QString& target);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    void Write(const void* data, std::size_t size);
    void Commit();
    const QString& Target() const { return target_; }

private:
    [[noreturn]] void Fail(const QString& reason);

    QString target_;
    QByteArray tempPath_;
    int fd_ = -1;
};

} // namespace vantry::core
