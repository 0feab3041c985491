// The settings text file writer of TKvo: code page 1250, CR LF, fields counted in characters.
#include <string>

#include "model/ControlNames.h"
#include "model/DialogService.h"
#include "model/KvoNameTables.h"
#include "model/KvoRoutines.h"
#include "model/KvoView.h"
#include "model/nastawy.h"
#include "platform/Cp1250.h"
#include "platform/Stream.h"
#include "platform/SysUtils.h"
#include "platform/Utf8.h"

using platform::PadLeft;

namespace {

const std::string kRule52(52, '-');
const std::string kRule121(121, '-');
const std::string kRulePermissions = "0 " + std::string(55, '-');
const std::string kRuleEvents = "0" + std::string(8, ' ') + std::string(52, '-');

// One line in code page 1250 with its CR LF; False when the stream refused any of it.
bool PutLine(platform::Stream& out, const std::string& line)
{
    return out.Write(platform::Utf8ToCp1250(line) + "\r\n");
}

// The system's reason without the path that the stream puts before it.
std::string Reason(const std::string& text, const std::string& path)
{
    if (text.empty())
        return "błąd zapisu";
    const std::string prefix = path + ": ";
    return text.rfind(prefix, 0) == 0 ? text.substr(prefix.size()) : text;
}

std::string LastError(const platform::Stream& out)
{
    const auto* file = dynamic_cast<const platform::FileStream*>(&out);
    return file ? file->LastError() : std::string();
}

bool FinishFile(platform::Stream& out, std::string& err)
{
    // A file stream must reach the disk and close cleanly; other streams have nothing to do.
    if (auto* file = dynamic_cast<platform::FileStream*>(&out))
        return file->Sync(&err) && file->Close(&err);
    return true;
}

}  // namespace

std::unique_ptr<platform::Stream> TKvo::CreateSaveFile(const std::string& path, std::string& err)
{
    // Whatever stands at the temporary name, a link planted there included, is replaced by a
    // new file of our own.
    auto file = std::make_unique<platform::FileStream>();
    if (!file->Open(path, platform::FileMode::Recreate, &err))
        return nullptr;
    return file;
}

bool TKvo::SaveToFile(const std::string& fileName, std::string& err, const std::string& backup)
{
    err.clear();
    const std::string previousFileName = FileName;
    platform::SaveFailure failure = platform::SaveFailure::None;
    View.SetSaveDialogFileName(fileName);
    FileName = fileName;
    const std::string tempName = platform::ChangeFileExt(fileName, ".~txt");
    auto addError = [&err](const std::string& text) {
        err = err.empty() ? text : err + "\r\n" + text;
    };

    bool ok = CollectFromForm(err);
    if (!ok && !err.empty())
        View.Log(err);
    std::unique_ptr<platform::Stream> out;
    if (ok) {
        std::string reason;
        out = CreateSaveFile(tempName, reason);
        ok = out != nullptr && PutLine(*out, "KVO " + FormatDeviceNumber(SerialNumber)) &&
             PutLine(*out, "") && PutLine(*out, kRule52);
        if (!ok) {
            if (out)
                reason = LastError(*out);
            err = "Nieudana próba zapisu do pliku " + tempName + " (" + Reason(reason, tempName) + ")";
            View.Log(err);
            out.reset();
        }
    }

    if (out) {
        ok = PutLine(*out, "Komentarz:");
        for (std::size_t i = 0; ok && i < Comment.size(); ++i) {
            std::string line = Comment[i];
            // A line ending in ':' would read back as a section header.
            if (!line.empty() && line.back() == ':')
                line.back() = ';';
            // A line of dashes alone would end the comment when read back.
            else if (!line.empty() && line.find_first_not_of('-') == std::string::npos)
                line.insert(0, " ");
            ok = PutLine(*out, line);
        }
        ok = ok && PutLine(*out, kRule121);

        if (ok && SectionsInFile[secNastawy]) {
            ok = WriteSettingsSection(*out);
            if (!ok)
                addError("Błąd zapisu nastaw PC");
        }
        if (ok && SectionsInFile[secZezwolenia]) {
            ok = WritePermissionsSection(*out);
            if (!ok)
                addError("Błąd zapisu sekcji Zezwolenia/Blokady");
        }
        // The events writer logs its own failure.
        if (ok && SectionsInFile[secZdarzenia])
            ok = WriteEventsSection(*out);
        if (ok && SectionsInFile[secPorty]) {
            ok = WritePortsSection(*out);
            if (!ok)
                addError("Błąd zapisu sekcji porty");
        }

        std::string reason = LastError(*out);
        if (!ok && !reason.empty())
            addError("Nieudana próba zapisu do pliku " + tempName + " (" + Reason(reason, tempName) + ")");
        if (!FinishFile(*out, reason) && ok) {
            ok = false;
            addError("Nieudana próba zapisu do pliku " + tempName + " (" + Reason(reason, tempName) + ")");
        }
        out.reset();

        if (ok) {
            // The target is replaced whole from the finished temporary file, which stays.
            std::string bytes;
            ok = platform::ReadWholeFile(tempName, bytes, &reason) &&
                 (backup.empty() ? platform::WriteFileAtomic(fileName, bytes, &reason)
                                 : platform::WriteFileWithBackup(fileName, backup, bytes, &reason, &failure));
            if (!ok)
                addError("Nieudana próba zapisu do pliku " + fileName + " (" + Reason(reason, fileName) + ")");
        }
        if (!ok && !err.empty())
            View.Log(err);
    }

    if (failure == platform::SaveFailure::Backup) {
        // Nothing was saved: the file stays the one held before.
        FileName = previousFileName;
        View.SetCaption("KVO [" + FileName + "*]");
        err = "Nieudana próba utworzenia kopii zapasowej.";
    } else if (ok) {
        View.SetCaption("KVO [" + fileName + "]");
    } else {
        View.SetCaption("KVO [" + fileName + "*]");
        View.Dialogs().Beep();
        err = "Błąd zapisu";
    }
    return ok;
}

