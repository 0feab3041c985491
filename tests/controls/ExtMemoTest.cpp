/*
 * Drives a shown TExtMemo and checks what ends up in its line list and in its log file. Text goes
 * in through AddText, AddLine or the pipe write descriptor. Lines are read back through LineCount
 * and Line, and through the QTextDocument blocks, whose formats give colour and weight. The
 * fixture fixes the stamp source to a constant so log contents can be compared byte for byte. It
 * also points the log into a subfolder that does not exist yet. Logging tests call
 * SetLogging(false) before reading the file, since the stop line is written when the log closes.
 */
#include <gtest/gtest.h>

#include "controls/ExtMemo.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QToolButton>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

// Text, colour and boldness of one displayed line, compared field by field with each case's
// expectation.
struct LineLook {
    QString text;
    TColor color;
    bool bold;
};

LineLook Look(const TExtMemo& memo, int index)
{
    const QTextBlock block = memo.LineList()->document()->findBlockByNumber(index);
    // An empty block has no fragment, so its block format is used instead. Otherwise the first
    // fragment's format stands for the whole line, so a line is judged by the look of its start.
    QTextCharFormat format = block.begin().atEnd() ? block.charFormat()
                                                   : block.begin().fragment().charFormat();
    return {block.text(), FromQColor(format.foreground().color()),
            format.fontWeight() == QFont::Bold};
}

