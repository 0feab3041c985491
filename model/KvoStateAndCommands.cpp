// The live state on "Bieżące", the enabling and the commands of "Sterowanie", the clock and the
// odst/odbl signal.
#include <fmt/format.h>
#include <fmt/printf.h>

#include <array>
#include <memory>

#include "model/ControlNames.h"
#include "model/DialogService.h"
#include "model/KvoCommands.h"
#include "model/KvoRoutines.h"
#include "model/KvoView.h"
#include "model/nastawy.h"
#include "device/MdbComp.h"
#include "platform/BitTools.h"
#include "platform/DateTime.h"

namespace {

constexpr std::uint16_t kCurrentStateRegister = 1311;
constexpr std::uint16_t kStateWordsRegister = 1318;
constexpr std::uint16_t kClockReadRegister = 1300;
constexpr std::uint16_t kClockRegister = 1307;
constexpr std::uint16_t kClockCommit = 0x0200;
constexpr std::uint8_t kOperator = 2;
constexpr const char* kConfirmTitle = "Potwierdź polecenie";

// The fourth field names a control group for the breaker and generator buttons and is null for the
// PPZ buttons. PPZ buttons 3 to 10 take BitMask(i - 3) of 1271. Breaker close i takes BitMask(i -
// 1) of 1269. Breaker open 1 to 6 takes BitMask(i + 9) of 1269, and open 7 to 10 takes BitMask(i -
// 6) of 1270; so open 7 takes BitMask(1) in 1270.
std::vector<TCommandButton> MakeCommandButtons()
{
    std::vector<TCommandButton> table;
    table.push_back({ctl::PpzButton(1), 1270, 0x4000, nullptr});
    table.push_back({ctl::PpzButton(2), 1270, 0x8000, nullptr});
    for (int i = 3; i <= 10; ++i)
        table.push_back({ctl::PpzButton(i), 1271, BitMask(static_cast<std::uint8_t>(i - 3)), nullptr});
    for (int i = 1; i <= 10; ++i)
        table.push_back({ctl::BreakerCloseButton(i), 1269, BitMask(static_cast<std::uint8_t>(i - 1)),
                         ctl::rgRodzajImpulsu});
    for (int i = 1; i <= 10; ++i) {
        const bool low = i <= 6;
        table.push_back({ctl::BreakerOpenButton(i), static_cast<std::uint16_t>(low ? 1269 : 1270),
                         BitMask(static_cast<std::uint8_t>(low ? i + 9 : i - 6)), ctl::rgRodzajImpulsu});
    }
    table.push_back({ctl::btnApImpStart, 1270, 0x0550, ctl::rgAgregatRodzajImpulsu});
    return table;
}

}  // namespace

const std::vector<TCommandButton>& CommandButtons()
{
    // Built once, on the first call. The returned reference stays valid for the rest of the
    // program.
    static const std::vector<TCommandButton> table = MakeCommandButtons();
    return table;
}

// Each decimal digit goes into its own nibble, and only the last four digits are kept: 59 gives
// 0x0059, 1234 gives 0x1234 and 12345 gives 0x2345.
std::uint16_t IntToBcd(int n)
{
    return static_cast<std::uint16_t>((n / 1000 % 10) << 12 | (n / 100 % 10) << 8 |
                                      (n / 10 % 10) << 4 | n % 10);
}

void TKvo::ReadCurrentState()
{
    // ShowCurrentState runs even when the read fails. The validity flag then greys the boxes
    // rather than hiding whatever CurrentState holds.
    CurrentStateValid = link_->Read(kCurrentStateRegister, 10, CurrentState);
    ShowCurrentState();
}

void TKvo::ShowCurrentState()
{
    for (int i = 0; i < ctl::StateBits; ++i) {
        const std::string box = ctl::StateBox(i + 1);
        // State bit i is found in word i / 16 at bit i % 16: box 18 (i = 17) reads bit 1 of word
        // 1.
        View.SetControlChecked(box, IsBitSet(CurrentState[i / 16], static_cast<std::uint8_t>(i % 16)));
        View.SetControlColor(box, CurrentStateValid ? clBtnFace : clGrayText);
    }
}

