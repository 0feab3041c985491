/*
 * Routes every message two ways: into a read-only list, where escapes pick a colour and an
 * unfinished line may be joined by the next, and into an optional log file stamped line by line
 * and rotated into numbered backups past a size limit. Pipe text arrives through the ring, and
 * PipeData is queued onto the window's thread, where it decodes UTF-8 and feeds AddText. Nothing
 * reaches the list before the first show, and a log error closes the log and is reported as one
 * red line.
 */
#include "controls/ExtMemo.h"

#include "controls/ExtMemoTexts.h"
#include "controls/PipeRider.h"

#include <QAction>
#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>
#include <QToolButton>

#include <filesystem>
#include <system_error>

namespace {

constexpr int kFlushMs = 5000;
// Bytes taken from the ring per step of PipeData, and the size of its stack buffer.
constexpr int kDrainPiece = 200;
const char* const kLogRule = "-------------------------------------------------------";
// The log uses CR LF line ends. kLogRule, after two of them, separates a new session from what an
// existing file already held.
const char* const kNewLine = "\r\n";

// The default is the executable's folder and base name with .log, so a/b/tool.bin gives
// a/b/tool.log. Without an application object the name is empty and StartLog opens nothing.
QString DefaultLogFileName()
{
    if (!QCoreApplication::instance())
        return QString();
    const QFileInfo exe(QCoreApplication::applicationFilePath());
    return exe.path() + QLatin1Char('/') + exe.completeBaseName() + QStringLiteral(".log");
}

QString LocalStamp()
{
    const QLocale locale = QLocale::system();
    QString timeFormat = locale.timeFormat(QLocale::LongFormat);
    // In a Qt time format 't' is the time zone; it is removed and the leftover space trimmed.
    timeFormat.remove(QLatin1Char('t'));
    const QDateTime now = QDateTime::currentDateTime();
    return locale.toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
           locale.toString(now.time(), timeFormat.trimmed());
}

QTextCharFormat LineFormat(TColor color, bool bold)
{
    QTextCharFormat format;
    format.setForeground(ToQColor(color));
    format.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    return format;
}

} // namespace

TExtMemo::TExtMemo(QWidget* parent) : QFrame(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(1);
    logFileName_ = DefaultLogFileName();

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);

    buttonPanel_ = new QWidget(this);
    buttonPanel_->setFixedWidth(24);
    layout->addWidget(buttonPanel_);

    AddButton(QStringLiteral("X"), ExtMemoText("KEY_HIDE"), [this] { setVisible(false); });
    AddButton(QStringLiteral("C"), ExtMemoText("KEY_CLEAR"), [this] {
        lines_->clear();
        lineCount_ = 0;
    });
    logButton_ = AddButton(QStringLiteral("L"), ExtMemoText("KEY_LOG_ON"),
                           [this] { SetLogging(logButton_->isChecked()); });
    logButton_->setCheckable(true);

    lines_ = new QPlainTextEdit(this);
    lines_->setReadOnly(true);
    lines_->setFrameStyle(QFrame::NoFrame);
    lines_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lines_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    lines_->setFocusPolicy(Qt::ClickFocus);
    lines_->setUndoRedoEnabled(false);
    QFont font(QStringLiteral("Courier"), 10);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    lines_->setFont(font);
    layout->addWidget(lines_, 1);

    menu_ = new QMenu(this);
    const struct {
        const char* key;
        Qt::Key letter;
        std::function<void()> action;
    } items[] = {
        {"KEY_COPY", Qt::Key_C, [this] { lines_->copy(); }},
        {"KEY_SELECT_ALL", Qt::Key_A, [this] { lines_->selectAll(); }},
        {"KEY_CLEAR", Qt::Key_X, [this] {
             lines_->clear();
             lineCount_ = 0;
         }},
        {"KEY_FONTS", Qt::Key_F, [this] { FontsClick(); }},
    };
    for (const auto& item : items) {
        QAction* action = menu_->addAction(ExtMemoText(item.key));
        action->setShortcut(QKeySequence(Qt::CTRL | item.letter));
        // Shortcuts fire only while the list or a child of it has focus.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(action, &QAction::triggered, this, item.action);
        lines_->addAction(action);
    }
    lines_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(lines_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { menu_->popup(lines_->viewport()->mapToGlobal(at)); });

    flushTimer_ = new QTimer(this);
    flushTimer_->setInterval(kFlushMs);
    connect(flushTimer_, &QTimer::timeout, this, &TExtMemo::FlushTimer);
    // Runs from construction on; FlushTimer does nothing while no log is open.
    flushTimer_->start();

    try {
        rider_ = std::make_unique<TPipeRider>(ring_, shown_, [this] {
            // The callback queues PipeData onto this object's thread, so every widget change it
            // makes happens there.
            QMetaObject::invokeMethod(this, [this] { PipeData(); }, Qt::QueuedConnection);
        });
    } catch (const std::system_error&) {
        rider_.reset(); // the window works without its pipe
    }
}

