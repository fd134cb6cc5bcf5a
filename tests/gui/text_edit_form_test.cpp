#include "gui/common/prompts.h"
#include "gui/editors/text_edit_form.h"
#include "gui/packages/file_manager_form.h"
#include "support/screenshots.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QFontComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QtTest>

#include <memory>

using namespace vantry;
using gui::TTextEditForm;

namespace {

QPushButton* Button(QWidget* panel, const QString& text)
{
    for (QPushButton* button : panel->findChildren<QPushButton*>())
        if (button->text() == text)
            return button;
    return nullptr;
}

QTextCharFormat FormatAt(QTextEdit* editor, int position)
{
    QTextCursor cursor(editor->document());
    cursor.setPosition(position + 1); // the format of the character before the cursor
    return cursor.charFormat();
}

} // namespace

class TextEditFormTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { vantry::test::PrepareScreenshots(); }

    void init()
    {
        state = core::ProcessState();
        fileManager = std::make_unique<gui::TLocalFile>(nullptr, nullptr, state);
        form = std::make_unique<TTextEditForm>(*fileManager);
        shownPurposes.clear();
    }

    void cleanup()
    {
        form.reset();
        fileManager.reset();
    }

    void StartsWithItsCaptionsAndPanels()
    {
        QCOMPARE(form->windowTitle(), QStringLiteral("Debug editor"));
        QCOMPARE(form->RowPanel->text(), QStringLiteral("Row: 0"));
        QCOMPARE(form->ColumnPanel->text(), QStringLiteral(" Column - 0"));
        QCOMPARE(form->ModePanel->text(), QStringLiteral("Insert mode"));
        QCOMPARE(form->FontSize->currentText(), QStringLiteral("10"));
        QStringList sizes;
        for (int i = 0; i < form->FontSize->count(); ++i)
            sizes << form->FontSize->itemText(i);
        QCOMPARE(sizes, (QStringList { "8", "10", "12", "14", "18", "24" }));
        QCOMPARE(form->Editor->document()->defaultFont().family(), QStringLiteral("Arial"));
        QCOMPARE(form->CutAction->text(), QStringLiteral("Cut ...\tCtrl+X"));
        for (QWidget* panel : { form->PasswordPanel, form->MailSettingsPanel, form->SendMailPanel,
                 form->SearchPanel, form->ReplacePanel })
            QVERIFY(panel->isHidden());
        QVERIFY(!form->EMailAction->isEnabled());

        // The View items show and hide their parts.
        const std::pair<QAction*, QWidget*> parts[] = { { form->ControlPanelItem, form->ControlPanel },
            { form->StatusPanelItem, form->StatusPanel }, { form->FontSettingsItem, form->FontPanel },
            { form->ProcessIndicatorsItem, form->IndicatorPanel } };
        for (const auto& [item, part] : parts) {
            QVERIFY(item->isChecked());
            QVERIFY(!part->isHidden());
            item->trigger();
            QVERIFY(part->isHidden());
            item->trigger();
            QVERIFY(!part->isHidden());
        }
    }

    void GetsTheDebugLinesAndShowsTheCaret()
    {
        form->DebugLines = [] { return QStringLiteral("first line\nsecond line"); };
        form->show();
        QTest::keyClick(form->Editor, Qt::Key_Delete, Qt::AltModifier);
        QCOMPARE(form->Editor->toPlainText(), QStringLiteral("first line\nsecond line"));
        QTextCursor cursor = form->Editor->textCursor();
        cursor.setPosition(14); // "sec|ond"
        form->Editor->setTextCursor(cursor);
        QTest::keyRelease(form->Editor, Qt::Key_Shift);
        QCOMPARE(form->RowPanel->text(), QStringLiteral(" Row - 2"));
        QCOMPARE(form->ColumnPanel->text(), QStringLiteral(" Column - 4"));
    }

    void InsertSwitchesTheTypingMode()
    {
        form->show();
        QTest::keyClick(form->Editor, Qt::Key_Insert);
        QCOMPARE(form->ModePanel->text(), QStringLiteral("Override mode"));
        QVERIFY(form->Editor->overwriteMode());
        QTest::keyClick(form->Editor, Qt::Key_Insert);
        QCOMPARE(form->ModePanel->text(), QStringLiteral("Insert mode"));
        QVERIFY(!form->Editor->overwriteMode());
    }

    void CtrlXClosesTheWindow()
    {
        form->show();
        form->Editor->setPlainText(QStringLiteral("kept"));
        form->Editor->selectAll();
        QTest::keyClick(form->Editor, Qt::Key_X, Qt::ControlModifier);
        QVERIFY(!form->isVisible());
        QCOMPARE(form->Editor->toPlainText(), QStringLiteral("kept"));
    }

    void SearchMarksEveryOccurrenceAndSelectsTheLast()
    {
        form->Editor->setPlainText(QStringLiteral("abc Abc abc"));
        form->SearchEdit->setText(QStringLiteral("abc"));
        Button(form->SearchPanel, QStringLiteral("Search"))->click();
        const QColor background(255, 255, 198);
        const QColor text(234, 117, 0);
        for (const int at : { 0, 8 }) {
            QCOMPARE(FormatAt(form->Editor, at).background().color(), background);
            QCOMPARE(FormatAt(form->Editor, at).foreground().color(), text);
        }
        QVERIFY(FormatAt(form->Editor, 4).background().color() != background); // "Abc": case counts
        QCOMPARE(form->Editor->textCursor().selectionStart(), 8);
        QCOMPARE(form->Editor->textCursor().selectedText(), QStringLiteral("abc"));

        QTextCursor caret = form->Editor->textCursor();
        caret.setPosition(2);
        form->Editor->setTextCursor(caret);
        for (const char* absent : { "zzz", "" }) {
            form->SearchEdit->setText(QString::fromUtf8(absent));
            Button(form->SearchPanel, QStringLiteral("Search"))->click();
            QCOMPARE(form->Editor->textCursor().position(), 2);
        }
    }

    void ReplaceGoesOnAfterTheInsertedTextAndRestoreTurnsItBack_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("oldText");
        QTest::addColumn<QString>("newText");
        QTest::addColumn<QString>("replaced");
        QTest::addColumn<QString>("restored");
        QTest::newRow("growing") << "aaa"
                                 << "a"
                                 << "aa"
                                 << "aaaaaa"
                                 << "aaa";
        QTest::newRow("removing") << "abab"
                                  << "ab"
                                  << ""
                                  << ""
                                  << "";
        QTest::newRow("case counts") << "Cat cat"
                                     << "cat"
                                     << "dog"
                                     << "Cat dog"
                                     << "Cat cat";
        QTest::newRow("empty search") << "abc"
                                      << ""
                                      << "x"
                                      << "abc"
                                      << "abc";
    }

    void ReplaceGoesOnAfterTheInsertedTextAndRestoreTurnsItBack()
    {
        QFETCH(QString, text);
        QFETCH(QString, oldText);
        QFETCH(QString, newText);
        QFETCH(QString, replaced);
        QFETCH(QString, restored);
        form->Editor->setPlainText(text);
        form->OldStrEdit->setText(oldText);
        form->NewStrEdit->setText(newText);
        Button(form->ReplacePanel, QStringLiteral("Replace"))->click();
        QCOMPARE(form->Editor->toPlainText(), replaced);
        QCOMPARE(form->OldString, oldText);
        QCOMPARE(form->NewString, newText);
        if (newText.isEmpty())
            return; // restoring from an empty text replaces nothing
        Button(form->ReplacePanel, QStringLiteral("Restore"))->click();
        QCOMPARE(form->Editor->toPlainText(), restored);
    }

    void FontControlsFormatTheSelection()
    {
        form->Editor->setPlainText(QStringLiteral("plain bold"));
        QTextCursor cursor = form->Editor->textCursor();
        cursor.setPosition(6);
        cursor.setPosition(10, QTextCursor::KeepAnchor);
        form->Editor->setTextCursor(cursor);
        form->FontSize->setCurrentText(QStringLiteral("18"));
        emit form->FontSize->textActivated(QStringLiteral("18"));
        const int red = form->FontColor->findText(QStringLiteral("Red"));
        form->FontColor->setCurrentIndex(red);
        emit form->FontColor->activated(red);
        QCOMPARE(FormatAt(form->Editor, 7).fontPointSize(), 18.0);
        QCOMPARE(FormatAt(form->Editor, 7).foreground().color(), QColor(Qt::red));
        QVERIFY(FormatAt(form->Editor, 1).fontPointSize() != 18.0);
        emit form->FontSize->textActivated(QStringLiteral("big"));
        QCOMPARE(FormatAt(form->Editor, 7).fontPointSize(), 8.0);
        vantry::test::SaveScreenshot(*form, QStringLiteral("debug_editor.png"));
    }

    void SavedRichTextLoadsBackWithItsFormats()
    {
        QTemporaryDir dir;
        form->Editor->setPlainText(QString::fromUtf8("plain \xE2\x82\xAC {x}\\ red"));
        QTextCursor cursor(form->Editor->document());
        cursor.setPosition(13);
        cursor.setPosition(16, QTextCursor::KeepAnchor);
        QTextCharFormat red;
        red.setForeground(QColor(Qt::red));
        red.setFontPointSize(18);
        red.setFontWeight(QFont::Bold);
        cursor.mergeCharFormat(red);
        QTextCursor end(form->Editor->document());
        end.movePosition(QTextCursor::End);
        end.insertBlock();
        end.insertText(QStringLiteral("second\tline"));

        AnswerFileManager(dir.path(), QString()); // an empty name saves "Result.rtf"
        form->SaveAction->trigger();
        const QString saved = dir.filePath(QStringLiteral("Result.rtf"));
        QVERIFY(QFile::exists(saved));
        const QString text = form->Editor->toPlainText();

        form->NewAction->trigger();
        QCOMPARE(form->Editor->toPlainText(), QString());
        AnswerFileManager(dir.path(), QStringLiteral("Result"));
        form->LoadAction->trigger();
        QCOMPARE(shownPurposes, (QList<int> { 17, 16 }));
        QCOMPARE(form->Editor->toPlainText(), text);
        QCOMPARE(form->Editor->document()->blockCount(), 2);
        const QTextCharFormat loaded = FormatAt(form->Editor, 14);
        QCOMPARE(loaded.foreground().color(), QColor(Qt::red));
        QCOMPARE(loaded.fontPointSize(), 18.0);
        QVERIFY(loaded.fontWeight() >= QFont::Bold);
        QVERIFY(FormatAt(form->Editor, 1).fontWeight() < QFont::Bold);
        QCOMPARE(FormatAt(form->Editor, 1).fontFamilies().toStringList().value(0), QStringLiteral("Arial"));
    }

    void RichTextFromOtherProgramsLoadsWithItsFormats()
    {
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("wordpad.rtf")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(
            "{\\rtf1\\ansi\\ansicpg1252\\deff0\\nouicompat{\\fonttbl{\\f0\\fnil\\fcharset0 Calibri;}"
            "{\\f1\\fswiss Arial;}}\r\n{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}\r\n"
            "{\\*\\generator Riched20 10.0.19041}{\\info{\\title hidden}}\\viewkind4\\uc1 \r\n"
            "\\pard\\sa200\\f0\\fs22 Caf\\'e9 \\cf1\\b red\\cf0\\b0  and \\u8364?\\{x\\}\\par\r\n"
            "{\\f1\\fs36\\cf2\\highlight1 big\\line blue}\\tab end\\par\r\n}\r\n");
        file.close();
        AnswerFileManager(dir.path(), QStringLiteral("wordpad.rtf"));
        form->LoadAction->trigger();
        const QTextDocument* document = form->Editor->document();
        QCOMPARE(document->blockCount(), 2);
        QCOMPARE(document->firstBlock().text(), QString::fromUtf8("Caf\xC3\xA9 red and \xE2\x82\xAC{x}"));
        QCOMPARE(document->lastBlock().text(),
            QStringLiteral("big") + QChar(QChar::LineSeparator) + QStringLiteral("blue\tend"));
        const QTextCharFormat red = FormatAt(form->Editor, 5);
        QCOMPARE(red.foreground().color(), QColor(Qt::red));
        QVERIFY(red.fontWeight() >= QFont::Bold);
        QCOMPARE(red.fontPointSize(), 11.0);
        QCOMPARE(red.fontFamilies().toStringList().value(0), QStringLiteral("Calibri"));
        const int big = document->lastBlock().position();
        const QTextCharFormat blue = FormatAt(form->Editor, big);
        QCOMPARE(blue.foreground().color(), QColor(Qt::blue));
        QCOMPARE(blue.background().color(), QColor(Qt::red));
        QCOMPARE(blue.fontPointSize(), 18.0);
        QCOMPARE(blue.fontFamilies().toStringList().value(0), QStringLiteral("Arial"));
        QVERIFY(FormatAt(form->Editor, big + 10).foreground().color() != QColor(Qt::blue)); // after the group
    }

    void AFileThatIsNotRichTextLoadsAsPlainText()
    {
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("notes.rtf")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("just {text}\\ here\n");
        file.close();
        AnswerFileManager(dir.path(), QStringLiteral("notes.rtf"));
        form->LoadAction->trigger();
        QCOMPARE(form->Editor->toPlainText(), QStringLiteral("just {text}\\ here\n"));
    }

private:
    void AnswerFileManager(const QString& folder, const QString& name)
    {
        QTimer::singleShot(0, fileManager.get(), [this, folder, name] {
            if (!fileManager->isVisible())
                return AnswerFileManager(folder, name);
            shownPurposes << fileManager->Model().FunctionIndex;
            fileManager->GoToFolder(folder);
            fileManager->Model().SetFileNameEdit(name);
            fileManager->accept();
        });
    }

    QList<int> shownPurposes;
    core::ProcessState state;
    std::unique_ptr<gui::TLocalFile> fileManager;
    std::unique_ptr<TTextEditForm> form;
};

QTEST_MAIN(TextEditFormTest)
#include "text_edit_form_test.moc"
