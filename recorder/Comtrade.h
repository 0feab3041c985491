#pragma once
// TComtrade: one recording in memory (header, channels, sampling-rate segments with the time
// and number of each sample, header text, information file, view range, data-file encoding).

#include "platform/DateTime.h"
#include "platform/IniFile.h"
#include "recorder/Channels.h"
#include "recorder/UsTime.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TRateList;

// One sampling-rate segment.
class TRateDescr {
public:
    virtual ~TRateDescr() = default;

    std::int64_t EndSample() const { return endSample_; }
    // Throws "Incorrect EndSample Value" for a negative value or one below the previous
    // segment's end (the value stays stored); then the owner takes the new end as its sample
    // count and rebuilds its times and sample numbers.
    void SetEndSample(std::int64_t value);
    std::int64_t SampleCount() const { return endSample_ - StartSample; }
    double Duration() const { return static_cast<double>(SampleCount()) / Rate; }

    TRateList* Owner = nullptr;
    std::int64_t StartSample = 0;  // end of the previous segment when added
    double Rate = 0.0;             // samples per second; 0: times come from the time stamps

private:
    friend class TRateList;
    std::size_t index_ = 0;  // position in the owner's list
    std::int64_t endSample_ = 0;
};

// The segments, and the time (seconds from the first sample) and number of each sample.
// Times computed from the rates and the default numbers 1..n are not stored: only times and
// numbers that were set take memory, so a count claimed by a header costs nothing until the
// channels are filled.
class TRateList {
public:
    explicit TRateList(TComtrade* owner = nullptr) : Owner(owner) {}
    virtual ~TRateList() = default;
    TRateList(const TRateList&) = delete;
    TRateList& operator=(const TRateList&) = delete;

    TRateDescr& AddRate();
    std::size_t Count() const { return items_.size(); }
    TRateDescr& GetItem(std::size_t index) const { return *items_.at(index); }
    TRateDescr& operator[](std::size_t index) const { return *items_[index]; }
    void Clear();

    // True when there is no segment or a segment has rate 0.
    bool UsesTimeStamps() const;
    // End sample of the last segment, 0 when there is none.
    std::int64_t GetTotalSamples() const;

    std::int64_t GetTimeCount() const { return count_; }
    // Sets the number of samples and sizes the owner's channels; new sample numbers count on
    // from the old length; with rates the times are computed from them.
    void SetTimeCount(std::int64_t count);
    double GetTime(std::int64_t index) const;
    void SetTime(std::int64_t index, double value);
    std::int64_t GetSampleIndex(std::int64_t index) const;
    void SetSampleIndex(std::int64_t index, std::int64_t value);
    // Every time, in order.
    std::vector<double> GetTimes() const;
    // Stores the times of every sample (as many as the count).
    void SetTimes(std::vector<double> times);
    // The stored times of all samples, for loaders that fill them in bulk.
    double* MutableTimes();

    // Seconds from the first sample to sample index n, from the rates; past the last segment
    // the last rate goes on.
    double CalcSampleTime(std::int64_t n) const;
    // Index of the sample at t seconds (from the times, or from the rates).
    std::int64_t GetSampleTime(double t) const;
    struct PeriodStats {
        double least = 0.0, greatest = 0.0, mean = 0.0;
    };
    PeriodStats GetPeriodStats() const;
    double GetMeanSampleRate() const;

    // The times of every sample from the rates (nothing when the times come from time stamps).
    void RebuildTimes();
    // Numbers 1..n for the n samples.
    void ResetSampleNumbers();

    TComtrade* Owner;

private:
    friend class TRateDescr;
    // Where each segment starts (sample index and time) and its period, built when first needed
    // after the segments changed.
    struct Span {
        std::int64_t first;
        double t0;
        double period;
    };
    void Touch();
    void Settle() const;
    std::int64_t* MutableSampleNumbers();
    double ComputedTime(std::int64_t index) const;