TExtMemo::~TExtMemo()
{
    // Set before StopLog, so a failure while closing adds no red line to a window being destroyed.
    destroying_ = true;
    StopLog();
    rider_.reset(); // the thread ends before the ring it writes to
}

QToolButton* TExtMemo::AddButton(const QString& caption, const QString& hint,
                                 std::function<void()> onClick)
{
    auto* button = new QToolButton(buttonPanel_);
    button->setGeometry(3, nextButtonTop_, 18, 18);
    button->setText(caption);
    button->setAutoRaise(flat_);
    button->setToolTip(hint);
    button->setFocusPolicy(Qt::NoFocus);
    connect(button, &QToolButton::clicked, this, std::move(onClick));
    nextButtonTop_ += 20;
    buttons_.push_back(button);
    return button;
}

void TExtMemo::SetButtonsFontColor(TColor color)
{
    for (QToolButton* button : buttons_) {
        QPalette palette = button->palette();
        palette.setColor(QPalette::ButtonText, ToQColor(color));
        button->setPalette(palette);
    }
}

void TExtMemo::SetFlat(bool value)
{
    flat_ = value;
    for (QToolButton* button : buttons_)
        button->setAutoRaise(value);
}

int TExtMemo::PipeWriteFd() const { return rider_ ? rider_->WriteFd() : -1; }

QString TExtMemo::Line(int index) const
{
    if (index < 0 || index >= lineCount_)
        return QString();
    return lines_->document()->findBlockByNumber(index).text();
}

void TExtMemo::showEvent(QShowEvent* event)
{
    QFrame::showEvent(event);
    // Set on the first show and never cleared. It is also handed to the rider, hence atomic;
    // AddText and ScrollToEnd do nothing until it is set.
    shown_.store(true);
}

void TExtMemo::setVisible(bool visible)
{
    // isHidden equal to the wanted value means the state changes, and only then is VisChange
    // queued to run later on the event loop.
    const bool changing = visible == isHidden();
    QFrame::setVisible(visible);
    if (changing)
        QMetaObject::invokeMethod(
            this, [this, visible] { VisChange(visible); }, Qt::QueuedConnection);
}

void TExtMemo::VisChange(bool visible)
{
    if (onVisChange_)
        onVisChange_(this, visible);
    const QSignalBlocker block(logButton_);
    logButton_->setChecked(logging_);
}

// Reads one character at a time: a newline or the \n escape ends a line, carriage returns are
// dropped, and \i, \w and \e set the colour code of the current line. escapePending_ outlives the
// call, so a backslash at the end of one piece pairs with the first character of the next; an
// unknown escape stays as typed. Text left without a line end is added now and marked unfinished.
void TExtMemo::AddText(const QString& text)
{
    if (!shown_.load())
        return;
    QString buffer;
    int code = 0;
    for (const QChar c : text) {
        if (escapePending_) {
            escapePending_ = false;
            switch (c.unicode()) {
            case 'i': code = 1; break;
            case 'w': code = 2; break;
            case 'e': code = 3; break;
            case 'n':
                AddColoredLine(code, buffer);
                buffer.clear();
                code = 0;
                break;
            case '\\': buffer += QLatin1Char('\\'); break;
            default:
                buffer += QLatin1Char('\\');
                buffer += c;
                break;
            }
        } else if (c == QLatin1Char('\n')) {
            AddColoredLine(code, buffer);
            buffer.clear();
            code = 0;
        } else if (c == QLatin1Char('\r')) {
            continue;
        } else if (c == QLatin1Char('\\')) {
            escapePending_ = true;
        } else {
            buffer += c;
        }
    }
    if (!buffer.isEmpty()) {
        AddColoredLine(code, buffer);
        unfinishedLine_ = true;
    }
    // AddFormattedLine trims before it inserts, so the last line added here can leave one too
    // many.
    TrimLines();
    ScrollToEnd();
}

