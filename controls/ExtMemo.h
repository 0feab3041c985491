#pragma once
// The message window: coloured lines in a read-only list with side buttons, a log file with
// rotated backups, and a pipe whose text a worker thread puts into a ring for the window.

#include "controls/CircularBuffer.h"
#include "controls/Colors.h"
#include "controls/LogWriter.h"

#include <QFrame>
#include <QString>
#include <QStringDecoder>
#include <QTextCharFormat>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class QMenu;
class QPlainTextEdit;
class QTimer;
class QToolButton;
class TPipeRider;

class TExtMemo : public QFrame {
    Q_OBJECT
public:
    using TOnVisChange = std::function<void(TExtMemo* sender, bool visible)>;
    using TStampSource = std::function<QString()>;

    static constexpr int kMaxLines = 5000;
    static constexpr int kTrimLines = 20;
    static constexpr int kJoinLimit = 200;
    static constexpr int kRingSize = 65536;

    explicit TExtMemo(QWidget* parent = nullptr);
    ~TExtMemo() override;

    // One message line (list and log).
    void AddLine(const QString& text);
    // A stream of text with line breaks and the escapes \i \w \e \n; dropped before the
    // window was first shown.
    void AddText(const QString& text);
    void SetButtonsFontColor(TColor color);

    void SetOnVisChange(TOnVisChange handler) { onVisChange_ = std::move(handler); }
    QString LogFileName() const { return logFileName_; }
    void SetLogFileName(const QString& name) { logFileName_ = name; }
    bool Logging() const { return logging_; }
    void SetLogging(bool value);
    int MaxLogFileSize() const { return maxLogFileSize_; }
    void SetMaxLogFileSize(int value) { maxLogFileSize_ = value; }
    int LogHistoryDeep() const { return logHistoryDeep_; }
    void SetLogHistoryDeep(int value) { logHistoryDeep_ = value; }
    bool AutoShow() const { return autoShow_; }
    void SetAutoShow(bool value) { autoShow_ = value; }
    bool Flat() const { return flat_; }
    void SetFlat(bool value);
    bool DebugOn() const { return debugOn_; }
    void SetDebugOn(bool value) { debugOn_ = value; }

    // The stamp written before every log line (default: the local date and time).
    void SetStampSource(TStampSource source) { stamp_ = std::move(source); }
    // The name of backup generation i; 0 is the log itself.
    QString BackupName(int i) const;
    bool LogOpen() const { return logOpen_; }
    // The write end of the window's pipe; -1 when the pipe could not be made.
    int PipeWriteFd() const;
    bool WasShown() const { return shown_.load(); }

    // The line list, for the owner's layout and for tests.
    QPlainTextEdit* LineList() const { return lines_; }
    int LineCount() const { return lineCount_; }
    QString Line(int index) const;
    const std::vector<QToolButton*>& Buttons() const { return buttons_; }
    QToolButton* LogButton() const { return logButton_; }
    QMenu* PopupMenu() const { return menu_; }

    // Writes what the log holds in its buffer (runs every 5000 ms).
    void FlushTimer();
    // Drains the ring into the list (posted by the pipe reader).
    void PipeData();

    void setVisible(bool visible) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QToolButton* AddButton(const QString& caption, const QString& hint,
                           std::function<void()> onClick);
    void AddColoredLine(int code, QString line);
    void AddFormattedLine(const QString& text, const QTextCharFormat& format, bool mayRotate);
    void TrimLines();
    void ScrollToEnd();
    void StartLog();
    void StopLog();
    void WriteLog(const QString& text, bool newLine, bool mayRotate);
    void RotateLog();
    // An I/O error of the log: it is closed and one red line says why.
    void LogFailed(const std::string& reason);
    QString Stamp() const;
    // Runs after a change of visibility, with the value it changed to.
    void VisChange(bool visible);
    void FontsClick();

    QWidget* buttonPanel_ = nullptr;
    QPlainTextEdit* lines_ = nullptr;
    QToolButton* logButton_ = nullptr;
    QTimer* flushTimer_ = nullptr;
    QMenu* menu_ = nullptr;
    // The attributes new lines take: none (the list's own text colour) until a coloured line
    // sets them.
    QTextCharFormat insertion_;
    bool unfinishedLine_ = false;
    bool escapePending_ = false;
    int nextButtonTop_ = 4;
    std::vector<QToolButton*> buttons_;
    TOnVisChange onVisChange_;
    QString logFileName_;
    bool logging_ = false;
    bool logOpen_ = false;
    int maxLogFileSize_ = 500000;
    int logHistoryDeep_ = 3;
    TLogWriter log_;
    bool autoShow_ = false;
    bool flat_ = false;
    TCircularBuffer ring_{kRingSize};
    std::atomic<bool> shown_{false};
    bool debugOn_ = true;
    bool destroying_ = false;
    int lineCount_ = 0;
    TStampSource stamp_;
    QStringDecoder pipeDecoder_{QStringDecoder::Utf8};
    std::unique_ptr<TPipeRider> rider_;
};
