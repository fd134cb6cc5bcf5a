/*
 * Exercises the about, help, update, contact and welcome windows. initTestCase fixes the
 * application version so the about window has a known string. Each test builds a form, checks its
 * labels, text or buttons, and mostly saves a screenshot. The update tests poll the form's
 * asynchronous check from single-shot timers that run inside the modal loop. The welcome test uses
 * a marker that is kept per settings file.
 */
#include "gui/info/about_form.h"
#include "gui/info/contact_form.h"
#include "gui/info/help_form.h"
#include "gui/info/update_form.h"
#include "gui/info/welcome_form.h"
#include "support/screenshots.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

using namespace vantry;

namespace {

// Writes the bytes to path, replacing any existing content; the file closes when the QFile goes
// out of scope.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

class InfoFormsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The about test expects "Version 3.14.2", so this value must stay in step with that
        // comparison.
        QApplication::setApplicationVersion(QStringLiteral("3.14.2"));
        vantry::test::PrepareScreenshots();
    }

    void aboutShowsVersionAndEveryLibraryWithItsLicence()
    {
        gui::TAboutForm form;
        QCOMPARE(form.VersionLabel->text(), QStringLiteral("Version 3.14.2"));
        const QString text = form.LicenceText->toPlainText();
        const char* const named[][2]
            = { { "Qt", "LGPL" }, { "QScintilla", "GPL" }, { "SQLite", "public domain" }, { "libzip", "BSD" },
                  { "GMime", "LGPL" }, { "libcurl", "curl" }, { "OpenSSL", "Apache" } };
        // Each table cell is a paragraph: a library's name, its use, its licence.
        const QStringList lines = text.split(QLatin1Char('\n'));
        // For each library, finds the paragraph whose whole text is its name and searches that
        // paragraph and the next two for the licence word. For example, the row found for "SQLite"
        // is joined with its two following paragraphs, and the result must contain "public
        // domain".
        for (const auto& library : named) {
            const qsizetype row = lines.indexOf(QString::fromLatin1(library[0]));
            QVERIFY2(row >= 0, library[0]);
            QVERIFY2(lines.mid(row, 3).join(QLatin1Char(' ')).contains(QString::fromLatin1(library[1])),
                library[0]);
        }
        form.show();
        vantry::test::SaveScreenshot(form, QStringLiteral("about_form.png"));
    }

    void aboutWithoutVersionSaysUnknown()
    {
        // The version is empty only while the form is built and is restored at once. This shows
        // that the label is fixed at construction, and later tests still see 3.14.2.
        QApplication::setApplicationVersion(QString());
        gui::TAboutForm form;
        QApplication::setApplicationVersion(QStringLiteral("3.14.2"));
        QCOMPARE(form.VersionLabel->text(), QStringLiteral("Version unknown"));
    }

    void helpPageCoversEveryWindowAndItsContentsLinksLead()
    {
        gui::THelpForm form;
        QCOMPARE(form.Browser->source(), gui::THelpForm::HelpPage());
        QFile page(QStringLiteral(":/help/index.html"));
        QVERIFY(page.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(page.readAll());
        const QString shown = form.Browser->toPlainText();
        for (const char* window :
            { "Main window", "Package window", "System settings", "Standard cipher settings",
                "File manager dialog", "Report preview", "Mail (Tolvex)", "Text editors" })
            QVERIFY2(shown.contains(QString::fromLatin1(window)), window);

        // Every link inside the page has its anchor.
        const QRegularExpression link(QStringLiteral("href=\"#([^\"]+)\""));
        int links = 0;
        // Every internal link "#x" must have a matching name="x" in the same page; for example,
        // "#cipher" requires name="cipher".
        for (const QRegularExpressionMatch& match : link.globalMatch(html)) {
            ++links;
            QVERIFY2(html.contains(QStringLiteral("name=\"%1\"").arg(match.captured(1))),
                qPrintable(match.captured(1)));
        }
        // At least twelve internal links guard against the contents list being dropped while the
        // anchor check passes on an empty set.
        QVERIFY(links >= 12);

        // Navigating to an anchor adds a history entry, so Back becomes available.
        form.Browser->setSource(QUrl(QStringLiteral("#cipher")));
        QVERIFY(form.Browser->isBackwardAvailable());
        form.show();
        vantry::test::SaveScreenshot(form, QStringLiteral("help_form.png"));
    }

    void updateWindowTakesTheAddressFromTheSettingsAndShowsAFailure()
    {
        QTemporaryDir dir;
        const QString settings = dir.filePath(QStringLiteral("Vantry.ini"));
        WriteFile(settings, "[Updates]\r\nAddress=http://localhost:1/version.txt\r\n");
        gui::TUpdateForm form;
        bool sawFailure = false;
        // Polls every 10 ms until the form is visible, its check has stopped and the busy bar is
        // hidden. It then records whether the status, Download and Retry show the failure, saves a
        // screenshot and rejects the form. The std::function captures itself by reference so that
        // it can reschedule itself.
        std::function<void()> closeWhenAnswered = [&] {
            if (form.isVisible() && !form.Check().Running() && !form.BusyBar->isVisible()) {
                sawFailure
                    = form.StatusLabel->text().contains(QStringLiteral("http://localhost:1/version.txt"))
                    && form.StatusLabel->text().contains(QStringLiteral("not an https:// address"))
                    && !form.DownloadButton->isEnabled() && form.RetryButton->isEnabled();
                vantry::test::SaveScreenshot(form, QStringLiteral("update_form_failed.png"));
                // Only the accepting button may report true; it is disabled after a failure.
                form.DownloadButton->click();
                form.reject();
                return;
            }
            QTimer::singleShot(10, &form, closeWhenAnswered);
        };
        QTimer::singleShot(0, &form, closeWhenAnswered);
        // Execute runs the modal loop in which the timers fire; after the rejection it must return
        // false.
        QVERIFY(!form.Execute(settings));
        QVERIFY(sawFailure);
    }

    void updateWindowShowsTheCheckWhileItRuns()
    {
        gui::TUpdateForm form;
        // The check to a loopback https address is still running right after StartCheck, which
        // lets the running state be inspected.
        form.StartCheck(QUrl(QStringLiteral("https://127.0.0.1:9/version.txt")), QStringLiteral("1.0"));
        QVERIFY(form.Check().Running());
        QVERIFY(form.StatusLabel->text().contains(QStringLiteral("127.0.0.1")));
        QVERIFY(!form.DownloadButton->isEnabled());
        form.show();
        vantry::test::SaveScreenshot(form, QStringLiteral("update_form_running.png"));
        // Closing the window ends the check it started.
        form.reject();
        QVERIFY(!form.Check().Running());
        QVERIFY(form.StatusLabel->text().contains(QStringLiteral("cancelled")));
    }

    void contactCopiesAddressAndPage()
    {
        gui::TContactForm form;
        // The clipboard is cleared first so that its text can only come from the Copy click.
        QApplication::clipboard()->clear();
        form.CopyButton->click();
        const QString copied = QApplication::clipboard()->text();
        QVERIFY(copied.contains(QString::fromLatin1(gui::kContactAddress)));
        QVERIFY(copied.contains(QString::fromLatin1(gui::kContactPage)));
        form.show();
        vantry::test::SaveScreenshot(form, QStringLiteral("contact_form.png"));
    }

    void welcomeGreetsOncePerSettingsFile()
    {
        QTemporaryDir dir;
        const QString settings = dir.filePath(QStringLiteral("Vantry.ini"));
        // A fresh temporary directory has no marker, and marking one settings file leaves any
        // other path unmarked.
        QVERIFY(gui::TWelcomeForm::ShouldShow(settings));
        gui::TWelcomeForm::MarkShown(settings);
        QVERIFY(!gui::TWelcomeForm::ShouldShow(settings));
        QVERIFY(gui::TWelcomeForm::ShouldShow(dir.filePath(QStringLiteral("Other.ini"))));
        gui::TWelcomeForm form;
        // The timer fires inside Execute's modal loop, and accept makes Execute return true.
        QTimer::singleShot(0, &form, [&form] {
            vantry::test::SaveScreenshot(form, QStringLiteral("welcome_form.png"));
            form.accept();
        });
        QVERIFY(form.Execute());
    }
};

QTEST_MAIN(InfoFormsTest)
#include "info_forms_test.moc"