void TKvo::RefreshControlPanel()
{
    // The words are seeded with the last known values, and the stored ones are replaced only after
    // a successful read. After a failed read the panels are still disabled, because
    // StateWordsValid is false.
    std::array<std::uint16_t, 2> words{StateWord1, StateWord2};
    StateWordsValid = link_->Read(kStateWordsRegister, 2, words);
    if (StateWordsValid) {
        StateWord1 = words[0];
        StateWord2 = words[1];
    }
    UpdateControlPanel();
}

void TKvo::UpdateControlPanel()
{
    UpdateAutomatPanel();
    UpdatePpzPanel();
    UpdateBreakerPanel();
    UpdateGeneratorPanel();
}

void TKvo::UpdateAutomatPanel()
{
    // With invalid words every button is disabled. Otherwise Odstaw and Dostaw follow bit 13 of
    // word 1 in opposite senses, so exactly one of the two is enabled. Odblokuj needs bit 3 of
    // word 2 without bit 2, and Zablokuj needs neither bit.
    const bool v = StateWordsValid;
    const bool withdrawn = IsBitSet(StateWord1, 13);
    const bool blocked = IsBitSet(StateWord2, 2);
    const bool held = IsBitSet(StateWord2, 3);
    View.SetControlEnabled(ctl::btnOdstaw1, v && withdrawn);
    View.SetControlEnabled(ctl::btnDostaw1, v && !withdrawn);
    View.SetControlEnabled(ctl::btnOdblokuj1, v && held && !blocked);
    View.SetControlEnabled(ctl::btnZablokuj, v && !held && !blocked);
    View.SetControlEnabled(ctl::btnKasowanie, v && IsBitSet(StateWord2, 14));
}

void TKvo::UpdatePpzPanel()
{
    // This is the opposite of the breaker panel, which needs bit 2 or bit 3 of word 2. PPZ and
    // breaker buttons are therefore never enabled at the same time.
    const bool enabled = StateWordsValid && !IsBitSet(StateWord2, 2) && !IsBitSet(StateWord2, 3);
    for (int i = 1; i <= ctl::CommandSlots; ++i)
        View.SetControlEnabled(ctl::PpzButton(i), enabled);
}

void TKvo::UpdateBreakerPanel()
{
    // Breaker buttons need the operator level as well as valid state words. Without the operator
    // level the header text asks the user to log in.
    const bool op = UserLevel == kOperator;
    View.SetControlText(ctl::lbWylacznikiHdr,
                        op ? "WYŁĄCZNIKI " : "WYŁĄCZNIKI: ZALOGUJ SIĘ ABY WYKONYWAĆ POLECENIA");
    const bool enabled =
        op && StateWordsValid && (IsBitSet(StateWord2, 2) || IsBitSet(StateWord2, 3));
    for (int i = 1; i <= ctl::CommandSlots; ++i) {
        View.SetControlEnabled(ctl::BreakerCloseButton(i), enabled);
        View.SetControlEnabled(ctl::BreakerOpenButton(i), enabled);
    }
    View.SetControlEnabled(ctl::rgRodzajImpulsu, enabled);
}

void TKvo::UpdateGeneratorPanel()
{
    const bool op = UserLevel == kOperator;
    View.SetControlText(ctl::lbAgregatyHdr,
                        op ? "AGREGATY PRĄDOTWÓRCZE"
                           : "AGREGATY PRĄDOTWÓRCZE: ZALOGUJ SIĘ ABY WYKONYWAĆ POLECENIA");
    // A generator button is shown only when it has text. Its enabling depends on the user level
    // alone, not on the state words.
    for (const char* button : {ctl::btnApImpStart, ctl::btnApImpStop}) {
        View.SetControlVisible(button, !View.ControlText(button).empty());
        View.SetControlEnabled(button, op);
    }
}

namespace {

// Consecutive steps not sent, or sent and not confirmed, that end a repetition.
constexpr int kRepeatMisses = 3;
// Why a command was not sent.
constexpr const char* kDisabledByPoll = "odczyt stanu KVO wyłączył ten przycisk";

// A repetition's steps in a row that were not sent and that the controller did not confirm,
// and whether it ended.
struct TRepetitionRun {
    int notSent = 0;
    int unconfirmed = 0;
    bool ended = false;
};

// The log line of a command that the controller did not confirm.
std::string CommandFailure(TWriteOutcome outcome, const std::string& text)
{
    // Failed is reported as a write error. Any other outcome that was not confirmed is reported as
    // no answer, which leaves open whether the controller acted.
    if (outcome == TWriteOutcome::Failed)
        return "Błąd zapisu polecenia: " + text;
    return "Brak odpowiedzi na polecenie: " + text + "; nie wiadomo, czy KVO je wykonało";
}

// Panel 1 after a write that was not confirmed.
const char* FailurePanel(TWriteOutcome outcome)
{
    return outcome == TWriteOutcome::Failed ? " Błąd zapisu" : " Brak odpowiedzi";
}

}  // namespace

