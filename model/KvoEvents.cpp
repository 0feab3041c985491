// The event register of TKvo: reading it from the controller, showing one event and browsing its
// causes, and the report in the list of the tab "Zdarzenia".
#include <fmt/format.h>
#include <fmt/printf.h>

#include "model/ControlNames.h"
#include "model/DialogService.h"
#include "model/EventChanges.h"
#include "model/EventReport.h"
#include "model/KvoNameTables.h"
#include "model/KvoRoutines.h"
#include "model/KvoView.h"
#include "model/nastawy.h"
#include "device/MdbComp.h"
#include "platform/DateTime.h"

namespace {

// The register in six reads: 5 x 125 words and 55 words, records 0 to 39 in order.
struct EventRead {
    std::uint16_t start;
    std::uint16_t count;
};
// The reads are contiguous, each start being the previous start plus its count, and add up to 680
// words from register 1321 to 2000, which the scratch array of EventCount * EventWords words must
// hold.
constexpr EventRead kEventReads[] = {{1321, 125}, {1446, 125}, {1571, 125},
                                     {1696, 125}, {1821, 125}, {1946, 55}};

}  // namespace

bool TKvo::ReadEventRegister()
{
    std::string err;
    std::int32_t serial = 0;
    // Every failure reports the same no-communication message and refreshes the view.
    auto failed = [this] {
        View.SetStatusText(1, " Błąd odczytu");
        View.Dialogs().Beep();
        View.Dialogs().ShowMessage("Brak komunikacji z urządzeniem");
        View.UpdateViewForDeviceType();
        return false;
    };
    if (!Connect(err, serial, true)) {
        View.Log(err);
        return failed();
    }
    // Read into a scratch register: a failed read leaves the held one as it was.
    std::array<std::uint16_t, EventCount * EventWords> words{};
    std::size_t at = 0;
    for (const EventRead& read : kEventReads) {
        if (!link_->Read(read.start, read.count, std::span(words).subspan(at, read.count)))
            return failed();
        at += read.count;
    }
    // Record i is words i * EventWords onward of the flat scratch array.
    for (int i = 0; i < EventCount; ++i)
        std::copy_n(words.begin() + i * EventWords, EventWords, Events[i].begin());

    EventsHeld = true;
    ShownEventIndex = 0;
    ShowEvent(0, 1);
    EventsSerialNumber = serial;

    std::string date;
    std::string time;
    ReadClock(date, time);
    View.SetControlText(ctl::Edit5, date);
    View.SetControlText(ctl::Edit6, time);
    // Fixed formats without blanks, so that the event file reads them back.
    const platform::DateTimeParts now = platform::DecodeDateTime(platform::Now());
    View.SetControlText(ctl::Edit7, fmt::format("{:04}-{:02}-{:02}", now.year, now.month, now.day));
    View.SetControlText(ctl::Edit8, fmt::format("{:02}:{:02}:{:02}", now.hour, now.minute, now.second));

    View.SetStatusText(1, " Odczytano zdarzenia");
    View.SetControlVisible(ctl::lboxZdarzenia, true);
    View.FocusControl(ctl::lboxZdarzenia);
    View.SetControlEnabled(ctl::Drukuj1, true);
    View.SetControlEnabled(ctl::miRzSaveAs, true);
    // The report header is built from the clock edits and EventsSerialNumber set above, so it must
    // come after them.
    BuildEventReport();
    View.UpdateViewForDeviceType();
    return true;
}

bool TKvo::ShowEvent(int index, int direction)
{
    // With no events and an open port the register is read first and the view starts at record 0.
    if (!HasEvents() && link_->Mdb().Active()) {
        ReadEventRegister();
        index = 0;
    }
    if (!HasEvents())
        return false;
    if (index < 0 || index >= EventCount) {
        View.SetStatusText(1, "Błąd odczytu zdarzeń");
        return false;
    }
    ShownEventIndex = index;
    const TEventRecord& record = Events[index];
    View.SetControlText(ctl::Edit3, "Zdarzenie " + std::to_string(index + 1));
    View.SetControlText(ctl::Edit1, BcdDateText(record.data()));
    View.SetControlText(ctl::Edit2, BcdTimeText(record.data()));
    // A forward move starts from cause 0, a backward one from the last cause.
    ShownCauseIndex = direction >= 1 ? 0 : EventCauseCount - 1;
    UnpackEventStateBits(index);
    ShowEventStateBit(ShownCauseIndex, -direction);
    ShowEventLabels(index);
    return true;
}

