// Writing the settings through the real main window: the menu item, the port 2 button and the
// list of changes, against the in-process simulator and over a pseudo-terminal.
#include <QAction>
#include <QPushButton>
#include <QTreeWidget>

#include "app/FrmDiffU.h"
#include "tests/app/RoadFixture.h"
#include "tests/model/SettingsFixtures.h"

namespace {

using Lines = std::vector<std::string>;

Lines Writes(const KvoSimulator& sim)
{
    // Collects the simulator's logged requests with function 6, in log order, as "register value"
    // strings so a test can compare the exact order. A request to put 4 into register 891 becomes
    // "891 4". Requests with any other function are dropped.
    Lines writes;
    for (const SimRequest& r : sim.Log())
        if (r.function == 6)
            writes.push_back(std::to_string(r.reg) + " " + std::to_string(r.value));
    return writes;
}

// The rows of the list dialog as "name|device|new".
Lines ListRows(QDialog& dialog)
{
    // If the shown dialog is not a TfrmDiff, the EXPECT records a failure and the early return
    // gives an empty list instead of dereferencing null.
    auto* diff = qobject_cast<TfrmDiff*>(&dialog);
    EXPECT_NE(diff, nullptr);
    Lines rows;
    if (!diff)
        return rows;
    QTreeWidget& list = diff->List();
    // Reads only the top-level items and their columns 0 to 2, joined by "|". An empty column
    // leaves two bars side by side, as in "Brak zmian||".
    for (int i = 0; i < list.topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = list.topLevelItem(i);
        rows.push_back(item->text(0).toStdString() + "|" + item->text(1).toStdString() + "|" +
                       item->text(2).toStdString());
    }
    return rows;
}

void TriggerWrite(TForm1& form)
{
    // The static_cast is unchecked, so it relies on Control returning the window's QAction under
    // that object name.
    static_cast<QAction*>(form.Control("miWriteCfgToPLC"))->trigger();
}

// The controller holds the settings the window shows.
void SyncController(TKvo& kvo, KvoSimulator& sim)
{
    std::string err;
    // CollectFromForm copies what the window shows into the TKvo object before any register is
    // read. Because the ASSERT sits in a void helper, a failure returns from the helper only and
    // reports err.
    ASSERT_TRUE(kvo.CollectFromForm(err)) << err;
    // Copies registers 801–807 and 901–920 from the settings into the simulator and skips 808–900.
    // For example, 805 and 903 are copied and 850 is not.
    for (int reg = 801; reg <= 920; ++reg)
        if (reg <= 807 || reg >= 901)
            sim.Set(static_cast<std::uint16_t>(reg), kvo.SettingsRegister(reg));
    // The port 2 baud and parity codes go into two register pairs, 891/892 and 1285/1286, and the
    // address goes into 1294.
    sim.Set(891, kvo.Port2Conf.BaudCode);
    sim.Set(892, kvo.Port2Conf.ParityCode);
    sim.Set(1285, kvo.Port2Conf.BaudCode);
    sim.Set(1286, kvo.Port2Conf.ParityCode);
    sim.Set(1294, kvo.Port2Conf.Address);
    // The log is cleared last, so Writes() afterwards sees only requests made after the controller
    // was brought in line with the window.
    sim.ClearLog();
}

}  // namespace

