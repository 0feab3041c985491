/*
 * Tracks which file a "Zapisz plik" save would write, and keeps the window caption in step through
 * the view, as the model reports loads, refusals, reads from a controller, clears and saves. Every
 * state change goes through Set, which keeps the target and the refused file apart so that at most
 * one of them is non-empty. Refused files are remembered by identity (device, number, size and
 * change time) rather than by name, so a refusal follows the file under another name and no longer
 * matches once the file changes. MayWrite and MayWriteTarget use that memory and the filesystem to
 * decide whether to ask before writing over a file.
 */
#include "model/KvoSaveTarget.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "model/DialogService.h"
#include "model/KvoRoutines.h"
#include "model/KvoView.h"

namespace {

// An empty name never matches. Equal strings match without touching the disk. Otherwise equivalent
// is called with an error code, so a missing file or a failed lookup gives false instead of
// throwing.
bool SameFile(const std::string& a, const std::string& b)
{
    std::error_code ec;
    return !a.empty() && !b.empty() && (a == b || std::filesystem::equivalent(a, b, ec));
}

// A name that stands in the folder, a link that leads nowhere included.
bool NameExists(const std::string& file)
{
    // symlink_status does not follow links, so a link whose target is gone still counts as a name
    // that exists; a lookup error counts as absent.
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(file, ec));
}

std::string Caption(const std::string& file)
{
    return "KVO [" + file + "]";
}

std::string NewFileCaption(std::int32_t serial)
{
    return Caption("Nowy plik " + FormatDeviceNumber(serial));
}

}  // namespace

// stat follows links, so a link and its target get the same identity. On failure the identity is
// left untouched. The change time is folded into nanoseconds: tv_sec 10 and tv_nsec 5 give
// 10'000'000'005.
bool TKvoSaveTarget::Identify(const std::string& file, TFileIdentity& identity)
{
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0)
        return false;
    identity = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
                static_cast<std::int64_t>(st.st_size),
                static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec};
    return true;
}

bool TKvoSaveTarget::WasRefused(const std::string& file) const
{
    TFileIdentity identity;
    // A file that cannot be looked up is never taken as refused.
    return Identify(file, identity) && std::find(refused_.begin(), refused_.end(), identity) != refused_.end();
}

void TKvoSaveTarget::Set(TSaveTargetState state, const std::string& file, const std::string& caption)
{
    state_ = state;
    // In state Refused the name moves to refusedFile_ and the target is emptied, so File() is
    // empty whenever there is no target. An empty caption leaves the caption as it is, which is
    // what Cleared relies on.
    file_ = state == TSaveTargetState::Refused ? std::string() : file;
    refusedFile_ = state == TSaveTargetState::Refused ? file : std::string();
    if (!caption.empty())
        view_.SetCaption(caption);
}

void TKvoSaveTarget::Loaded(const std::string& file)
{
    TFileIdentity identity;
    // A file that loads now lifts every refusal recorded for its current identity.
    if (Identify(file, identity))
        std::erase(refused_, identity);
    Set(TSaveTargetState::Loaded, file, Caption(file));
}

void TKvoSaveTarget::Opened(const std::string& file)
{
    view_.SetCaption(file);
}

void TKvoSaveTarget::Refused(const std::string& file, std::int32_t serial)
{
    TFileIdentity identity;
    // A file that cannot be looked up is not recorded, and an identity already recorded is not
    // added twice. The target is withdrawn only when the refused file is the target itself.
    if (Identify(file, identity) && std::find(refused_.begin(), refused_.end(), identity) == refused_.end())
        refused_.push_back(identity);
    // The settings held stay; the file they came from no longer holds them.
    if (SameFile(file, file_))
        Set(TSaveTargetState::Refused, file, NewFileCaption(serial));
}

void TKvoSaveTarget::ReadFrom(std::int32_t serial, const std::vector<std::string>& own, const std::string& newFile)
{
    const std::string caption = NewFileCaption(serial);
    // Precedence: no own file but a new-file name gives New; otherwise the first own file that was
    // refused gives Refused; anything else gives None. All three branches show the new-file
    // caption.
    const auto refused = std::find_if(own.begin(), own.end(), [this](const std::string& file) { return WasRefused(file); });
    if (own.empty() && !newFile.empty())
        Set(TSaveTargetState::New, newFile, caption);  // the save makes it
    else if (refused != own.end())
        Set(TSaveTargetState::Refused, *refused, caption);
    else
        Set(TSaveTargetState::None, {}, caption);  // none chosen among several, or a number no file name holds
}

void TKvoSaveTarget::Cleared()
{
    Set(TSaveTargetState::None, {}, {});
}

void TKvoSaveTarget::Saved(const std::string& file)
{
    // The file written is a new one: no refusal names it.
    Set(TSaveTargetState::Saved, file, Caption(file));
}

void TKvoSaveTarget::SaveFailed(const std::string& file)
{
    // The file stays as it was: one that the save could not make is new.
    const TSaveTargetState state = SameFile(file, file_) ? state_
                                   : NameExists(file)    ? TSaveTargetState::Saved
                                                         : TSaveTargetState::New;
    Set(state, file, Caption(file + "*"));
}

void TKvoSaveTarget::BackupFailed()
{
    // Only the caption changes: the target and its state stay as they were.
    view_.SetCaption(Caption(file_ + "*"));
}

void TKvoSaveTarget::EventsLoaded(const std::string& file)
{
    view_.SetCaption(Caption(file));
}

std::string TKvoSaveTarget::Question(const std::string& file, const std::string& confirmed) const
{
    // A refusal is asked about even when a dialog confirmed the name. Otherwise a confirmed name,
    // or one that does not exist, needs no question.
    if (WasRefused(file))
        return "Plik " + file + " został odrzucony przy odczycie. Zastąpić go?";
    if (SameFile(file, confirmed) || !NameExists(file))
        return {};
    return "Plik " + file + " już istnieje. Zastąpić go?";
}

bool TKvoSaveTarget::MayWrite(const std::string& file, const std::string& confirmed)
{
    const std::string question = Question(file, confirmed);
    // The box appears only when there is a question. Any answer other than Yes stops the save and
    // is logged.
    if (question.empty() || view_.Dialogs().MessageBox(question, "Uwaga", TMsgButtons::YesNo) == TMsgResult::Yes)
        return true;
    view_.Log("Nie zapisano pliku " + file + ": jego zastąpienia nie potwierdzono");
    return false;
}

bool TKvoSaveTarget::MayWriteTarget()
{
    // In state New an empty confirmation is passed, so a file that has appeared under that name
    // since is asked about. In the other states the target counts as confirmed by itself, so only
    // a refusal makes it ask.
    return MayWrite(file_, state_ == TSaveTargetState::New ? std::string() : file_);
}
