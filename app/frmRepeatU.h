#pragma once

#include <QDialog>
#include <QElapsedTimer>

#include <cstdint>
#include <functional>
#include <string>

#include "model/KvoView.h"

class QLabel;
class QPushButton;
class QTimer;

// The window of a repeated command: it sends at once, then every interval, counting the steps
// the controller confirmed and those it did not and saying why a step was not sent, until
// "Przerwij", its closing, the end of Alive or the next Start. A timer drives it; nothing waits
// inside a handler.
class TfrmRepeat : public QDialog {
    Q_OBJECT
public:
    explicit TfrmRepeat(QWidget* parent = nullptr);

    // Shows the window for Text and starts; Send says what became of a step.
    void Start(const QString& text, std::function<bool()> alive,
               std::function<TRepeatStep(std::string& why)> send);
    void Stop();
    bool Running() const { return static_cast<bool>(send_); }
    void SetCount(std::int32_t count);
    // Confirmed steps, and steps sent without an echo.
    std::int32_t Count() const { return count_; }
    std::int32_t Unconfirmed() const { return unconfirmed_; }
    // The time between two sends (2500 ms).
    void SetInterval(int milliseconds);
    void btnCancelClick();

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void Tick();
    void SendOnce();
    // The title, and why the last step was not sent (empty: it was).
    void ShowWaiting(const QString& why);

    QLabel* lbTytul_ = nullptr;
    QLabel* lbPolecenie_ = nullptr;
    QLabel* lbPowod_ = nullptr;
    QLabel* lbLicznik_ = nullptr;
    QLabel* lbBezPotwierdzenia_ = nullptr;
    QPushButton* btnCancel_ = nullptr;
    QTimer* timer_ = nullptr;
    std::function<bool()> alive_;
    std::function<TRepeatStep(std::string& why)> send_;
    std::int32_t count_ = 0;
    std::int32_t unconfirmed_ = 0;
    int interval_ = 2500;
    QElapsedTimer sinceSend_;
};