TEST_F(Road, WriteMenuNeedsTheOperatorAndShowsWhyNothingWasWritten)
{
    WriteSettings("KVO001.txt", VersionSettingsFile(1));
    TForm1& form = Show();
    // Clearing the log after Show leaves out the traffic caused by opening the window. The check
    // below then means the refused write sent no request at all.
    sim.ClearLog();
    Kvo().SetUserLevel(1);
    dialogs.ExpectMessage("Informacja", TMsgResult::Ok,
                          "Aby przesłać konfigurację do urządzenia, musisz się zalogować jako Operator");
    TriggerWrite(form);
    EXPECT_TRUE(sim.Log().empty());

    // An empty list offers "Brak zmian" with "Anuluj" focused; cancelling is reported in a box.
    Kvo().SetUserLevel(2);
    // Column 1, rows 2–20 are set to "0" and then synced, so the controller already holds every
    // value. This leaves the list with no changes.
    for (int row = 2; row <= 20; ++row)
        form.SetGridCell(1, row, "0");
    SyncController(Kvo(), sim);
    // The handler checks that the only row is the "Brak zmian" placeholder and that focus is on
    // the cancel button. It returns Rejected, which leads to the "Anulowano polecenie zapisu" box
    // expected next.
    dialogs.ExpectDialog([](QDialog& dialog) {
        EXPECT_EQ(ListRows(dialog), (Lines{"Brak zmian||"}));
        EXPECT_EQ(dialog.focusWidget(), &static_cast<TfrmDiff&>(dialog).CancelButton());
        return int(QDialog::Rejected);
    });
    dialogs.ExpectMessage("Nastawy nie zostały zapisane", TMsgResult::Ok, "Anulowano polecenie zapisu");
    TriggerWrite(form);
    EXPECT_TRUE(Writes(sim).empty());
}

TEST_F(Road, Port2ButtonWritesThePortWithoutLogin)
{
    WriteSettings("KVO001.txt", VersionSettingsFile(3));
    TForm1& form = Show();
    // User level 0 is set so the port 2 write can be shown to need no operator login, unlike the
    // menu item in the test above.
    Kvo().SetUserLevel(0);
    form.SetControlText("Port2_adr", "9");
    sim.ClearLog();
    auto* button = static_cast<QPushButton*>(form.Control("btnUstawPort2"));
    const std::string question = "Czy na pewno chcesz zapisać konfigurację portu szeregowego 2 do KVO ?";
    dialogs.ExpectMessage("Zapisać ustawienia portu 2 do KVO ?", TMsgResult::Yes, question);
    button->click();
    // The address 9 typed into Port2_adr goes out to register 1274, after the two codes at 891 and
    // 892.
    EXPECT_EQ(Writes(sim), (Lines{"891 4", "892 2", "1274 9"}));
    // The last traffic entry refers to register 1294, and the simulator now holds 9 there, even
    // though the address was sent to 1274.
    EXPECT_EQ(Traffic().back(), "3 1294 1");
    EXPECT_EQ(sim.Get(1294), 9);
    EXPECT_EQ(form.StatusText(1), "Zapisano nastawy portu 2");
    // Writing port 2 sends no commit.
    EXPECT_EQ(sim.Commits(), 0);

    // A refused write ends the port's writes; a read-back or an answer that is missing says so.
    struct Case {
        SimFaultRule rule;
        std::string title;
        std::string box;
        std::string status;
    };
    const Case cases[] = {
        {{6, 891, SimFault::Exception}, "Błąd", "Błąd zapisu parametrów portu szeregowego 2", " Błąd zapisu"},
        {{6, 1274, SimFault::NotStored}, "Nastawy portu 2 zapisane tylko częściowo",
         "Odczyt kontrolny po zapisie: KVO nie zapisało nastaw: Port szeregowy 2, Adres urządzenia\r\n"
         "Odczyt kontrolny potwierdził zapis nastaw: Port szeregowy 2, Bity na sekundę; Port szeregowy 2, Parzystość.",
         " Nastawy portu 2 zapisane częściowo"},
        {{6, 892, SimFault::Silence}, "Nie wiadomo, czy zapisano nastawy portu 2",
         "Brak odpowiedzi na zapis parametrów portu szeregowego 2: nie wiadomo, czy KVO zapisało "
         "Port szeregowy 2, Parzystość\r\nZapisano do KVO przed błędem: Port szeregowy 2, Bity na sekundę.",
         " Nie wiadomo, czy zapisano nastawy portu 2"},
    };
    // Each case clears the faults of the previous one, so exactly one rule is active. It also
    // resets 1294 to 5, away from the typed 9, so a value that is not stored can be seen on
    // read-back.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule.reg);
        sim.ClearFaults();
        sim.Set(1294, 5);
        sim.AddFault(c.rule);
        dialogs.ExpectMessage("Zapisać ustawienia portu 2 do KVO ?", TMsgResult::Yes, question);
        dialogs.ExpectMessage(c.title, TMsgResult::Ok, c.box);
        button->click();
        // The status texts begin with a space and are compared verbatim.
        EXPECT_EQ(form.StatusText(1), c.status);
    }
    // Only the fault-free click at the start logged the success line. None of the three failed
    // runs adds another.
    EXPECT_EQ(LogCount("Zapisano nastawy portu 2"), 1);
}

