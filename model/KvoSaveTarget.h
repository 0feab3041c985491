#pragma once
// The save target: the file "Zapisz plik" writes the settings held to, where it came from, and
// the window's caption that shows it. The target is a file of the serial number whose settings
// the model holds and never one that the reader refused. A save writes over no file that the
// user did not name and confirm: a file that no dialog confirmed, and every file the reader
// refused, is asked about first. The model sends the events; only this class moves between the
// states.

#include <cstdint>
#include <string>
#include <vector>

class IKvoView;

enum class TSaveTargetState : std::uint8_t {
    None,     // no target: nothing held, several files and none chosen, or a number no name holds
    Refused,  // no target: the reader refused the file of the settings held (RefusedFile)
    Loaded,   // the file the settings were loaded from
    New,      // a file that was not there when the model took its name: the first save makes it
    Saved,    // a file a save wrote, or tried to: a name the user confirmed
};

class TKvoSaveTarget {
public:
    explicit TKvoSaveTarget(IKvoView& view) : view_(view) {}
    TKvoSaveTarget(const TKvoSaveTarget&) = delete;
    TKvoSaveTarget& operator=(const TKvoSaveTarget&) = delete;

    TSaveTargetState State() const { return state_; }
    // The target; empty when there is none.
    const std::string& File() const { return file_; }
    // In state Refused, the file of the settings held that the reader refused; else empty.
    const std::string& RefusedFile() const { return refusedFile_; }
    // Whether File is a file that the reader refused in this run, unchanged since, under this name
    // or another.
    bool WasRefused(const std::string& file) const;

    // The events. The reader loaded File: it is the target, the caption names it.
    void Loaded(const std::string& file);
    // The open command loaded File: the caption is the file's name alone.
    void Opened(const std::string& file);
    // The reader refused File; the target, when it is that file, is withdrawn, and the caption
    // names a new file of Serial, the number of the settings held.
    void Refused(const std::string& file, std::int32_t serial);
    // The settings of controller Serial were read into the model, which held another serial's:
    // the target becomes that controller's own file, Own the files of its number; NewFile, the
    // file a first save makes when it has none (empty: the number has no file name).
    void ReadFrom(std::int32_t serial, const std::vector<std::string>& own, const std::string& newFile);
    // The settings held were cleared: no target; the caption stays.
    void Cleared();
    // A save wrote File, or failed after it began to write it (the file stays as it was).
    void Saved(const std::string& file);
    void SaveFailed(const std::string& file);
    // The backup of the file a save replaces could not be made: nothing was saved.
    void BackupFailed();
    // An event file was loaded: the caption names it; the target stays.
    void EventsLoaded(const std::string& file);

    // Asks before a save writes File when the user has not confirmed it: Confirmed is the name a
    // save dialog returned (empty: none). A file the reader refused is asked about as refused.
    // True when the save may go on; a No is logged and the save writes nothing.
    bool MayWrite(const std::string& file, const std::string& confirmed);
    // The same for the target of "Zapisz plik": a file taken as new that exists now is asked about.
    bool MayWriteTarget();

private:
    // A file as it stood: its device and number, size and time of its last change.
    struct TFileIdentity {
        std::uint64_t device = 0;
        std::uint64_t number = 0;
        std::int64_t size = 0;
        std::int64_t changedNs = 0;
        bool operator==(const TFileIdentity&) const = default;
    };
    // False when File cannot be looked up.
    static bool Identify(const std::string& file, TFileIdentity& identity);
    void Set(TSaveTargetState state, const std::string& file, const std::string& caption);
    // The question before File is written over; empty when none is needed.
    std::string Question(const std::string& file, const std::string& confirmed) const;

    IKvoView& view_;
    TSaveTargetState state_ = TSaveTargetState::None;
    std::string file_;
    std::string refusedFile_;
    std::vector<TFileIdentity> refused_;  // the files the reader refused, each once
};
