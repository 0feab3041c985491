#pragma once
// Channels of a recording: analog channels with their scaling and samples, status channels
// with one state per sample, and the two owning lists.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TComtrade;

// A warning sent while reading or writing; an empty callback drops it.
using TWarningEvent = std::function<void(const std::string& text)>;
inline void Warn(const TWarningEvent& onWarning, const std::string& text)
{
    if (onWarning)
        onWarning(text);
}

class TSygDescr {
public:
    virtual ~TSygDescr() = default;

    // Default name: "XX" and the channel number.
    virtual std::string GetName() const;

    // Setting ChannelId or Ccbm turns ',' into '.' and cuts the text to 64 bytes.
    const std::string& ChannelId() const { return channelId_; }
    void SetChannelId(std::string_view value);
    const std::string& Ccbm() const { return ccbm_; }
    void SetCcbm(std::string_view value);
    // Cut to 2 bytes.
    const std::string& Phase() const { return phase_; }
    void SetPhase(std::string_view value);

    std::int64_t SampleCount() const { return sampleCount_; }
    // Resizes the samples; new samples are 0.
    virtual void SetSampleCount(std::int64_t count) = 0;

    std::string Comment;
    bool Visible = true;
    std::int32_t ChannelNumber = 0;
    std::uint32_t PenColor = 0;
    std::uint32_t BackgroundColor = 0xFFFFFF;
    bool IsTrigSource = false;

protected:
    // "Index out of buffer range." for an index outside 0 .. SampleCount - 1.
    void CheckIndex(std::int64_t index) const;

    std::int64_t sampleCount_ = 0;

private:
    std::string channelId_;
    std::string ccbm_;
    std::string phase_;
};

enum TValueMode : std::uint8_t { vmPrimary = 0, vmSecondary = 1, vmRaw = 2, vmPercent = 3 };

class TAnalogDescr : public TSygDescr {
public:
    // Memory mode 0 keeps raw integers, 1 physical values (raw x A + B) as doubles.
    explicit TAnalogDescr(std::uint8_t memoryMode = 0);

    std::string GetName() const override;  // "AN" and the channel number
    void SetSampleCount(std::int64_t count) override;

    std::uint8_t MemoryMode() const { return memoryMode_; }
    // Cut to 32 bytes, ',' turned into '.'.
    const std::string& Units() const { return units_; }
    void SetUnits(std::string_view value);

    std::int32_t GetRawValue(std::int64_t index) const;
    void SetRawValue(std::int64_t index, std::int32_t raw);
    void SetValue(std::int64_t index, double value);

    // The value of a sample in a mode; exists is false (and the result 0.0) for an index outside
    // the samples and for a mode that divides by A = 0 or by Max - Min = 0.
    double GetValueInMode(std::uint8_t mode, std::int64_t index, bool& exists) const;
    double GetValue(std::int64_t index, bool& exists) const;
    // As GetValue; throws "Data no Exist" when the value does not exist.
    double Values(std::int64_t index) const;

    // Widens Min and Max to the present samples (raw -32768 marks a missing one), with a
    // warning for each.
    void ScanRange(const TWarningEvent& onWarning);
    // Rescales a channel marked Int16Scaling that holds doubles to the 16-bit range.
    void CalcInt16Scaling();
    bool RatioUsable() const { return Primary != 0.0 && Secondary != 0.0; }

    std::vector<std::int32_t> IntSamples;
    std::vector<double> FloatSamples;
    std::uint8_t ValueMode = vmPrimary;
    double Primary = 1.0;
    double Secondary = 1.0;
    std::int32_t Min = 0;
    std::int32_t Max = 0;
    double A = 0.0;
    double B = 0.0;
    std::uint8_t PS = 0;  // 0: values on the primary side ("P"), 1: secondary ("S")
    double Skew = 0.0;
    bool Int16Scaling = false;
    bool Unipolar = false;

private:
    // (x - B) / A clamped to Min..Max and rounded half to even; -32768 for a value that is not
    // finite. Throws for a multiplier or offset that cannot be used.
    std::int32_t RawOf(double value) const;

    std::uint8_t memoryMode_;
    std::string units_;
};

class TCyfrDescr : public TSygDescr {
public:
    std::string GetName() const override;  // "DG" and the channel number
    void SetSampleCount(std::int64_t count) override;

    std::uint8_t GetValue(std::int64_t index) const;
    void SetValue(std::int64_t index, std::uint8_t value);

    std::vector<std::uint8_t> Samples;
    std::uint8_t NominalState = 0;
};

// An owning list of channels; a new channel gets the next channel number and the owner's
// sample count.
template <class Channel>
class TChannelList {
public:
    explicit TChannelList(TComtrade* owner = nullptr) : Owner(owner) {}
    virtual ~TChannelList() = default;
    TChannelList(const TChannelList&) = delete;
    TChannelList& operator=(const TChannelList&) = delete;

    std::size_t Count() const { return items_.size(); }
    Channel& GetItem(std::size_t index) const { return *items_.at(index); }
    Channel& operator[](std::size_t index) const { return *items_[index]; }
    void Clear()
    {
        items_.clear();
        greatestBefore_ = 0;
    }
    // Greatest channel number, 0 when empty.
    std::int32_t GetMaxChannelNumber() const;

    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

    TComtrade* Owner;

protected:
    // The new channel's number is one above the greatest so far. Readers number a channel
    // right after adding it, so the greatest of the earlier channels is kept as they are passed
    // and only the last channel is looked at again.
    Channel& Append(std::unique_ptr<Channel> channel);

    std::vector<std::unique_ptr<Channel>> items_;
    std::int32_t greatestBefore_ = 0;  // greatest number of all channels but the last
};

class TAnalogList : public TChannelList<TAnalogDescr> {
public:
    using TChannelList::TChannelList;
    virtual TAnalogDescr& AddChannel(std::uint8_t memoryMode = 0);
    void ScanRanges(const TWarningEvent& onWarning);
    // CalcInt16Scaling of every channel; a failure names the channel's index.
    void ScaleAnalog();
};

class TCyfrList : public TChannelList<TCyfrDescr> {
public:
    using TChannelList::TChannelList;
    virtual TCyfrDescr& AddChannel();
};