bool TKvo::WriteCommand(std::uint16_t reg, std::uint16_t value, const std::string& text)
{
    // Panel 1 is cleared first, so an earlier failure text does not stay up after a write that
    // succeeds.
    View.SetStatusText(1, "");
    const TWriteOutcome outcome = WriteRegister(*link_, reg, value);
    if (outcome == TWriteOutcome::Confirmed)
        return true;
    View.Log(CommandFailure(outcome, text));
    View.SetStatusText(1, FailurePanel(outcome));
    View.Dialogs().Beep();
    return false;
}

void TKvo::SayNotSent(const std::string& command, const std::string& why, bool shown)
{
    // With shown false, used by repetition steps, each skipped step is only logged, so a running
    // repetition opens no dialogs.
    const std::string line = "Nie wysłano polecenia: " + command + "; " + why;
    View.Log(line);
    if (shown) {
        View.SetStatusText(1, "");
        View.Dialogs().ShowMessage(line);
    }
}

bool TKvo::SendCommand(std::uint16_t reg, std::uint16_t value, const std::string& button, bool repeat)
{
    // The log and the question use the button's caption, or a register-and-value line when no
    // button is given.
    const std::string text =
        button.empty() ? fmt::sprintf("Zapis do R%d wartości: %d", reg, value) : View.ControlText(button);
    // Without the link nothing is sent: it says so instead of asking, and after the question
    // when the link ended while it was open.
    if (!Connected) {
        SayNotSent(text, kNoLink);
        return false;
    }
    if (View.Dialogs().MessageBox(fmt::sprintf("Czy na pewno wysłać polecenie: %s", text),
                                  kConfirmTitle, TMsgButtons::YesNo) != TMsgResult::Yes)
        return false;
    // The link is checked again because it may have ended while the question was open.
    if (!Connected) {
        SayNotSent(text, kNoLink);
        return false;
    }
    // The poll may have disabled the button while the question was open.
    auto enabled = [this, button] { return button.empty() || View.ControlEnabled(button); };
    if (!repeat) {
        if (enabled())
            return WriteCommand(reg, value, text);
        SayNotSent(text, kDisabledByPoll);
        return false;
    }
    // The counters are shared by the continue and step callbacks, which outlive this call. The
    // shared pointer keeps them alive for as long as the view holds either callback.
    auto run = std::make_shared<TRepetitionRun>();
    const auto end = [this, run, text](const std::string& why) {
        run->ended = true;
        View.Log("Powtarzanie polecenia " + text + " przerwane: " + why);
    };
    View.StartRepetition(
        text,
        [this, run, end] {
            // The ended flag ensures that a link loss ends the run, and logs it, only once.
            if (!run->ended && !Connected)
                end(kNoLink);
            return !run->ended;
        },
        [this, reg, value, text, enabled, run, end](std::string& why) {
            // Skipped and unconfirmed steps are counted separately, and each count ends the run
            // when it reaches kRepeatMisses in a row. A sent step resets the skip count, and a
            // confirmed step resets the miss count: skip, skip, unconfirmed, skip leaves the skip
            // count at 1.
            if (!enabled()) {
                why = kDisabledByPoll;
                SayNotSent(text, kDisabledByPoll, false);
                if (++run->notSent == kRepeatMisses)
                    end(fmt::format("nie wysłano {} poleceń z rzędu", kRepeatMisses));
                return TRepeatStep::Skipped;
            }
            run->notSent = 0;
            const TWriteOutcome outcome = WriteRegister(*link_, reg, value);
            if (outcome == TWriteOutcome::Confirmed) {
                run->unconfirmed = 0;
                return TRepeatStep::Confirmed;
            }
            View.Log(CommandFailure(outcome, text));
            if (++run->unconfirmed == kRepeatMisses)
                end(fmt::format("KVO nie potwierdziło {} poleceń z rzędu", kRepeatMisses));
            return TRepeatStep::Unconfirmed;
        });
    // A repetition reports its outcome per step through the view, so the call itself always
    // returns false.
    return false;
}

