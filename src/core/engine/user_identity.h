#pragma once

#include <QByteArray>
#include <QString>

namespace vantry::core {

// The user identifier of records and mail: bound to this machine, but never the
// machine's own identity, which must not travel in reports and mail. It is an
// application-specific digest of the machine id, shown as five groups of four
// hexadecimal digits ("1A2B - 3C4D - ...").
QString CurrentUserIdFor(const QByteArray& machineId);
// The identifier of this machine (from /etc/machine-id, or the host name).
QString ComputeCurrentUserID();

} // namespace vantry::core