// A person changes a time and a permission, chooses "Zapis nastaw do KVO" and saves the list:
// the controller then holds exactly the new values, with one commit.
TEST_F(PtyRoad, WritesTheChangedSettingsToTheController)
{
    WriteSettings("KVO012.txt", GoldenSettingsFile());
    sim.Set(898, 12);
    TForm1& form = Show();
    ASSERT_TRUE(Kvo().IsLoaded());
    SyncController(Kvo(), sim);
    // A snapshot of 801–920 after the sync, against which every register the write should leave
    // alone is checked.
    std::vector<std::uint16_t> before;
    for (int reg = 801; reg <= 920; ++reg)
        before.push_back(sim.Get(static_cast<std::uint16_t>(reg)));

    // Row 3 goes from 30 to 70 and CheckBox802 is checked, which gives exactly the two rows the
    // list shows below.
    form.SetGridCell(1, 3, "70");
    form.SetControlChecked("CheckBox802", true);
    dialogs.ExpectDialog([](QDialog& dialog) {
        EXPECT_EQ(ListRows(dialog), (Lines{"czas3|30|70", "nast_SZR2|wył|zał"}));
        // When there are changes, focus starts on the OK button, whereas the empty list in the
        // first test focuses cancel.
        EXPECT_EQ(dialog.focusWidget(), &static_cast<TfrmDiff&>(dialog).OkButton());
        return int(QDialog::Accepted);
    });
    TriggerWrite(form);

    EXPECT_EQ(form.StatusText(1), "Zapisano nastawy");
    EXPECT_EQ(sim.Commits(), 1);
    // The settings registers come first, then port 2, and the write to 900 comes last. The grid's
    // 70 arrives as 7 in register 903.
    EXPECT_EQ(Writes(sim), (Lines{"903 7", "801 3", "891 4", "892 1", "1274 12", "900 1"}));
    for (int reg = 801; reg <= 920; ++reg) {
        // Registers 891 and 892 lie inside 801–920 and must keep their snapshot values. So the
        // port 2 writes to them carried the codes the controller already held.
        const std::uint16_t expected = reg == 903 ? 7 : reg == 801 ? 3 : reg == 900 ? 1 : before[reg - 801];
        EXPECT_EQ(sim.Get(static_cast<std::uint16_t>(reg)), expected) << reg;
    }
    EXPECT_EQ(LogCount("Pomyślnie zapisano nastawy do KVO"), 1);
}

// The same person against a controller that fails one request: the box, titled by the outcome,
// says what the controller holds, what it did not keep or that it is not known, and never that
// the settings were saved; the log ends with the error and the outcome, then the box's lines.
// Port 2 takes its values without the commit, so once it was written, or may have been, a
// failure leaves the settings partly stored or not known. Every case runs in process; those
// marked also over a pseudo-terminal.
class FailedWriteRoad : public LinkRoad {};
// Each case runs in process, and the Pty instance runs only the cases whose pty flag is set.
INSTANTIATE_TEST_SUITE_P(Links, FailedWriteRoad, testing::Values(RoadLink::InProcess, RoadLink::Pty),
                         RoadLinkName);

