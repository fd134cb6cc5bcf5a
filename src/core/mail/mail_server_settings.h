#pragma once

#include "public_mail.h"

#include <QString>

namespace vantry::core {

// The account the debug editor sends from: its address and SMTP server are kept
// in the settings file; its password is typed at each use and never kept.
struct ServiceMailSettings {
    QString ServiceAddress;
    QString ServiceSMTPServer = QStringLiteral("smtp-mail.outlook.com");
    quint16 ServiceSMTPPort = 587;
};

// Section "Mail" of a settings file. A missing file or key, or a port that is not
// one, gives the default of the struct.
MailServerSettings LoadMailServerSettings(const QString& iniPath);
ServiceMailSettings LoadServiceMailSettings(const QString& iniPath);

// Writes the keys into the file, leaving every other line as it was. Throws
// std::runtime_error naming the path when the file cannot be written.
void SaveMailServerSettings(const QString& iniPath, const MailServerSettings& settings);
void SaveServiceMailSettings(const QString& iniPath, const ServiceMailSettings& settings);

} // namespace vantry::core
