/*
 * Tests how command-line arguments become an open request and how that request reaches the main
 * window. initTestCase points HOME at a temporary folder with a Documents folder inside it, and
 * Write puts test files there. The data-driven test checks that OpenRequestFromArguments takes the
 * first argument that names an existing item and splits it into a parent folder and a name. The
 * last test builds the main window from the same parts main() would, hands it a request, and
 * checks that the file is selected and an encryption run is prepared for it.
 */
#include "gui/common/prompts.h"
#include "gui/info/open_with.h"
#include "gui/main/information_form.h"
#include "gui/main/main_menu_form.h"
#include "gui/packages/file_manager_form.h"
#include "gui/settings/system_settings_form.h"
#include "gui/standard/standard_encripting_form.h"

#include "core/common/prompter.h"
#include "core/engine/process_engine.h"
#include "core/records/vantry_data.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <memory>

using namespace vantry;

class OpenWithTest : public QObject {
    Q_OBJECT

    QTemporaryDir home;
    // Set in initTestCase, which Qt Test runs before any data function, so the Write calls in
    // requestIsTheFirstExistingItem_data already see it.
    QString docs;

    // Creates any missing parent folders, writes a fixed payload and returns the absolute path;
    // the path is returned whether or not the write succeeded.
    QString Write(const QString& relative)
    {
        const QString path = docs + QLatin1Char('/') + relative;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write("some bytes");
        return path;
    }

private slots:
    void initTestCase()
    {
        // Everything the program derives from HOME then stays inside the temporary folder, which
        // is deleted with the test object.
        qputenv("HOME", home.path().toUtf8());
        docs = home.path() + QStringLiteral("/Documents");
        QDir().mkpath(docs);
    }

    void requestIsTheFirstExistingItem_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("name");
        // The files must exist before the rows are built, because the rows carry their real paths;
        // in is their parent folder.
        const QString file = Write(QStringLiteral("in/a file.txt"));
        const QString other = Write(QStringLiteral("other.bin"));
        const QString in = docs + QStringLiteral("/in");
        // An empty name column means no request is expected at all.
        QTest::newRow("none") << QStringList {} << QString() << QString();
        // An option and a path that does not exist are both passed over, so nothing is left.
        QTest::newRow("missing and options")
            << QStringList { QStringLiteral("--x"), docs + QStringLiteral("/nope") } << QString()
            << QString();
        QTest::newRow("file") << QStringList { file } << in << QStringLiteral("a file.txt");
        QTest::newRow("file address")
            << QStringList { QUrl::fromLocalFile(file).toString() } << in << QStringLiteral("a file.txt");
        // Order decides: nope is skipped, and other.bin wins even though a valid file follows it.
        QTest::newRow("first existing wins") << QStringList { docs + QStringLiteral("/nope"), other, file }
                                             << docs << QStringLiteral("other.bin");
        // A folder yields its parent as the folder and its own name; the trailing separator does
        // not give an empty name.
        QTest::newRow("folder with trailing separator")
            << QStringList { in + QStringLiteral("/") } << docs << QStringLiteral("in");
        // The .. and . segments are cleaned away, so the folder comes out as in.
        QTest::newRow("unclean path") << QStringList { in + QStringLiteral("/../in/./a file.txt") } << in
                                      << QStringLiteral("a file.txt");
        // The root has no parent folder and no name, so it gives no request.
        QTest::newRow("root is skipped") << QStringList { QStringLiteral("/") } << QString() << QString();
        // A relative argument is resolved against the current working directory.
        QTest::newRow("relative") << QStringList { QDir::current().relativeFilePath(file) } << in
                                  << QStringLiteral("a file.txt");
    }

    void requestIsTheFirstExistingItem()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, folder);
        QFETCH(QString, name);
        const auto request = gui::OpenRequestFromArguments(arguments);
        // A request must exist exactly when the row expects a name.
        QCOMPARE(request.has_value(), !name.isEmpty());
        if (request) {
            QCOMPARE(request->folder, folder);
            QCOMPARE(request->name, name);
        }
    }

    // The program's start as main() makes it, then the file the desktop hands over.
    void fileHandedOverIsSelectedWithEncryptionArmed()
    {
        core::ScriptedPrompter prompter;
        gui::SetPrompter(&prompter);
        core::ProcessState state;
        core::TVantryData data;
        core::ProcessEngine engine(state);
        gui::TLocalFile fileManager(nullptr, nullptr, state);
        gui::TSystemSettingsForm settings(nullptr, &fileManager, state, docs);
        gui::TStandardEncriptingForm standard(nullptr, docs + QStringLiteral("/Vantry/System/DAV.ini"));
        gui::TInformationForm information;
        gui::TMainMenuForm form({ state, data, engine, settings, standard, fileManager, information });
        form.show();
        // FirstShow runs after show(), the same order the main window gets at program start.
        form.FirstShow();

        const QString file = Write(QStringLiteral("deep/er/secret notes.txt"));
        const auto request = gui::OpenRequestFromArguments({ file });
        QVERIFY(request.has_value());
        gui::OpenWithVantry(form, *request);

        // Selection happens through the event loop, so this polls for up to 10 seconds.
        QTRY_COMPARE_WITH_TIMEOUT(form.SelectedFile, QStringLiteral("secret notes.txt"), 10000);
        // The path is cleaned first, so only the folder it names is compared.
        QCOMPARE(QDir::cleanPath(form.ShownFolder()), docs + QStringLiteral("/deep/er"));
        QCOMPARE(state.SourcePath, file);
        // The request prepares a run: the process kind is the encrypting kind for the current
        // method.
        QCOMPARE(state.ProcessKind, core::EncryptingKindOf(state.ProcessMethod));
        // The target is the encrypted folder plus the file's own name.
        QVERIFY(state.TargetPath.startsWith(state.EncryptedFolder));
        QVERIFY(state.TargetPath.endsWith(QStringLiteral("/secret notes.txt")));
        // The engine is shut down while the objects it works with still exist.
        engine.Shutdown();
        gui::SetPrompter(nullptr);
    }
};

QTEST_MAIN(OpenWithTest)
#include "open_with_test.moc"