std::string ReadFile(const QString& name)
{
    // Binary mode keeps the CRLF pairs the log writes byte for byte. A file that cannot be opened
    // reads as an empty string.
    std::ifstream in(name.toStdString(), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteFile(const QString& name, const std::string& content)
{
    // The temporary stream is flushed and closed at the end of the statement, so the file is
    // complete before the memo reads or rotates it.
    std::ofstream(name.toStdString(), std::ios::binary) << content;
}

bool Exists(const QString& name) { return std::filesystem::exists(name.toStdString()); }

// Start-line prefix and stop line as the log is expected to hold them with the constant STAMP
// source. The log's full path follows kStart.
const std::string kStart = "STAMP  *** Załączenie logowania do pliku: ";
const std::string kStop = "\r\nSTAMP  *** Koniec logowania\r\n";

class ExtMemoTest : public testing::Test {
protected:
    // A new memo for each test, shown because text given to AddText before the first showing is
    // dropped.
    void SetUp() override
    {
        memo = std::make_unique<TExtMemo>();
        memo->resize(400, 200);
        memo->show();
        // Constant stamp, so expected log text can be written out literally.
        memo->SetStampSource([] { return QStringLiteral("STAMP"); });
        // The sub folder does not exist beforehand, yet the logging tests expect the log to open
        // there.
        log = dir.filePath(QStringLiteral("sub/prog.log"));
        memo->SetLogFileName(log);
    }

    // Declared before memo, so memo is destroyed first, while the directory holding its log still
    // exists.
    QTemporaryDir dir;
    QString log;
    std::unique_ptr<TExtMemo> memo;
};

} // namespace

TEST_F(ExtMemoTest, EscapesColoursAndLineEnds)
{
    struct Case {
        std::vector<QString> pieces;
        std::vector<LineLook> lines;
    };
    // Each case feeds its pieces through separate AddText calls and lists the expected lines. Per
    // the cases, \i makes a line green, \w blue and \e bold red for the whole line even mid-line.
    // A doubled backslash gives one backslash and an unknown escape stays literal. An escaped n,
    // LF and CRLF each end a line, and a lone CR is dropped. Tab and control characters become
    // dots, colour resets on the next line, and an escape or line split across calls is joined.
    const Case cases[] = {
        {{"\\iOK\\n"}, {{"OK", clGreen, false}}},
        {{"\\wblue\n"}, {{"blue", clBlue, false}}},
        {{"a\\eb\n"}, {{"ab", clRed, true}}},
        {{"a\\\\b\n"}, {{"a\\b", clBlack, false}}},
        {{"a\\qb\n"}, {{"a\\qb", clBlack, false}}},
        {{"one\\", "ntwo\n"}, {{"one", clBlack, false}, {"two", clBlack, false}}},
        {{"a\r\nb\nc\\n"}, {{"a", clBlack, false}, {"b", clBlack, false}, {"c", clBlack, false}}},
        {{"a\rb\n"}, {{"ab", clBlack, false}}},
        {{"a\n\nb\n"}, {{"a", clBlack, false}, {"", clBlack, false}, {"b", clBlack, false}}},
        {{"\\ired\\nblack\n"}, {{"red", clGreen, false}, {"black", clBlack, false}}},
        {{"t\tx\x01y\n"}, {{"t.x.y", clBlack, false}}},
        {{"abc", "def\n"}, {{"abcdef", clBlack, false}}},
    };
    for (const Case& c : cases) {
        // A fresh memo per case, so lines and pending text of the previous case do not carry over.
        // It is shown because earlier text would be dropped.
        memo = std::make_unique<TExtMemo>();
        memo->show();
        for (const QString& piece : c.pieces)
            memo->AddText(piece);
        // The first piece labels each failure message.
        ASSERT_EQ(memo->LineCount(), int(c.lines.size())) << c.pieces[0].toStdString();
        for (int i = 0; i < int(c.lines.size()); ++i) {
            const LineLook look = Look(*memo, i);
            EXPECT_EQ(look.text, c.lines[i].text) << c.pieces[0].toStdString();
            EXPECT_EQ(look.color, c.lines[i].color) << c.pieces[0].toStdString();
            EXPECT_EQ(look.bold, c.lines[i].bold) << c.pieces[0].toStdString();
        }
    }
}

TEST_F(ExtMemoTest, RedLineShowsTheWindowAndTextBeforeFirstShowingIsDropped)
{
    // Hidden after having been shown, so text is still accepted. Only a line with \e brings the
    // window back.
    memo->hide();
    memo->AddText("plain\n");
    EXPECT_TRUE(memo->isHidden());
    memo->AddText("\\ebad\n");
    EXPECT_FALSE(memo->isHidden());

    // fresh is never shown, so its AddText input is discarded.
    TExtMemo fresh;
    fresh.AddText("early\n");
    EXPECT_EQ(fresh.LineCount(), 0);
    fresh.AddLine("direct"); // lines, unlike text, are not held back
    EXPECT_EQ(fresh.LineCount(), 1);
}

TEST_F(ExtMemoTest, JoiningAnUnfinishedLine)
{
    // Pending text without a line end is completed by the next AddLine instead of getting its own
    // line.
    memo->AddText("abc");
    memo->AddLine("def");
    memo->AddLine("ghi");
    ASSERT_EQ(memo->LineCount(), 2);
    EXPECT_EQ(memo->Line(0), "abcdef");
    EXPECT_EQ(memo->Line(1), "ghi");

    // With 200 characters pending, AddLine starts its own line, so the count goes from 2 to 4: the
    // 200 x's, then own.
    memo->AddText(QString(200, 'x'));
    memo->AddLine("own");
    ASSERT_EQ(memo->LineCount(), 4);
    EXPECT_EQ(memo->Line(3), "own");

    // At 199 pending characters the join still happens: 199 y's plus z make one line.
    memo->AddText(QString(199, 'y'));
    memo->AddLine("z");
    EXPECT_EQ(memo->LineCount(), 5);
    EXPECT_EQ(memo->Line(4), QString(199, 'y') + "z");
}

TEST_F(ExtMemoTest, CapRemovesTheTwentyOldestLines)
{
    for (int i = 0; i < 5001; ++i)
        memo->AddLine(QString::number(i));
    EXPECT_EQ(memo->LineCount(), 5001);
    memo->AddLine("next");
    EXPECT_EQ(memo->LineCount(), 4982);
    EXPECT_EQ(memo->Line(0), "20");
    EXPECT_EQ(memo->Line(4981), "next");
    // The removal is checked on the displayed document as well as on LineCount.
    EXPECT_EQ(memo->LineList()->document()->blockCount(), 4982);
}

TEST_F(ExtMemoTest, ALineWithLineBreaksCountsEachLine)
{
    // The CRLF and the LF inside one AddLine split it into three lines.
    memo->AddLine("first\r\nsecond\nthird");
    ASSERT_EQ(memo->LineCount(), 3);
    EXPECT_EQ(memo->Line(0), "first");
    EXPECT_EQ(memo->Line(2), "third");

    // Joined messages keep the list at its cap.
    for (int i = 0; i < 3000; ++i)
        memo->AddLine(QString("error %1\r\nerror %1b").arg(i));
    // 3 + 6000 lines pass 5001 several times. However the caps fall, the count stays within 5001,
    // matches the document's blocks and ends with the second half of the last message.
    EXPECT_LE(memo->LineCount(), 5001);
    EXPECT_EQ(memo->LineCount(), memo->LineList()->document()->blockCount());
    EXPECT_EQ(memo->Line(memo->LineCount() - 1), "error 2999b");
}

TEST_F(ExtMemoTest, LogStartStopAndDebugOff)
{
    memo->SetLogging(true);
    EXPECT_TRUE(memo->LogOpen());
    EXPECT_TRUE(memo->LogButton()->isChecked());
    memo->AddText("abc");
    memo->AddLine("def");
    // With debug off, the \e text still reaches the log, stamped and without the escape, but it is
    // not added to the list.
    memo->SetDebugOn(false);
    memo->AddText("\\ehidden\n");
    memo->SetLogging(false);
    memo->SetLogging(false); // no second stop line

    const std::string name = log.toStdString();
    // Every write is stamped with STAMP and two spaces, so abc and def are stamped separately in
    // the file though they join on screen. The file opens with a CRLF before the start line.
    EXPECT_EQ(ReadFile(log), "\r\n" + kStart + name + "\r\nSTAMP  abcSTAMP  def\r\nSTAMP  hidden" +
                                 kStop);
    ASSERT_EQ(memo->LineCount(), 2); // the start line and the joined line; never the stop line
    // On screen the start line appears without the stamp.
    EXPECT_EQ(memo->Line(0).toStdString(), "*** Załączenie logowania do pliku: " + name);
    EXPECT_EQ(memo->Line(1), "abcdef");

    // Starting again on the existing file keeps it and adds a rule.
    const std::string before = ReadFile(log);
    // Reopening an existing file appends a blank line, a rule of 55 dashes and a new start line
    // instead of truncating.
    memo->SetLogging(true);
    memo->SetLogging(false);
    EXPECT_EQ(ReadFile(log), before + "\r\n\r\n" + std::string(55, '-') + "\r\n" + kStart + name +
                                 kStop);
}

TEST_F(ExtMemoTest, LogButtonAndEmptyName)
{
    // The log button toggles logging on, then off.
    memo->LogButton()->click();
    EXPECT_TRUE(memo->Logging());
    EXPECT_TRUE(memo->LogOpen());
    memo->LogButton()->click();
    EXPECT_FALSE(memo->Logging());

    // With no file name, logging counts as switched on but no file is opened.
    memo->SetLogFileName(QString());
    memo->SetLogging(true);
    EXPECT_FALSE(memo->LogOpen());
    EXPECT_TRUE(memo->Logging());
}

TEST_F(ExtMemoTest, RotationMovesTheGenerations)
{
    const std::string name = log.toStdString();
    // Size limit of 300 bytes with the default depth, which the shift into BackupName(3) below
    // shows reaches three generations.
    memo->SetMaxLogFileSize(300);
    memo->SetLogging(true);
    // Backups are seeded after the log is open, with recognisable contents to follow each
    // generation.
    WriteFile(memo->BackupName(1), "one");
    WriteFile(memo->BackupName(2), "two");
    WriteFile(memo->BackupName(3), "three");
    EXPECT_EQ(memo->BackupName(2), dir.filePath("sub/prog.bk2"));

    const QString big(400, 'x');
    // The 400-character line takes the log past 300 bytes. Each backup moves up one generation,
    // the old third one is replaced, and the closed log with the big line and a stop line becomes
    // generation 1.
    memo->AddLine(big);
    EXPECT_EQ(ReadFile(memo->BackupName(3)), "two");
    EXPECT_EQ(ReadFile(memo->BackupName(2)), "one");
    EXPECT_EQ(ReadFile(memo->BackupName(1)),
              "\r\n" + kStart + name + "\r\nSTAMP  " + big.toStdString() + kStop);
    memo->SetLogging(false);
    // The new log holds only a fresh start line and, once closed, the stop line.
    EXPECT_EQ(ReadFile(log), "\r\n" + kStart + name + kStop);
}

TEST_F(ExtMemoTest, RotationLimits)
{
    struct Case {
        int maxSize;
        int depth;
        bool logKeptLine; // the big line is still in the log
        bool backup1;
    };
    // Per the cases: a limit of 1 rotates once, moving the big line into backup 1 but never
    // creating backup 2. A depth of 0 or below keeps no backup and the log restarts without the
    // line. A limit of 0 or below disables rotation.
    const Case cases[] = {
        {1, 3, false, true},   // a start line over the limit never rotates again
        {100, 0, false, false}, // depth 0: the log starts afresh
        {100, -2, false, false},
        {0, 3, true, false},   // no limit
        {-1, 3, true, false},
    };
    for (const Case& c : cases) {
        QTemporaryDir here;
        const QString name = here.filePath("k.log");
        // Never shown, which is harmless here because AddLine is not held back.
        memo = std::make_unique<TExtMemo>();
        memo->SetStampSource([] { return QStringLiteral("STAMP"); });
        memo->SetLogFileName(name);
        memo->SetMaxLogFileSize(c.maxSize);
        memo->SetLogHistoryDeep(c.depth);
        memo->SetLogging(true);
        memo->AddLine(QString(200, 'b'));
        memo->SetLogging(false);
        const std::string text = ReadFile(name);
        EXPECT_EQ(text.find(std::string(200, 'b')) != std::string::npos, c.logKeptLine)
            << c.maxSize << " " << c.depth;
        EXPECT_EQ(Exists(memo->BackupName(1)), c.backup1) << c.maxSize << " " << c.depth;
        EXPECT_FALSE(Exists(memo->BackupName(2))) << c.maxSize << " " << c.depth;
        // In every case the last stop line sits at the very end of the log.
        EXPECT_EQ(text.rfind(kStop), text.size() - kStop.size());
    }
}

TEST_F(ExtMemoTest, WriteErrorClosesTheLogWithOneRedLine)
{
    // Writes to /dev/full fail for lack of space, which forces a write error. The test is skipped
    // where that device is not writable.
    if (access("/dev/full", W_OK) != 0)
        GTEST_SKIP() << "no /dev/full";
    memo->SetLogFileName("/dev/full");
    memo->SetLogging(true);
    memo->hide();
    memo->AddLine(QString(300, 'a')); // fills the buffer: the write fails
    EXPECT_FALSE(memo->LogOpen());
    // The error line is red, so like any red line it shows the hidden window.
    EXPECT_FALSE(memo->isHidden());
    const LineLook last = Look(*memo, memo->LineCount() - 1);
    EXPECT_TRUE(last.text.startsWith("*** Błąd pliku Log: ")) << last.text.toStdString();
    EXPECT_TRUE(last.text.contains("/dev/full")) << last.text.toStdString();
    EXPECT_EQ(last.color, clRed);
    // After the error the log stays closed. A later line, a flush and the stop call add only that
    // one on-screen line, with no second error.
    const int lines = memo->LineCount();
    memo->AddLine("after");
    memo->FlushTimer();
    memo->SetLogging(false);
    EXPECT_EQ(memo->LineCount(), lines + 1);

    memo->SetLogFileName(dir.filePath("file"));
    // dir/file becomes an empty regular file, so the folder of the next log name cannot be
    // created.
    WriteFile(dir.filePath("file"), "");
    memo->SetLogFileName(dir.filePath("file/x.log")); // its folder is a file
    memo->SetLogging(true);
    // The failed open is reported with a red line.
    EXPECT_FALSE(memo->LogOpen());
    EXPECT_EQ(Look(*memo, memo->LineCount() - 1).color, clRed);
}

TEST_F(ExtMemoTest, PipeTextReachesTheWindowAndShutdownIsPrompt)
{
    auto hidden = std::make_unique<TExtMemo>();
    // Pipe text sent before the first showing is not listed yet, but unlike AddText it is not
    // lost. After showing, it joins the rest into the green line early.
    const std::string early = "\\iea";
    ASSERT_EQ(write(hidden->PipeWriteFd(), early.data(), early.size()), ssize_t(early.size()));
    QTest::qWait(100);
    QApplication::processEvents();
    EXPECT_EQ(hidden->LineCount(), 0);
    hidden->show();
    // The second write completes the pending line and carries UTF-8 text, which must come out as
    // the same characters.
    const std::string rest = "rly\nłódź\n";
    ASSERT_EQ(write(hidden->PipeWriteFd(), rest.data(), rest.size()), ssize_t(rest.size()));
    QTRY_COMPARE_WITH_TIMEOUT(hidden->LineCount(), 2, 5000);
    EXPECT_EQ(hidden->Line(0), "early");
    EXPECT_EQ(Look(*hidden, 0).color, clGreen);
    EXPECT_EQ(hidden->Line(1), QString::fromUtf8("łódź"));

    const auto start = std::chrono::steady_clock::now();
    // Destruction with the pipe reader running is expected to take under one second.
    hidden.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000));
}

