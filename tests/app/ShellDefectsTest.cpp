// The window as a new user meets it: the message window, the tab shown after a read, signals,
// Qt's own texts and the file dialogs' filter, an unreadable Kvo.ini.
#include <QCoreApplication>
#include <QFileDialog>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QSplitter>
#include <QTabWidget>

#include <csignal>
#include <sys/stat.h>

#include "app/KvoApplication.h"
#include "app/QtDialogService.h"
#include "app/SignalCloser.h"
#include "controls/ExtMemo.h"
#include "platform/IniFile.h"
#include "tests/app/RoadFixture.h"
#include "tests/model/SettingsFixtures.h"
#include "tests/support/FileBytes.h"

TEST_F(Road, MessageWindowStartsLimeOnWhiteAndTwoHundredHigh)
{
    TForm1& form = Make();
    form.show();
    QPlainTextEdit* lines = form.Memo().LineList();
    // The message list starts with lime text (00FF00) on a white base.
    EXPECT_EQ(lines->palette().color(QPalette::Text), QColor(0x00, 0xFF, 0x00));
    EXPECT_EQ(lines->palette().color(QPalette::Base), QColor(Qt::white));
    // Plain lines, the log's start line among them, take the list's own colour until a coloured
    // line sets another.
    ASSERT_GE(lines->document()->blockCount(), 2);
    // The first fragment of each block has no foreground brush, so the line is drawn in the
    // palette's Text colour set above.
    for (QTextBlock block = lines->document()->begin(); block.isValid(); block = block.next())
        EXPECT_EQ(block.begin().fragment().charFormat().foreground().style(), Qt::NoBrush)
            << block.text().toStdString();
    auto* splitter = qobject_cast<QSplitter*>(form.centralWidget());
    ASSERT_NE(splitter, nullptr);
    // value(1) is the height of the splitter's second pane; it gives 0 if there is no second pane,
    // so a missing pane also fails.
    EXPECT_EQ(splitter->sizes().value(1), 200);
}

TEST_F(Road, VersionNoteSitsUnderTheSaveOption)
{
    // This settings file is for version 2, for which the version note is shown on the ports tab.
    WriteSettings("KVO001.txt", VersionSettingsFile(2));
    TForm1& form = Show();
    SelectTab("TsPorty");
    // Events are processed after the tab switch, so that positions and widths are read from the
    // laid-out page.
    QCoreApplication::processEvents();
    auto* note = static_cast<QWidget*>(form.Control("verDescMemo"));
    auto* option = static_cast<QWidget*>(form.Control("port2_zapis_z_nastawami"));
    ASSERT_TRUE(note->isVisible());
    EXPECT_EQ(note->x(), option->x());
    EXPECT_EQ(note->width(), option->width());
}

TEST_F(Road, ReadWithoutASettingsFileShowsAVisibleTab)
{
    // The same message is expected twice, from the connect during Show and from the read, because
    // there is no KVO001.txt for device number 1.
    dialogs.ExpectMessage("Błąd", TMsgResult::Ok, "Nie znaleziono pliku nastaw dla numeru 1");
    TForm1& form = Show();
    // The settings tab is hidden here, so the read must not leave it as the current tab; the check
    // is that whatever tab is current is visible.
    ASSERT_FALSE(form.ControlVisible("tsPrgDzialania"));
    dialogs.ExpectMessage("Błąd", TMsgResult::Ok, "Nie znaleziono pliku nastaw dla numeru 1");
    form.N1Click();
    const int current = form.PageControl().currentIndex();
    ASSERT_GE(current, 0);
    EXPECT_TRUE(form.PageControl().isTabVisible(current));
}

