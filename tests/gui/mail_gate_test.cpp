/*
 * Tests the frameless mail sign-in dialog TMailGate: its captions, the password preview toggle,
 * how Sign in checks and completes the typed address, Cancel, dragging the window by its surface,
 * and how gui::EnsureMailAccount uses the dialog together with the system settings form. Each test
 * gets a fresh ProcessState and ScriptedPrompter from init, and the prompter is registered
 * globally so every message the dialog raises lands in prompter.asked. Modal Execute calls are
 * driven by zero-delay timers, which fire only once the dialog's own event loop turns, so the
 * clicks happen while the dialog is running.
 */
#include "gui/common/prompts.h"
#include "gui/mail/mail_account_prompt.h"
#include "gui/mail/mail_gate.h"
#include "gui/settings/system_settings_form.h"
#include "support/screenshots.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace vantry;
using gui::TMailGate;

namespace {

// Expected prompt texts, compared exactly against what the prompter records, including the "\n\r"
// pair between the two sentences.
const QString kIncorrect
    = QStringLiteral("The entered e-mail address is incorrect.\n\rPlease enter a valid address.");
const QString kNotOutlook
    = QStringLiteral("Microsoft Outlook address required.\n\rPlease enter a correct address.");
const QString kNoPassword = QStringLiteral("An access password is not entered.\n\rPlease enter a password.");

// Builds a mouse event at a global point and converts it to the target's local coordinates; a move
// carries NoButton as its own button while `buttons` says what is held. sendEvent delivers it
// synchronously, so its effect is visible as soon as this returns.
void SendMouse(QWidget* target, QEvent::Type type, QPoint global, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, target->mapFromGlobal(global), global,
        type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

} // namespace

class MailGateTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { vantry::test::PrepareScreenshots(); }

    void init()
    {
        // Both are reset per test so that state.MailAddress and the recorded prompts of one test
        // never leak into the next.
        state = core::ProcessState();
        prompter = core::ScriptedPrompter();
        gui::SetPrompter(&prompter);
    }

    // Clears the global registration so nothing reaches this prompter once the test has ended.
    void cleanup() { gui::SetPrompter(nullptr); }

    // Besides the captions, each click of the preview box flips the echo mode: Password, then
    // Normal, then Password again.
    void ShowsItsCaptionsAndMasksThePassword()
    {
        TMailGate gate(nullptr, state);
        QVERIFY(gate.windowFlags().testFlag(Qt::FramelessWindowHint));
        QCOMPARE(gate.OKButton->text(), QStringLiteral("Sign in"));
        QCOMPARE(gate.CancelButton->text(), QStringLiteral("Cancel"));
        QCOMPARE(gate.PasswordCheck->text(), QStringLiteral("Preview password"));
        QStringList labels;
        // The captions are plain labels with no members of their own, so they are found among the
        // dialog's children by text.
        for (const QLabel* label : gate.findChildren<QLabel*>())
            labels << label->text();
        QVERIFY(labels.contains(QStringLiteral("E-mail")));
        QVERIFY(labels.contains(QStringLiteral("Password")));

        QCOMPARE(gate.PasswordEdit->echoMode(), QLineEdit::Password);
        gate.PasswordCheck->click();
        QCOMPARE(gate.PasswordEdit->echoMode(), QLineEdit::Normal);
        gate.PasswordCheck->click();
        QCOMPARE(gate.PasswordEdit->echoMode(), QLineEdit::Password);
    }

    void SignInChecksTheAddress_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message"); // empty: accepted
        QTest::addColumn<QString>("address"); // MailAddress afterwards
        // After a refusal, whether focus is expected on the password field (true) or on the
        // address field (false).
        QTest::addColumn<bool>("passwordFocused");