    std::vector<std::unique_ptr<TRateDescr>> items_;
    std::int64_t count_ = 0;
    // Stored times and numbers: a prefix of the samples; past it the times come from the
    // rates (0 with time stamps) and the numbers are index + 1.
    mutable std::vector<double> times_;
    std::vector<std::int64_t> numbers_;
    mutable std::vector<Span> spans_;
    mutable bool stamps_ = true;
    mutable bool dirty_ = false;
    mutable bool rebuild_ = false;
};

struct TObFileParam {
    std::string StationName;  // at most 64 bytes
    std::string DeviceId;     // at most 64 bytes
    std::uint16_t RevisionYear = 1997;  // 0 or 1: the 1991 layout, above 1: the 1999 layout
    double LineFrequency = 50.0;
    double TimeMultiplier = 0.0;  // time stamp x TimeMultiplier = microseconds
    TUsTime StartTime;
    TUsTime TriggerTime;

    platform::TDateTime GetStartTime() const { return StartTime.GetDateTime(); }
    void SetStartTime(platform::TDateTime value) { StartTime.SetDateTime(value); }
    platform::TDateTime GetTriggerTime() const { return TriggerTime.GetDateTime(); }
    void SetTriggerTime(platform::TDateTime value) { TriggerTime.SetDateTime(value); }
};

// The range a viewer shows, in seconds from the first sample; -1 when not chosen.
struct TViewParam {
    double ViewStart = -1.0;
    double ViewEnd = -1.0;
};

struct TRecAttribs {
    std::string TrigSrcDescr;
    std::string Komment;
    std::int32_t ID = 0;
    bool Interrupted = false;
};

class TComtrade {
public:
    TComtrade();
    virtual ~TComtrade();
    TComtrade(const TComtrade&) = delete;
    TComtrade& operator=(const TComtrade&) = delete;

    // Empties the channels and the rates; revision year 1997, line frequency 50.
    void Clear();

    std::uint8_t DataFileFormat() const { return dataFileFormat_; }
    // 0 = ASCII, 1 = BINARY; anything else throws "Unknown DataFileFormat".
    void SetDataFileFormat(int value);

    TRateList& Rates() const { return *rates_; }
    TAnalogList& Analogs() const { return *analogs_; }
    TCyfrList& Digitals() const { return *digitals_; }

    std::int64_t GetSampleCount() const { return Rates().GetTimeCount(); }
    std::int64_t GetEndSample() const { return Rates().GetTotalSamples(); }
    // Gives every channel and the rate list n samples.
    void SetSampleCount(std::int64_t count);

    // Appends the channels, only the visible ones when visibleOnly.
    void GetChannels(bool visibleOnly, std::vector<TAnalogDescr*>& analogs,
                     std::vector<TCyfrDescr*>& digitals) const;

    TObFileParam FileParam;
    TRecAttribs RecAttribs;
    TViewParam ViewParam;
    std::vector<std::string> HeaderLines;
    platform::IniFile Inf;

private:
    std::uint8_t dataFileFormat_ = 0;
    std::unique_ptr<TRateList> rates_;
    std::unique_ptr<TAnalogList> analogs_;
    std::unique_ptr<TCyfrList> digitals_;
};

// The classes a recording makes its channels, lists and segments of; a program may put
// derived classes here.
struct TComtradeClasses {
    std::function<std::unique_ptr<TAnalogDescr>(std::uint8_t memoryMode)> analogChannel;
    std::function<std::unique_ptr<TAnalogList>(TComtrade* owner)> analogList;
    std::function<std::unique_ptr<TCyfrDescr>()> digitalChannel;
    std::function<std::unique_ptr<TCyfrList>(TComtrade* owner)> digitalList;
    std::function<std::unique_ptr<TRateDescr>()> rateSegment;
    std::function<std::unique_ptr<TRateList>(TComtrade* owner)> rateList;
};
TComtradeClasses& ComtradeClasses();
// Back to the library's own classes.
void ResetComtradeClasses();