bool TKvo::SendAutomatCommand(const char* name, std::uint8_t bit)
{
    // Unlike SendCommand, this asks no question and always sends a single write.
    View.Log(std::string("Wysyłam polecenie: ") + name);
    return WriteCommand(AutomatRegister, BitMask(bit), name);
}

bool TKvo::SendOdstaw() { return SendAutomatCommand("ODSTAW", 4); }
bool TKvo::SendOdblokuj() { return SendAutomatCommand("ODBLOKUJ", 5); }
bool TKvo::SendDostaw() { return SendAutomatCommand("DOSTAW", 3); }
bool TKvo::SendZablokuj() { return SendAutomatCommand("ZABLOKUJ", 6); }
bool TKvo::SendKasowanie() { return SendAutomatCommand("KASOWANIE Up", 10); }

namespace {

// A clock or signal step that failed: panel 1, a beep and the message.
void ShowFailure(IKvoView& view, const char* panel, const std::string& message)
{
    view.SetStatusText(1, panel);
    view.Dialogs().Beep();
    view.Dialogs().ShowMessage(message);
}

// A clock or signal write that was not confirmed; Unknown names what may have been done.
void ShowWriteFailure(IKvoView& view, TWriteOutcome outcome, const char* unknown)
{
    // Unknown completes the no-answer message by naming what the controller may have done.
    ShowFailure(view, FailurePanel(outcome),
                outcome == TWriteOutcome::Failed
                    ? std::string("Błąd zapisu do KVO")
                    : std::string("Brak odpowiedzi KVO na zapis: nie wiadomo, czy KVO ") + unknown);
}

}  // namespace

bool TKvo::ControllerAnswers(std::uint16_t reg)
{
    // A one-register read is used only as a probe before writing; the value read is discarded.
    std::array<std::uint16_t, 1> word{};
    if (link_->Read(reg, 1, word))
        return true;
    ShowFailure(View, " Błąd zapisu", "Brak komunikacji z urządzeniem");
    return false;
}

bool TKvo::ReadClock(std::string& date, std::string& time)
{
    std::array<std::uint16_t, 3> clock{};
    // Nothing is read without the link. On failure both strings are emptied, so callers never show
    // an old reading.
    const bool read = Connected && link_->Read(kClockReadRegister, 3, clock);
    date = read ? BcdDateText(clock.data()) : std::string();
    time = read ? BcdTimeText(clock.data()) : std::string();
    return read;
}

bool TKvo::SendTimeToDevice(const platform::DateTimeParts& now)
{
    if (!ControllerAnswers(kClockRegister))
        return false;
    // Each word packs two BCD fields, with the first in the low byte. For 2024-03-15 the first
    // word is 0x24 | 0x03 << 8 = 0x0324. The fourth word, kClockCommit, goes to kClockRegister +
    // 3.
    const std::array<std::uint16_t, 4> words{
        static_cast<std::uint16_t>(IntToBcd(now.year % 100) | IntToBcd(now.month) << 8),
        static_cast<std::uint16_t>(IntToBcd(now.day) | IntToBcd(now.hour) << 8),
        static_cast<std::uint16_t>(IntToBcd(now.minute) | IntToBcd(now.second) << 8),
        kClockCommit};
    // The words are written in order, and the loop stops at the first one not confirmed. The
    // commit word goes out only after all three date and time words were confirmed.
    for (std::size_t i = 0; i < words.size(); ++i) {
        const TWriteOutcome outcome =
            WriteRegister(*link_, static_cast<std::uint16_t>(kClockRegister + i), words[i]);
        if (outcome != TWriteOutcome::Confirmed) {
            ShowWriteFailure(View, outcome, "ustawiło datę i czas");
            return false;
        }
    }
    View.SetStatusText(1, "");
    return true;
}

bool TKvo::SendOdstOdblSignal()
{
    if (!ControllerAnswers(AutomatRegister))
        return false;
    // The same probe-then-write pattern as the clock, with a single word written to
    // AutomatRegister.
    const TWriteOutcome outcome = WriteRegister(*link_, AutomatRegister, 8);
    if (outcome != TWriteOutcome::Confirmed) {
        ShowWriteFailure(View, outcome, "załączyło sygnał \"odst/odbl z systemu\"");
        return false;
    }
    View.SetStatusText(1, "");
    return true;
}
