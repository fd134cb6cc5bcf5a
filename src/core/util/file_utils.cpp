#include "file_utils.h"

namespace vantry::core {

QString SizeToText(std::int64_t size)
{
    return QString::number(size) + QStringLiteral(" Byte");
}

} // namespace vantry::core
