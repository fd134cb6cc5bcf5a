/*
 * Gathers what Qt writers write into pending_ and hands it to the AtomicFileWriter in pieces of at
 * least kPiece (262144) bytes. The first failure is kept in error_, makes every later write return
 * -1, and is thrown by Commit.
 */
#include "atomic_file_device.h"

#include <stdexcept>

namespace vantry::core {

namespace {

constexpr qsizetype kPiece = 1 << 18;

} // namespace

AtomicFileDevice::AtomicFileDevice(const QString& target)
    : writer_(target)
{
    pending_.reserve(kPiece + 4096);
    // Opened at once, so a writer can use the device without opening it.
    open(QIODevice::WriteOnly);
}

AtomicFileDevice::~AtomicFileDevice() = default;

qint64 AtomicFileDevice::readData(char*, qint64)
{
    return -1;
}

bool AtomicFileDevice::Drain()
{
    if (error_)
        return false;
    try {
        writer_.Write(pending_.constData(), static_cast<std::size_t>(pending_.size()));
    } catch (const std::exception& failure) {
        error_ = QString::fromUtf8(failure.what());
        return false;
    }
    pending_.clear();
    return true;
}

qint64 AtomicFileDevice::writeData(const char* data, qint64 size)
{
    if (error_)
        return -1;
    pending_.append(data, size);
    if (pending_.size() >= kPiece && !Drain())
        return -1;
    return size;
}

void AtomicFileDevice::Commit()
{
    if (!Drain())
        throw std::runtime_error(error_->toStdString());
    close();
    writer_.Commit();
}

} // namespace vantry::core
