#pragma once

#include <QDateTime>
#include <QString>

namespace vantry::core {

// "Date: dd.mm.yyyy<TAB>Time: hh:mm:ss.zzz ms<TAB>text", the line of the debug memo.
QString DebugLineText(const QDateTime& moment, const QString& text);

} // namespace vantry::core
