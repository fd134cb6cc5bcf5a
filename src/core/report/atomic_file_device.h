#pragma once

#include "core/util/atomic_file_writer.h"

#include <QByteArray>
#include <QIODevice>

#include <optional>

namespace vantry::core {

// A write-only device over an AtomicFileWriter, for Qt writers that want a device:
// the file appears whole at Commit or not at all. Errors while writing are kept and
// thrown by Commit, since the writers that use a device do not look at them.
class AtomicFileDevice final : public QIODevice {
public:
    explicit AtomicFileDevice(const QString& target);
    ~AtomicFileDevice() override;

    bool isSequential() const override { return true; }
    // Puts the file in place; throws std::runtime_error when anything failed.
    void Commit();

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    // Hands the gathered bytes to the writer.
    bool Drain();

    AtomicFileWriter writer_;
    // Writers of this kind write many small pieces; they reach the file in large ones.
    QByteArray pending_;
    std::optional<QString> error_;
};

} // namespace vantry::core