TEST_P(FailedWriteRoad, AFailedWriteSaysWhatTheControllerHolds)
{
    WriteSettings("KVO012.txt", GoldenSettingsFile());
    sim.Set(898, 12);
    TForm1& form = Show();
    ASSERT_TRUE(Kvo().IsLoaded());
    const std::string port2 = "Port szeregowy 2, Bity na sekundę; Port szeregowy 2, Parzystość; "
                              "Port szeregowy 2, Adres urządzenia";
    const std::string committed = "Polecenie zatwierdzenia nastaw zostało wysłane i KVO je potwierdziło.";
    const std::string uncommitted = "Bez zatwierdzenia KVO nie zapisało nastaw: nst_tgSZR; czas8; nast_SZR2.";
    // These outcomes start with ";" because the log appends them directly to the box's first line.
    const std::string partly = ";Nastawy zostały zapisane do KVO tylko częściowo";
    const std::string unknown = ";Nie wiadomo, czy nastawy zostały zapisane do KVO";
    struct Case {
        SimFaultRule rule;
        std::uint16_t port2Address;  // the controller's before the write
        int commits;
        std::string title;
        std::string box;
        std::string status;
        std::string outcome;  // what the log adds to the box's first line
        bool pty = false;
    };
    const Case cases[] = {
        {{6, 902, SimFault::NotStored}, 12, 1, "Nastawy zostały zapisane tylko częściowo",
         "Odczyt kontrolny po zapisie: KVO nie zapisało nastaw: nst_tgSZR\r\n"
         "Odczyt kontrolny potwierdził zapis nastaw: czas8; nast_SZR2; " + port2 + ".\r\n" + committed,
         "Nastawy zapisane częściowo", partly},
        {{6, 1274, SimFault::NotStored}, 7, 1, "Nastawy zostały zapisane tylko częściowo",
         "Odczyt kontrolny po zapisie: KVO nie zapisało nastaw: Port szeregowy 2, Adres urządzenia\r\n"
         "Odczyt kontrolny potwierdził zapis nastaw: nst_tgSZR; czas8; nast_SZR2; Port szeregowy 2, Bity na "
         "sekundę; Port szeregowy 2, Parzystość.\r\n" + committed,
         "Nastawy zapisane częściowo", partly},
        {{6, 908, SimFault::Silence}, 12, 0, "Nastawy nie zostały zapisane",
         "Błąd w trakcie zapisu nastaw \"Czasy działania\"\r\n"
         "Zapisano do KVO przed błędem: nst_tgSZR.\r\n"
         "KVO nie potwierdziło zapisu: czas8.\r\n"
         "Polecenie zatwierdzenia nastaw nie zostało wysłane.",
         "Błąd zapisu nastaw", ";Nastawy nie zostały zapisane do KVO"},
        {{6, 1274, SimFault::BadCrc}, 7, 0, "Nie wiadomo, czy nastawy zostały zapisane",
         "Brak odpowiedzi na zapis parametrów portu szeregowego 2: nie wiadomo, czy KVO zapisało "
         "Port szeregowy 2, Adres urządzenia\r\n"
         "Zapisano do KVO przed błędem: nst_tgSZR; czas8; nast_SZR2; Port szeregowy 2, Bity na sekundę; "
         "Port szeregowy 2, Parzystość.\r\n"
         "KVO nie potwierdziło zapisu: Port szeregowy 2, Adres urządzenia.\r\n"
         "Polecenie zatwierdzenia nastaw nie zostało wysłane.\r\n" + uncommitted,
         " Nie wiadomo, czy zapisano nastawy portu 2", unknown, true},
        {{6, 900, SimFault::Exception}, 12, 0, "Nastawy zostały zapisane tylko częściowo",
         "Błąd zapisu polecenia zatwierdzenia nastaw\r\n"
         "Zapisano do KVO przed błędem: nst_tgSZR; czas8; nast_SZR2; " + port2 + ".\r\n"
         "KVO odrzuciło polecenie zatwierdzenia nastaw.\r\n" + uncommitted,
         "Nastawy zapisane częściowo", partly},
        {{6, 900, SimFault::Silence}, 12, 0, "Nie wiadomo, czy nastawy zostały zapisane",
         "Brak odpowiedzi na polecenie zatwierdzenia nastaw: nie wiadomo, czy KVO je wykonało\r\n"
         "KVO potwierdziło zapis: nst_tgSZR; czas8; nast_SZR2; " + port2 + ".",
         "Nie wiadomo, czy zapisano nastawy", unknown, true},
    };
    for (const Case& c : cases) {
        if (GetParam() == RoadLink::Pty && !c.pty)
            continue;
        SCOPED_TRACE(c.rule.reg);
        sim.ClearFaults();
        // First a baseline (100, 80, unchecked) is synced into the controller. Then three values
        // are changed, so each case writes the same three settings the boxes name: nst_tgSZR,
        // czas8 and nast_SZR2.
        form.SetGridCell(1, 2, "100");
        form.SetGridCell(1, 8, "80");
        form.SetControlChecked("CheckBox802", false);
        SyncController(Kvo(), sim);
        // This replaces the address the sync has just put at 1294 with the case's value. That
        // value stands for what the controller held before the write.
        sim.Set(1294, c.port2Address);
        // Commits add up across the cases, so each case compares only its own difference.
        const int commits = sim.Commits();
        form.SetGridCell(1, 2, "200");
        form.SetGridCell(1, 8, "81");
        form.SetControlChecked("CheckBox802", true);
        sim.AddFault(c.rule);
        // The list dialog is accepted without being checked, because the earlier test already
        // checks its rows.
        dialogs.ExpectDialog([](QDialog&) { return int(QDialog::Accepted); });
        dialogs.ExpectMessage(c.title, TMsgResult::Ok, c.box);
        TriggerWrite(form);
        EXPECT_EQ(sim.Commits() - commits, c.commits);
        EXPECT_EQ(form.StatusText(1), c.status);
        Lines tail;
        // The box is split at "\r\n", and the outcome is added only to the first line. The
        // condition from <= size keeps a last part that has no line break after it. For example,
        // "A\r\nB" with ";X" gives {"A;X", "B"}: to=1 and from=3, then to=4 (the size) and from=6,
        // which ends the loop.
        for (std::size_t from = 0; from <= c.box.size();) {
            const std::size_t to = std::min(c.box.find("\r\n", from), c.box.size());
            tail.push_back(c.box.substr(from, to - from) + (tail.empty() ? c.outcome : ""));
            from = to + 2;
        }
        const Lines log = LogLines();
        ASSERT_GE(log.size(), tail.size());
        // The box's lines must be the very last lines of the log, in the same order.
        EXPECT_EQ(Lines(log.end() - static_cast<std::ptrdiff_t>(tail.size()), log.end()), tail);
    }
    // Across all the cases, neither success line is ever logged.
    EXPECT_EQ(LogCount("Pomyślnie zapisano nastawy do KVO"), 0);
    EXPECT_EQ(LogCount("Zapisano nastawy portu 2"), 0);
}

