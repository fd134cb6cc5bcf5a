/*
 * Reads and writes the "Mail" section of an INI settings file for two groups, the mail server
 * settings and the service account settings. Each load starts from a default-constructed struct
 * and takes a key's value only when it is present, falling back to the struct's default otherwise.
 * Ports also fall back when they are out of range. Each save writes that group's keys and then
 * saves the file once.
 */
#include "mail_server_settings.h"

#include "core/util/ini_file.h"

namespace vantry::core {

namespace {

const QString kSection = QStringLiteral("Mail");

quint16 ReadPort(const IniFile& ini, const QString& key, quint16 fallback)
{
    // The struct's default doubles as the read default, so a missing key gives it directly.
    const int port = ini.ReadInteger(kSection, key, fallback);
    // Example: a stored port of 0 or 70000 lies outside 1..65535 and gives the fallback; 995 is
    // kept.
    return port >= 1 && port <= 65535 ? static_cast<quint16>(port) : fallback;
}

} // namespace

MailServerSettings LoadMailServerSettings(const QString& iniPath)
{
    const IniFile ini(iniPath);
    const MailServerSettings defaults;
    MailServerSettings settings;
    settings.SMTPServer = ini.ReadString(kSection, QStringLiteral("SMTPServer"), defaults.SMTPServer);
    settings.SMTPPort = ReadPort(ini, QStringLiteral("SMTPPort"), defaults.SMTPPort);
    settings.POPServer = ini.ReadString(kSection, QStringLiteral("POPServer"), defaults.POPServer);
    settings.POPPort = ReadPort(ini, QStringLiteral("POPPort"), defaults.POPPort);
    settings.ExtraCAFile = ini.ReadString(kSection, QStringLiteral("ExtraCAFile"), defaults.ExtraCAFile);
    settings.SystemRecipient
        = ini.ReadString(kSection, QStringLiteral("SystemRecipient"), defaults.SystemRecipient);
    return settings;
}

ServiceMailSettings LoadServiceMailSettings(const QString& iniPath)
{
    const IniFile ini(iniPath);
    const ServiceMailSettings defaults;
    ServiceMailSettings settings;
    settings.ServiceAddress
        = ini.ReadString(kSection, QStringLiteral("ServiceAddress"), defaults.ServiceAddress);
    settings.ServiceSMTPServer
        = ini.ReadString(kSection, QStringLiteral("ServiceSMTPServer"), defaults.ServiceSMTPServer);
    settings.ServiceSMTPPort = ReadPort(ini, QStringLiteral("ServiceSMTPPort"), defaults.ServiceSMTPPort);
    return settings;
}

void SaveMailServerSettings(const QString& iniPath, const MailServerSettings& settings)
{
    IniFile ini(iniPath);
    ini.WriteString(kSection, QStringLiteral("SMTPServer"), settings.SMTPServer);
    ini.WriteInteger(kSection, QStringLiteral("SMTPPort"), settings.SMTPPort);
    ini.WriteString(kSection, QStringLiteral("POPServer"), settings.POPServer);
    ini.WriteInteger(kSection, QStringLiteral("POPPort"), settings.POPPort);
    ini.WriteString(kSection, QStringLiteral("ExtraCAFile"), settings.ExtraCAFile);
    ini.WriteString(kSection, QStringLiteral("SystemRecipient"), settings.SystemRecipient);
    // Nothing reaches the disk until this call, after all six keys are set.
    ini.Save();
}

void SaveServiceMailSettings(const QString& iniPath, const ServiceMailSettings& settings)
{
    IniFile ini(iniPath);
    ini.WriteString(kSection, QStringLiteral("ServiceAddress"), settings.ServiceAddress);
    ini.WriteString(kSection, QStringLiteral("ServiceSMTPServer"), settings.ServiceSMTPServer);
    ini.WriteInteger(kSection, QStringLiteral("ServiceSMTPPort"), settings.ServiceSMTPPort);
    // The service password is not among the keys written.
    ini.Save();
}

} // namespace vantry::core