TEST_F(Road, UnreadableIniIsReportedAndNotSavedOver)
{
    // A FIFO stands where Kvo.ini should be: it is not read, and the close does not replace it.
    const auto ini = root / "config" / "Kvo.ini";
    std::filesystem::remove(ini);
    // With the FIFO in its place, Make's read of Kvo.ini does not succeed.
    ASSERT_EQ(::mkfifo(ini.c_str(), 0600), 0);
    TForm1& form = Make();
    const std::vector<std::string> lines = LogLines();
    // The failed read is logged exactly once: one line, and only one, names the ini path.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [&](const std::string& l) { return l.find(ini.string()) != std::string::npos; }),
              1);
    dialogs.ExpectMessage("Błąd zapisu", TMsgResult::Ok,
                          "Nieudana próba zapisu do pliku " + ini.string() +
                              " (nie zapisano: pliku nie można było odczytać)");
    // The close still succeeds after the error box. is_fifo then confirms that the save left the
    // FIFO in place instead of writing a file over it.
    EXPECT_TRUE(form.close());
    EXPECT_TRUE(std::filesystem::is_fifo(ini));
}

TEST_F(Road, CommentOfOneEmptyLineSurvivesLoadAndSave)
{
    const std::string path = WriteSettings("KVO001.txt", "KVO 001\r\n\r\nKomentarz:\r\n\r\n-----\r\n");
    Show();
    // A comment of one empty line loads as a vector holding one empty string, not as an empty
    // vector, and saving writes that empty line back.
    ASSERT_EQ(Kvo().Comment, std::vector<std::string>{""});
    std::string err;
    ASSERT_TRUE(Kvo().SaveToFile(path, err)) << err;
    const std::string bytes = FileBytes(path);
    EXPECT_NE(bytes.find("Komentarz:\r\n\r\n---"), std::string::npos) << bytes;
}

// A comment line of a quarter of a megabyte shows cut in the memo, and the file keeps every character, also
// when another line of the comment was edited.
TEST_F(Road, LongCommentLineShowsCutAndIsSavedWhole)
{
    // 1 << 18 = 262144 characters. The memo shows only the first 65536 followed by "…".
    const std::string word(1 << 18, 'x');
    const std::string path =
        WriteSettings("KVO001.txt", "KVO 001\r\n\r\nKomentarz:\r\n" + word + "\r\nkrótka\r\n-----\r\n");
    TForm1& form = Show();
    const std::string shown = form.ControlText("memoComment");
    EXPECT_EQ(shown, std::string(65536, 'x') + "…\nkrótka");

    // The cut first line is left as shown and only the second line is edited. The saved file still
    // has all 262144 characters of the first line, followed by "druga".
    form.SetControlText("memoComment", std::string(65536, 'x') + "…\ndruga");
    std::string err;
    ASSERT_TRUE(Kvo().SaveToFile(path, err)) << err;
    const std::string bytes = FileBytes(path);
    EXPECT_NE(bytes.find("Komentarz:\r\n" + word + "\r\ndruga\r\n"), std::string::npos);
}

TEST(SignalCloser, TurnsTerminationSignalsIntoACall)
{
    // A new closer is made for each signal, and each raise must give exactly one call; the events
    // are pumped for at most 100 × 10 ms.
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        int calls = 0;
        TSignalCloser closer([&calls] { ++calls; });
        ASSERT_TRUE(closer.Active());
        std::raise(signal);
        for (int i = 0; i < 100 && calls == 0; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        EXPECT_EQ(calls, 1) << signal;
    }
}

TEST(QtTexts, DialogsSpeakPolishAndShowTheFilterOnce)
{
    // Once the Polish texts are installed, Qt's own button texts are translated, e.g. "Cancel"
    // becomes "Anuluj".
    ASSERT_TRUE(InstallPolishQtTexts(*QCoreApplication::instance()));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Anuluj");

    QFileDialog dialog;
    dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::HideNameFilterDetails);
    // The "description|patterns" form is turned into one Qt filter. With HideNameFilterDetails the
    // list shows only the description, while the filter itself carries both *.txt and *.TXT.
    dialog.setNameFilter(QtFileFilter("Text files (*.txt)|*.TXT"));
    auto* types = dialog.findChild<QComboBox*>("fileTypeCombo");
    ASSERT_NE(types, nullptr);
    EXPECT_EQ(types->currentText(), "Text files (*.txt)");
    EXPECT_EQ(dialog.nameFilters(), QStringList{"Text files (*.txt) (*.txt *.TXT)"});
}
