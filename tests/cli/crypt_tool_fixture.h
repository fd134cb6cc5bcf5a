#pragma once

#include "core/standard/standard_test_files.h"
#include "support/qt_app.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace vantry::test {

// How one run of the tool ended.
struct ToolRun {
    int status = -1;
    QString out;
    QString err;
};

// Runs the real vantry-crypt on real files in a temporary folder, with a home of
// the test's own so no saved choice of the user's applies.
class VantryCrypt : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureCoreApplication();
        ASSERT_TRUE(dir.isValid());
        home = dir.filePath(QStringLiteral("home"));
        QDir().mkpath(home + QStringLiteral("/Documents"));
        passwordFile = WriteFile(Path(QStringLiteral("password.txt")), "s\xc3\xa9same ouvre-toi\n");
    }

    QString Path(const QString& name) const { return dir.filePath(name); }
    QString Dav() const { return home + QStringLiteral("/Documents/Vantry/System/DAV.ini"); }

    // Runs the tool in a session of its own, without a terminal.
    ToolRun Tool(const QStringList& arguments, const QByteArray& input = {}) const
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home);
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
        process.setProcessEnvironment(environment);
        process.setChildProcessModifier([] { ::setsid(); });
        process.start(QStringLiteral(VANTRY_CRYPT_PROGRAM), arguments);
        EXPECT_TRUE(process.waitForStarted());
        process.write(input);
        process.closeWriteChannel();
        EXPECT_TRUE(process.waitForFinished(120000));
        ToolRun run;
        run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        run.out = QString::fromUtf8(process.readAllStandardOutput());
        run.err = QString::fromUtf8(process.readAllStandardError());
        return run;
    }

    QTemporaryDir dir;
    QString home;
    QString passwordFile;
    const QString password = QString::fromUtf8("s\xc3\xa9same ouvre-toi");
};

} // namespace vantry::test