TEST_F(ExtMemoTest, ButtonsAndMenuTakeTheirTextsFromTheDictionary)
{
    // Three buttons stacked at x 3, each 18 pixels square, button i at y = 4 + 20 * i, so 4, 24
    // and 44.
    ASSERT_EQ(memo->Buttons().size(), 3u);
    const char* const captions[] = {"X", "C", "L"};
    const char* const hints[] = {"Ukryj", "CLEAR", "Zapisuj komunikaty do pliku Log"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(memo->Buttons()[i]->text(), captions[i]);
        EXPECT_EQ(memo->Buttons()[i]->toolTip(), hints[i]);
        EXPECT_EQ(memo->Buttons()[i]->geometry(), QRect(3, 4 + 20 * i, 18, 18));
    }
    const QList<QAction*> actions = memo->PopupMenu()->actions();
    ASSERT_EQ(actions.size(), 4);
    const char* const items[] = {"Kopiuj", "Zaznacz wszystko", "CLEAR", "Czcionki"};
    const char* const keys[] = {"Ctrl+C", "Ctrl+A", "Ctrl+X", "Ctrl+F"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(actions[i]->text(), items[i]);
        EXPECT_EQ(actions[i]->shortcut().toString(), keys[i]);
    }
    memo->AddLine("one");
    actions[2]->trigger(); // clears the list
    EXPECT_EQ(memo->LineCount(), 0);
    QApplication::processEvents();
    std::vector<bool> seen;
    // Pending events are processed first, so only visibility changes from here on are recorded.
    memo->SetOnVisChange([&](TExtMemo*, bool visible) { seen.push_back(visible); });
    memo->Buttons()[0]->click();
    EXPECT_TRUE(memo->isHidden());
    // With auto-show on, any new line shows the hidden window, not only red ones.
    memo->SetAutoShow(true);
    memo->AddLine("shows the window");
    EXPECT_FALSE(memo->isHidden());
    QApplication::processEvents();
    // The callback reports the hide, then the show, each once.
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));
}
