#pragma once
// Turns SIGTERM, SIGINT and SIGHUP into a call on the user-interface thread, so that the program
// closes as from the window's close box. One instance at a time; the signals' former handlers
// come back when it goes.

#include <QObject>

#include <functional>

class QSocketNotifier;

class TSignalCloser : public QObject {
    Q_OBJECT
public:
    explicit TSignalCloser(std::function<void()> onSignal, QObject* parent = nullptr);
    ~TSignalCloser() override;
    TSignalCloser(const TSignalCloser&) = delete;
    TSignalCloser& operator=(const TSignalCloser&) = delete;

    // False when the pipe or the handlers could not be set up; the signals then end the
    // program as before.
    bool Active() const { return notifier_ != nullptr; }

private:
    void Drain();

    std::function<void()> onSignal_;
    QSocketNotifier* notifier_ = nullptr;
};
