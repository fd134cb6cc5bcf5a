#pragma once

#include <QString>

#include <stdexcept>

namespace vantry::core {

// A list file that cannot be written, read or understood. The message names the
// file and says what is wrong with it.
class RecordFileError : public std::runtime_error {
public:
    explicit RecordFileError(const QString& message)
        : std::runtime_error(message.toStdString())
    {
    }
};

} // namespace vantry::core