        QTest::newRow("bare name gets the domain") << "jane"
                                                   << "pw" << QString() << "jane@outlook.com" << false;
        QTest::newRow("outlook address") << "jane@outlook.com"
                                         << "pw" << QString() << "jane@outlook.com" << false;
        QTest::newRow("at sign without dot") << "jane@outlook"
                                             << "pw" << kIncorrect << "jane@outlook" << false;
        QTest::newRow("dot without at sign") << "jane.doe"
                                             << "pw" << kIncorrect << "jane.doe" << false;
        // An empty field is a bare name too.
        QTest::newRow("empty") << ""
                               << "pw" << QString() << "@outlook.com" << false;
        QTest::newRow("capital domain") << "jane@Outlook.com"
                                        << "pw" << kNotOutlook << "jane@Outlook.com" << false;
        QTest::newRow("other service") << "jane@example.com"
                                       << "pw" << kNotOutlook << "jane@example.com" << false;
        QTest::newRow("no password") << "jane@outlook.com"
                                     << "" << kNoPassword << "jane@outlook.com" << true;
    }

    // Types into both fields, then clicks Sign in and checks either a clean accept (no prompt,
    // Accepted result, window hidden) or exactly one prompt with the window still open and focus
    // on the field that needs fixing.
    void SignInChecksTheAddress()
    {
        QFETCH(QString, typed);
        QFETCH(QString, password);
        QFETCH(QString, message);
        QFETCH(QString, address);
        QFETCH(bool, passwordFocused);

        TMailGate gate(nullptr, state);
        gate.show();
        QVERIFY(QTest::qWaitForWindowExposed(&gate));
        QTest::keyClicks(gate.AddressEdit, typed);
        QTest::keyClicks(gate.PasswordEdit, password);
        // Focus is put back on the address field first, so focus on the password field afterwards
        // can only have been moved there by the dialog.
        gate.AddressEdit->setFocus();
        QTest::mouseClick(gate.OKButton, Qt::LeftButton);

        // Checked before the branch because the address is stored even when the dialog refuses it.
        QCOMPARE(state.MailAddress, address);
        if (message.isEmpty()) {
            QVERIFY(prompter.asked.isEmpty());
            QCOMPARE(gate.result(), int(QDialog::Accepted));
            QVERIFY(!gate.isVisible());
        } else {
            QCOMPARE(prompter.asked, QStringList { message });
            QVERIFY(gate.isVisible());
            QCOMPARE(gate.focusWidget(), passwordFocused ? gate.PasswordEdit : gate.AddressEdit);
        }
    }

    // Execute runs the dialog modally, so Cancel is clicked from a zero-delay timer inside its
    // loop. The address given through SetAddress must not reach state.MailAddress, and Cancel
    // raises no prompt.
    void CancelClosesWithoutAnAccount()
    {
        TMailGate gate(nullptr, state);
        gate.SetAddress(QStringLiteral("jane@outlook.com"));
        QTest::keyClicks(gate.PasswordEdit, QStringLiteral("secret"));
        QTimer::singleShot(0, &gate, [&gate] { QTest::mouseClick(gate.CancelButton, Qt::LeftButton); });
        QVERIFY(!gate.Execute());
        QVERIFY(state.MailAddress.isEmpty());
        QVERIFY(prompter.asked.isEmpty());
    }

    // Return in the password field is expected to sign in just as OK does. The bare name is
    // completed to the Outlook address, and the password comes back exactly as typed, space
    // included.
    void SignInHandsOutAddressAndPassword()
    {
        TMailGate gate(nullptr, state);
        QTimer::singleShot(0, &gate, [&gate] {
            QTest::keyClicks(gate.AddressEdit, QStringLiteral("jane"));
            QTest::keyClicks(gate.PasswordEdit, QStringLiteral("s3cret pass"));
            QTest::keyClick(gate.PasswordEdit, Qt::Key_Return);
        });
        const bool accepted = gate.Execute();
        QCOMPARE(prompter.asked, QStringList());
        QVERIFY(accepted);
        QCOMPARE(gate.MailAddress(), QStringLiteral("jane@outlook.com"));
        QCOMPARE(state.MailAddress, QStringLiteral("jane@outlook.com"));
        QCOMPARE(gate.Password(), QStringLiteral("s3cret pass"));
        QVERIFY(prompter.asked.isEmpty());
    }

    // Pressing on a label starts a drag and sets a SizeAllCursor override cursor. A move of (40,
    // 25) shifts the window by the same amount, and the release removes the override.
    void DraggingTheSurfaceMovesTheDialog()
    {
        TMailGate gate(nullptr, state);
        gate.show();
        QVERIFY(QTest::qWaitForWindowExposed(&gate));
        // The dialog is placed at a known spot so the expected end position is simply before plus
        // the drag offset.
        gate.move(100, 100);
        const QPoint before = gate.pos();
        QLabel* label = nullptr;
        for (QLabel* candidate : gate.findChildren<QLabel*>())
            if (candidate->text() == QStringLiteral("E-mail"))
                label = candidate;
        QVERIFY(label != nullptr);
        const QPoint start = label->mapToGlobal(label->rect().center());
        SendMouse(label, QEvent::MouseButtonPress, start, Qt::LeftButton);
        QCOMPARE(QApplication::overrideCursor() != nullptr, true);
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::SizeAllCursor);
        SendMouse(label, QEvent::MouseMove, start + QPoint(40, 25), Qt::LeftButton);
        SendMouse(label, QEvent::MouseButtonRelease, start + QPoint(40, 25), Qt::NoButton);
        QCOMPARE(gate.pos(), before + QPoint(40, 25));
        QVERIFY(QApplication::overrideCursor() == nullptr);
    }

    // Rows for EnsureMailAccount: signIn is how the timer answers the dialog if it appears, and
    // asked is whether it should appear at all. A stored address with an empty password is enough
    // to ask. When the user signs in, the typed "jane" and "typed" replace both stored values;
    // when the user cancels, nothing is stored and the result is false.
    void OpeningMailAsksOnlyWithoutAnAccount_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("signIn"); // the dialog's answer when it is shown
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QString>("accountAddress");
        QTest::addColumn<QString>("accountPassword");

        QTest::newRow("account there") << "me@outlook.com"
                                       << "pw" << true << false << true << "me@outlook.com"
                                       << "pw";
        QTest::newRow("no password, signed in") << "me@outlook.com"
                                                << "" << true << true << true << "jane@outlook.com"
                                                << "typed";
        QTest::newRow("nothing, signed in") << ""
                                            << "" << true << true << true << "jane@outlook.com"
                                            << "typed";
        QTest::newRow("nothing, cancelled") << ""
                                            << "" << false << true << false << ""
                                            << "";
    }

    void OpeningMailAsksOnlyWithoutAnAccount()
    {
        QFETCH(QString, address);
        QFETCH(QString, password);
        QFETCH(bool, signIn);
        QFETCH(bool, asked);
        QFETCH(bool, result);
        QFETCH(QString, accountAddress);
        QFETCH(QString, accountPassword);

        // The settings form keeps its files under the temporary directory. Values set on the model
        // are copied into the form's edits by SyncFromModel, and the checks at the end look at
        // both.
        QTemporaryDir base;
        gui::TSystemSettingsForm settings(nullptr, nullptr, state, base.path());
        settings.Settings().SetMailAddressEdit(address);
        settings.Settings().SetMailPasswordEdit(password);
        settings.SyncFromModel();
        TMailGate gate(nullptr, state);
        bool shown = false;
        // This fires once an event loop turns. If EnsureMailAccount shows the dialog modally, it
        // runs inside that loop and answers it; otherwise the dialog is not visible, so shown
        // stays false.
        QTimer::singleShot(0, &gate, [&] {
            shown = gate.isVisible();
            if (!shown)
                return;
            if (!signIn) {
                gate.CancelButton->click();
                return;
            }
            gate.AddressEdit->setText(QStringLiteral("jane"));
            gate.PasswordEdit->setText(QStringLiteral("typed"));
            gate.OKButton->click();
        });
        QCOMPARE(gui::EnsureMailAccount(settings, gate), result);
        // When no dialog was shown, no loop has run the pending timer yet, so events are processed
        // here to let it fire and record shown = false before the comparison.
        if (!asked)
            QCoreApplication::processEvents();
        QCOMPARE(shown, asked);
        // The account must agree in the settings model and in the form's visible edits.
        QCOMPARE(settings.Settings().MailAddressEdit(), accountAddress);
        QCOMPARE(settings.Settings().MailPasswordEdit(), accountPassword);
        QCOMPARE(settings.MailAddressEdit->text(), accountAddress);
        QCOMPARE(settings.MailPasswordEdit->text(), accountPassword);
    }

    void Screenshot()
    {
        // Skipped unless screenshots were requested in the environment, so normal runs write no
        // images.
        if (!vantry::test::ScreenshotsWanted())
            QSKIP("screenshots are taken only when VANTRY_SHOT_DIR is set");
        TMailGate gate(nullptr, state);
        gate.SetAddress(QStringLiteral("jane@outlook.com"));
        QTest::keyClicks(gate.PasswordEdit, QStringLiteral("secret"));
        gate.show();
        QVERIFY(QTest::qWaitForWindowExposed(&gate));
        vantry::test::SaveScreenshot(gate, QStringLiteral("mail_gate.png"));
    }

private:
    // Shared by every test through `state`, reset in init, and passed to each dialog the tests
    // build.
    core::ProcessState state;
    core::ScriptedPrompter prompter;
};

QTEST_MAIN(MailGateTest)
#include "mail_gate_test.moc"