// Code 1 is green, 2 blue, and 3 red bold, which also shows the window; anything else is black.
// The format stays in insertion_, so later AddLine calls keep it. Characters below 32, tabs
// included, become dots.
void TExtMemo::AddColoredLine(int code, QString line)
{
    QTextCharFormat format;
    switch (code) {
    case 1: format = LineFormat(clGreen, false); break;
    case 2: format = LineFormat(clBlue, false); break;
    case 3:
        setVisible(true);
        format = LineFormat(clRed, true);
        break;
    default: format = LineFormat(clBlack, false); break;
    }
    insertion_ = format;
    for (QChar& c : line)
        if (c.unicode() < 32)
            c = QLatin1Char('.');
    AddLine(line);
}

void TExtMemo::AddLine(const QString& text)
{
    AddFormattedLine(text, insertion_, true);
}

void TExtMemo::AddFormattedLine(const QString& text, const QTextCharFormat& format,
                                bool mayRotate)
{
    TrimLines();
    // With debugOn_ off nothing goes to the list, but the log is still written.
    if (debugOn_) {
        QTextCursor cursor(lines_->document());
        cursor.movePosition(QTextCursor::End);
        // Joins the last block only after an unfinished line, and only while that block is shorter
        // than kJoinLimit (200): AddText("abc") then AddText("def\n") gives one line, abcdef. The
        // first line of an empty list fills the document's existing empty block.
        const bool join =
            unfinishedLine_ && lineCount_ > 0 && cursor.block().text().size() < kJoinLimit;
        if (!join && lineCount_ > 0)
            cursor.insertBlock(QTextBlockFormat(), format);
        // A text with line breaks (joined messages end their lines with CR LF) adds a line
        // for each.
        QString lines = text;
        lines.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        cursor.insertText(lines, format);
        lineCount_ = lines_->document()->blockCount();
    }
    // A continuation is logged without a leading CR LF, so it stays on the same log line, stamp
    // included.
    if (logOpen_)
        WriteLog(text, !unfinishedLine_, mayRotate);
    unfinishedLine_ = false;
    ScrollToEnd();
}

void TExtMemo::TrimLines()
{
    // Removes kTrimLines blocks from the top at a time, so 5001 lines drop to 4981.
    while (lineCount_ > kMaxLines) {
        QTextCursor cursor(lines_->document());
        cursor.movePosition(QTextCursor::Start);
        cursor.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor, kTrimLines);
        cursor.removeSelectedText();
        lineCount_ -= kTrimLines;
    }
}

void TExtMemo::ScrollToEnd()
{
    if (!shown_.load())
        return;
    QScrollBar* bar = lines_->verticalScrollBar();
    bar->setValue(bar->maximum());
    if (autoShow_ && isHidden())
        setVisible(true);
}

QString TExtMemo::Stamp() const { return stamp_ ? stamp_() : LocalStamp(); }

QString TExtMemo::BackupName(int i) const
{
    if (i <= 0)
        return logFileName_;
    std::filesystem::path path(logFileName_.toStdString());
    path.replace_extension(".bk" + std::to_string(i));
    return QString::fromStdString(path.string());
}

void TExtMemo::SetLogging(bool value)
{
    if (value == logging_)
        return;
    // A repeated value returns early. The button is resynced without emitting its signals.
    logging_ = value;
    {
        const QSignalBlocker block(logButton_);
        logButton_->setChecked(value);
    }
    if (value)
        StartLog();
    else
        StopLog();
}

