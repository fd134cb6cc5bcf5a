#pragma once

#include <QFile>
#include <QHostAddress>
#include <QMap>
#include <QString>
#include <QTcpServer>

namespace vantry::test {

// The facts of the loopback mail servers the test fixture started (servers.env):
// ports, accounts, the CA file; empty when the tests run without the fixture.
inline QMap<QString, QString> MailServerFacts()
{
    QMap<QString, QString> facts;
    QFile env(qEnvironmentVariable("VANTRY_MAIL_SERVERS") + QStringLiteral("/servers.env"));
    if (!env.open(QIODevice::ReadOnly))
        return facts;
    for (const QByteArray& line : env.readAll().split('\n')) {
        const qsizetype eq = line.indexOf('=');
        if (eq > 0)
            facts.insert(QString::fromUtf8(line.left(eq)), QString::fromUtf8(line.mid(eq + 1)));
    }
    return facts;
}

// A loopback port nothing listens on.
inline quint16 ClosedPort()
{
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost))
        return 0;
    const quint16 port = server.serverPort();
    server.close();
    return port;
}

} // namespace vantry::test