void TKvo::ShowEventStateBit(int start, int step)
{
    if (start < 0 || start >= EventCauseCount) {
        View.SetControlText(ctl::evEdit, "Błąd odczytu");
        return;
    }
    int cause = start;
    int count = 0;
    // At most EventCauseCount steps, wrapping both ways: (0 - 1) % 64 is -1, and adding 64 then
    // taking % 64 again gives 63.
    while (!CauseFlags[cause] && count < EventCauseCount) {
        ++count;
        cause = ((cause + step) % EventCauseCount + EventCauseCount) % EventCauseCount;
    }
    // No cause set: the index is reset to 0 for a forward step and to the last cause otherwise.
    if (count == EventCauseCount) {
        View.SetControlText(ctl::evEdit, "Nie ma żadnej informacji");
        ShownCauseIndex = step >= 1 ? 0 : EventCauseCount - 1;
        return;
    }
    ShownCauseIndex = cause;
    const TKvoNameTables& names = KvoNames();
    std::string text = fmt::sprintf("%.2d", cause + 1) + ":  " + names.CauseNames[cause];
    // The description uses ShownEventIndex, so the event must be chosen before this call.
    DescribeEventChange(Events, names, ShownEventIndex, cause + 1, text);
    View.SetControlText(ctl::evEdit, text);
}

void TKvo::UnpackEventStateBits(int index)
{
    for (int k = 0; k < EventCauseCount; ++k)
        CauseFlags[k] = (Events[index][3 + k / 16] >> (k % 16)) & 1u;
}

void TKvo::ShowEventLabels(int index)
{
    for (int n = 0; n < ctl::StateBits; ++n)
        View.SetControlChecked(ctl::EventStateBox(n + 1), (Events[index][7 + n / 16] >> (n % 16)) & 1u);
}

void TKvo::NextEventBit()
{
    const int old = ShownCauseIndex;
    ++ShownCauseIndex;
    if (ShownCauseIndex < EventCauseCount)
        ShowEventStateBit(ShownCauseIndex, 1);
    // A wrap to a smaller cause ends the causes of this event.
    if (ShownCauseIndex > old && ShownCauseIndex < EventCauseCount)
        return;
    // Past the last cause, or on a wrap to a smaller one, the browse moves to the next lower
    // record index and shows it from its last cause; at record 0 it stays and searches record 0
    // downward from the last cause.
    if (--ShownEventIndex < 0) {
        ShownEventIndex = 0;
        ShownCauseIndex = EventCauseCount - 1;
        ShowEventStateBit(ShownCauseIndex, -1);
    } else {
        ShowEvent(ShownEventIndex, -1);
    }
}

void TKvo::PrevEventBit()
{
    const int old = ShownCauseIndex;
    --ShownCauseIndex;
    if (ShownCauseIndex >= 0)
        ShowEventStateBit(ShownCauseIndex, -1);
    if (ShownCauseIndex < old && ShownCauseIndex >= 0)
        return;
    // Mirror of NextEventBit: past cause 0 the browse moves to the next higher record from cause
    // 0; at the last record it stays and searches up from cause 0.
    if (++ShownEventIndex >= EventCount) {
        ShownEventIndex = EventCount - 1;
        ShownCauseIndex = 0;
        ShowEventStateBit(ShownCauseIndex, 1);
    } else {
        ShowEvent(ShownEventIndex, 1);
    }
}

void TKvo::BuildEventReport()
{
    TEventReportHeader header;
    header.deviceType = View.ControlText(ctl::EditTyp);
    header.serialNumber = FormatDeviceNumber(EventsSerialNumber);
    header.kvoDate = View.ControlText(ctl::Edit5);
    header.kvoTime = View.ControlText(ctl::Edit6);
    header.pcDate = View.ControlText(ctl::Edit7);
    header.pcTime = View.ControlText(ctl::Edit8);
    View.SetEventList(EventReportLines(Events, KvoNames(), header));
}

bool TKvo::ShowEventFromList(const std::string& line)
{
    int eventIndex = 0;
    int causeIndex = 0;
    if (!ParseEventReportLine(line, eventIndex, causeIndex))
        return false;
    if (!ShowEvent(eventIndex, 1))
        return false;
    // The parsed cause replaces the one ShowEvent chose; searching up from it shows that cause
    // when its bit is set.
    ShownCauseIndex = causeIndex;
    ShowEventStateBit(ShownCauseIndex, 1);
    return true;
}