void TExtMemo::StartLog()
{
    // Cleared first, so every early return leaves the log closed while logging_ stays as it was
    // set. A directory error shows up as a failing Open.
    logOpen_ = false;
    if (logFileName_.isEmpty())
        return;
    const std::string name = logFileName_.toStdString();
    std::error_code error;
    const std::filesystem::path path(name);
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path(), error);
    // Checked before Open, so only a file holding earlier sessions gets the separating rule.
    const bool existed = std::filesystem::exists(path, error);
    if (!log_.Open(name)) {
        LogFailed(log_.Error());
        return;
    }
    if (existed && !log_.Write(std::string(kNewLine) + kNewLine + kLogRule)) {
        LogFailed(log_.Error());
        return;
    }
    logOpen_ = true;
    // Rotation is barred here, so StartLog, which RotateLog calls, never starts a rotation itself.
    AddFormattedLine(ExtMemoText("KEY_STARTING_LOG") + QLatin1Char(' ') + logFileName_, insertion_,
                     false);
}

void TExtMemo::StopLog()
{
    if (!logOpen_)
        return;
    const std::string line = std::string(kNewLine) + Stamp().toStdString() + "  " +
                             ExtMemoText("KEY_STOP_LOGGING").toStdString() + kNewLine;
    // Cleared before writing, so the red line of a failure is not written back into the failing
    // log.
    logOpen_ = false;
    const bool written = log_.Write(line);
    if (!log_.Close() || !written)
        LogFailed(log_.Error());
}

void TExtMemo::WriteLog(const QString& text, bool newLine, bool mayRotate)
{
    if (!logOpen_)
        return;
    std::string piece;
    if (newLine)
        piece = kNewLine;
    piece += Stamp().toStdString();
    piece += "  ";
    piece += text.toStdString();
    if (!log_.Write(piece)) {
        LogFailed(log_.Error());
        return;
    }
    // A limit of 0 or less turns rotation off. Otherwise the size is checked after each write:
    // with the default 500000, the line taking the file to 500010 bytes starts a rotation.
    if (!mayRotate || maxLogFileSize_ <= 0)
        return;
    const std::int64_t size = log_.StoredSize();
    if (size < 0) {
        LogFailed(log_.Error());
        return;
    }
    if (size > maxLogFileSize_)
        RotateLog();
}

void TExtMemo::RotateLog()
{
    // With depth 3 the stop line goes into the old file, then tool.bk3 is deleted, bk2 becomes
    // bk3, bk1 becomes bk2 and the log becomes bk1, and a fresh log opens. A depth of 0 or less
    // just deletes the log, and file errors are ignored.
    StopLog();
    const int depth = logHistoryDeep_ < 0 ? 0 : logHistoryDeep_;
    std::error_code error;
    std::filesystem::remove(BackupName(depth).toStdString(), error);
    for (int i = depth; i >= 1; --i)
        std::filesystem::rename(BackupName(i - 1).toStdString(), BackupName(i).toStdString(),
                                error);
    StartLog();
}

void TExtMemo::LogFailed(const std::string& reason)
{
    logOpen_ = false;
    log_.Abandon();
    if (destroying_)
        return;
    // The reason starts its own line in red bold. logOpen_ is already false, so it reaches only
    // the list.
    unfinishedLine_ = false;
    AddColoredLine(3, QStringLiteral("*** Błąd pliku Log: ") + QString::fromStdString(reason));
}

void TExtMemo::FlushTimer()
{
    if (logOpen_ && !log_.Flush())
        LogFailed(log_.Error());
}

void TExtMemo::PipeData()
{
    if (rider_)
        rider_->DrainStarted();
    try {
        char piece[kDrainPiece];
        for (;;) {
            // Reads until the ring is empty. The decoder keeps its state between pieces, so a
            // UTF-8 sequence split across two reads still decodes as one character.
            const int n = ring_.Read(piece, kDrainPiece);
            if (n == 0)
                break;
            AddText(pipeDecoder_.decode(QByteArrayView(piece, n)));
        }
    } catch (...) {
        // On any exception the rest of the ring is discarded.
        ring_.Clear();
    }
}

void TExtMemo::FontsClick()
{
    QTextCursor cursor = lines_->textCursor();
    const bool selection = cursor.hasSelection();
    // With a selection, the dialog starts from its font and the choice is merged into it;
    // otherwise the whole list takes the new font. Cancelling changes nothing.
    const QFont initial = selection ? cursor.charFormat().font() : lines_->font();
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, initial, this);
    if (!ok)
        return;
    if (selection) {
        QTextCharFormat format;
        format.setFont(chosen);
        cursor.mergeCharFormat(format);
    } else {
        lines_->setFont(chosen);
    }
}