// The port 2 button over the terminal against a controller that holds another address and
// echoes the new one without storing it.
TEST_F(PtyRoad, Port2ButtonSaysWhatTheControllerKept)
{
    WriteSettings("KVO001.txt", VersionSettingsFile(3));
    TForm1& form = Show();
    // The controller holds address 7, and the write to 1274 is echoed but not stored. So 1294
    // still reads 7 afterwards, not the typed 9.
    sim.Set(1294, 7);
    sim.AddFault({6, 1274, SimFault::NotStored});
    form.SetControlText("Port2_adr", "9");
    dialogs.ExpectMessage("Zapisać ustawienia portu 2 do KVO ?", TMsgResult::Yes);
    dialogs.ExpectMessage("Nastawy portu 2 zapisane tylko częściowo", TMsgResult::Ok,
                          "Odczyt kontrolny po zapisie: KVO nie zapisało nastaw: Port szeregowy 2, "
                          "Adres urządzenia\r\nOdczyt kontrolny potwierdził zapis nastaw: Port szeregowy 2, "
                          "Bity na sekundę; Port szeregowy 2, Parzystość.");
    static_cast<QPushButton*>(form.Control("btnUstawPort2"))->click();
    EXPECT_EQ(sim.Get(1294), 7);
    EXPECT_EQ(form.StatusText(1), " Nastawy portu 2 zapisane częściowo");
    EXPECT_EQ(LogCount("Zapisano nastawy portu 2"), 0);
}