bool TKvo::WriteSettingsSection(platform::Stream& out)
{
    bool ok = PutLine(out, "") && PutLine(out, "Nastawy:");
    for (int row = 0; ok && row <= 20; ++row) {
        const std::string number = row == 0 ? "" : std::to_string(row);
        ok = PutLine(out, PadLeft(number, 2) + PadLeft(View.GridCell(0, row), 20) +
                              PadLeft(View.GridCell(1, row), 10) + PadLeft(View.GridCell(2, row), 9));
    }
    return ok && PutLine(out, kRule52);
}

bool TKvo::WritePermissionsSection(platform::Stream& out)
{
    bool ok = PutLine(out, "Zezwolenia:");
    for (int number = ctl::FirstPermission; ok && number <= ctl::LastPermission; ++number) {
        const std::string box = ctl::PermissionBox(number);
        if (View.ControlEnabled(box))
            ok = WritePermissionLine(box, out, number);
    }
    return ok && PutLine(out, kRulePermissions);
}

bool TKvo::WritePermissionLine(const std::string& checkBox, platform::Stream& out, int number)
{
    return PutLine(out, std::to_string(number) + PadLeft(View.ControlText(checkBox), 20) +
                            (View.ControlChecked(checkBox) ? "  1" : "  0"));
}

bool TKvo::WriteEventsSection(platform::Stream& out)
{
    const TKvoNameTables& names = KvoNames();
    bool ok = PutLine(out, "Zdarzenia:");
    for (int n = 1; ok && n <= TKvoNameTables::StateCount; ++n)
        ok = PutLine(out, std::to_string(n) + "\t" + names.StateNames[n - 1]);
    for (int k = 1; ok && k <= TKvoNameTables::CauseCount; ++k)
        ok = PutLine(out, std::to_string(1000 + k) + std::string(7, ' ') + names.CauseNames[k - 1]);
    ok = ok && PutLine(out, kRuleEvents);
    if (!ok)
        View.Log("Błąd zapisu sekcji Zdarzenia");
    return ok;
}

bool TKvo::WritePortsSection(platform::Stream& out)
{
    if (Version < 2)
        return true;
    bool ok = PutLine(out, "Porty:");
    for (int port = 1; port <= 2; ++port) {
        const std::string p = std::to_string(port);
        ok = ok && PutLine(out, p + "1 " + View.ControlText(ctl::PortRate(port))) &&
             PutLine(out, p + "2 " + View.ControlText(ctl::PortParity(port))) &&
             PutLine(out, p + "3 " + View.ControlText(ctl::PortAddress(port)));
    }
    return ok && PutLine(out, kRule52);
}
