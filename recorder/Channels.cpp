/*
 * Describes the channels of a recording. Analog channels keep samples either as raw integers
 * (memory mode 0) or as doubles (mode 1), linked by value = raw * A + B; digital channels keep one
 * byte per sample. Channel lists number each new channel and give it the owner's sample count; new
 * channels come from ComtradeClasses().
 */
#include "recorder/Channels.h"

#include "platform/SysUtils.h"
#include "recorder/Comtrade.h"
#include "recorder/RecorderError.h"

#include <fmt/printf.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

std::string FieldText(std::string_view value, std::size_t length)
{
    std::string text(value.substr(0, length));
    // The field is cut to length bytes and every comma becomes a period, so "U,a" turns into
    // "U.a".
    std::replace(text.begin(), text.end(), ',', '.');
    return text;
}

} // namespace

std::string TSygDescr::GetName() const { return "XX" + std::to_string(ChannelNumber); }

void TSygDescr::SetChannelId(std::string_view value) { channelId_ = FieldText(value, 64); }
void TSygDescr::SetCcbm(std::string_view value) { ccbm_ = FieldText(value, 64); }
void TSygDescr::SetPhase(std::string_view value) { phase_ = std::string(value.substr(0, 2)); }

void TSygDescr::CheckIndex(std::int64_t index) const
{
    if (index < 0 || index >= sampleCount_)
        throw ERecorderError("Index out of buffer range.");
}

TAnalogDescr::TAnalogDescr(std::uint8_t memoryMode) : memoryMode_(memoryMode) {}

std::string TAnalogDescr::GetName() const { return "AN" + std::to_string(ChannelNumber); }

void TAnalogDescr::SetUnits(std::string_view value) { units_ = FieldText(value, 32); }

void TAnalogDescr::SetSampleCount(std::int64_t count)
{
    // A negative count becomes 0. The sample count changes only after the vector of the memory
    // mode is resized; an unknown mode throws and leaves it as it was.
    const auto n = static_cast<std::size_t>(std::max<std::int64_t>(count, 0));
    if (memoryMode_ == 0)
        IntSamples.resize(n);
    else if (memoryMode_ == 1)
        FloatSamples.resize(n);
    else
        throw ERecorderError("Unknown format of memory for analog buffer.");
    sampleCount_ = static_cast<std::int64_t>(n);
}

std::int32_t TAnalogDescr::RawOf(double value) const
{
    // A bad multiplier or offset throws before any sample is converted.
    if (!std::isfinite(A))
        throw ERecorderError(fmt::sprintf("Channel An%d has NAN Multiplier", ChannelNumber));
    if (A == 0.0)
        throw ERecorderError(fmt::sprintf("Channel An%d invalid Multiplier=0", ChannelNumber));
    if (!std::isfinite(B))
        throw ERecorderError(fmt::sprintf("Channel An%d has NAN offset", ChannelNumber));
    // A non-finite value becomes -32768, whose low 16 bits 0x8000 are the mark ScanRange treats as
    // missing.
    if (!std::isfinite(value))
        return -32768;
    const double r = (value - B) / A;
    // Clamping before rounding keeps platform::Round in range and the raw value within Min..Max.
    // With A 0.5 and B 1, the value 3.25 gives r 4.5, which rounds half to even to 4.
    if (r > Max)
        return Max;
    if (r < Min)
        return Min;
    return static_cast<std::int32_t>(platform::Round(r));
}

std::int32_t TAnalogDescr::GetRawValue(std::int64_t index) const
{
    CheckIndex(index);
    if (memoryMode_ == 0)
        return IntSamples[static_cast<std::size_t>(index)];
    // Floating samples go through RawOf, so reading a raw value can throw on bad scaling or come
    // back clamped.
    return RawOf(FloatSamples[static_cast<std::size_t>(index)]);
}

void TAnalogDescr::SetRawValue(std::int64_t index, std::int32_t raw)
{
    CheckIndex(index);
    if (memoryMode_ == 0)
        IntSamples[static_cast<std::size_t>(index)] = raw;
    else
        FloatSamples[static_cast<std::size_t>(index)] = raw * A + B;
}

void TAnalogDescr::SetValue(std::int64_t index, double value)
{
    CheckIndex(index);
    if (memoryMode_ == 0)
        IntSamples[static_cast<std::size_t>(index)] = RawOf(value);
    else
        FloatSamples[static_cast<std::size_t>(index)] = value;
}

double TAnalogDescr::GetValueInMode(std::uint8_t mode, std::int64_t index, bool& exists) const
{
    exists = false;
    // An unknown mode throws, but an index outside the samples only returns 0 with exists false,
    // unlike the checked accessors.
    if (mode > vmPercent)
        throw ERecorderError("Unknown data mode");
    if (index < 0 || index >= sampleCount_)
        return 0.0;
    const auto i = static_cast<std::size_t>(index);
    const double v = memoryMode_ == 0 ? IntSamples[i] * A + B : FloatSamples[i];
    double result = v;
    switch (mode) {
    // With PS 1 the stored values are taken as secondary and scaled by Primary/Secondary;
    // otherwise, or without a usable ratio, they come back unchanged.
    case vmPrimary:
        if (PS == 1 && RatioUsable())
            result = v * Primary / Secondary;
        break;
    case vmSecondary:
        if (PS == 0 && RatioUsable())
            result = v * Secondary / Primary;
        break;
    case vmRaw:
        if (A == 0.0)
            return 0.0;
        result = (v - B) / A;
        break;
    // Bipolar channels map Min..Max onto -100..100, unipolar ones onto 0..100. With Min 0, Max
    // 1000 and raw 250, that is 25 unipolar or -50 bipolar.
    case vmPercent: {
        if (A == 0.0 || Max == Min)
            return 0.0;
        const double r = (v - B) / A;
        const double span = static_cast<double>(Max) - static_cast<double>(Min);
        result = Unipolar ? (r - Min) * 100.0 / span : (r - Min) * 200.0 / span - 100.0;
        break;
    }
    }
    exists = true;
    return result;
}

double TAnalogDescr::GetValue(std::int64_t index, bool& exists) const
{
    return GetValueInMode(ValueMode, index, exists);
}

double TAnalogDescr::Values(std::int64_t index) const
{
    bool exists = false;
    const double value = GetValue(index, exists);
    // Values throws where GetValue would only report that no sample exists.
    if (!exists)
        throw ERecorderError("Data no Exist");
    return value;
}

void TAnalogDescr::ScanRange(const TWarningEvent& onWarning)
{
    // Raw values whose low 16 bits are 0x8000 mark missing samples: they do not count for the
    // least value.
    std::int32_t least = INT32_MAX, greatest = INT32_MIN;
    bool present = false;
    // Missing marks are left out of the least value but still count toward the greatest.
    const auto take = [&](std::int32_t v) {
        const bool here = (v & 0xFFFF) != 0x8000;
        least = here && v < least ? v : least;
        present = present || here;
        greatest = v > greatest ? v : greatest;
    };
    if (memoryMode_ == 0) {
        for (std::int32_t v : IntSamples)
            take(v);
    } else {
        // Floating samples are first turned into raw values through GetRawValue, which can throw
        // on a bad multiplier.
        for (std::int64_t i = 0; i < sampleCount_; ++i)
            take(GetRawValue(i));
    }
    // Max only widens when there are samples, and Min only when at least one sample is present;
    // each change is reported to onWarning.
    if (sampleCount_ > 0 && Max < greatest) {
        Warn(onWarning, "Comtrade warning : Data > Max for : " + ChannelId());
        Max = greatest;
    }
    if (present && Min > least) {
        Warn(onWarning, "Comtrade warning : Data < Min for : " + ChannelId());
        Min = least;
    }
}

void TAnalogDescr::CalcInt16Scaling()
{
    // Integer samples are raw values of the present scaling: rescaling would change them.
    if (!Int16Scaling || memoryMode_ != 1)
        return;
    A = 1.0;
    B = 0.0;
    bool any = false;
    double least = 0.0, greatest = 0.0;
    for (double v : FloatSamples) {
        if (!std::isfinite(v))
            continue;
        if (!any || v < least)
            least = v;
        if (!any || v > greatest)
            greatest = v;
        any = true;
    }
    // The largest absolute finite sample, plus 20%, maps onto 32767. If the samples are 50 and
    // -100, m becomes 120 and A becomes 120/32767, so 100 is stored as raw 27306. No finite
    // sample, or only zeros, gives m 1.2.
    double m = std::max(std::fabs(least), std::fabs(greatest));
    if (m == 0.0)
        m = 1.0;
    m *= 1.2;
    // Primary equals Secondary, so vmPrimary and vmSecondary both return the stored values.
    Primary = Secondary = m;
    PS = 1;
    Max = 32767;
    Min = -32768;
    A = m / 32767.0;
    B = 0.0;
}

std::string TCyfrDescr::GetName() const { return "DG" + std::to_string(ChannelNumber); }

void TCyfrDescr::SetSampleCount(std::int64_t count)
{
    Samples.resize(static_cast<std::size_t>(std::max<std::int64_t>(count, 0)));
    sampleCount_ = static_cast<std::int64_t>(Samples.size());
}

std::uint8_t TCyfrDescr::GetValue(std::int64_t index) const
{
    CheckIndex(index);
    return Samples[static_cast<std::size_t>(index)];
}

void TCyfrDescr::SetValue(std::int64_t index, std::uint8_t value)
{
    CheckIndex(index);
    Samples[static_cast<std::size_t>(index)] = value;
}

template <class Channel>
std::int32_t TChannelList<Channel>::GetMaxChannelNumber() const
{
    // An empty list, or one whose numbers are all 0 or below, gives 0.
    std::int32_t greatest = 0;
    for (const auto& channel : items_)
        greatest = std::max(greatest, channel->ChannelNumber);
    return greatest;
}

template <class Channel>
Channel& TChannelList<Channel>::Append(std::unique_ptr<Channel> channel)
{
    // The next number is one above the greater of greatestBefore_ and the current last channel's
    // number. So if the last channel was renumbered to 10, the new one gets 11; at INT32_MAX the
    // number stays there instead of overflowing.
    if (!items_.empty())
        greatestBefore_ = std::max(greatestBefore_, items_.back()->ChannelNumber);
    const std::int32_t last = greatestBefore_;
    channel->ChannelNumber = last == INT32_MAX ? last : last + 1;
    // With an owner, the channel is sized to the owner's sample count before it joins the list.
    if (Owner)
        channel->SetSampleCount(Owner->GetSampleCount());
    items_.push_back(std::move(channel));
    return *items_.back();
}

// These explicit instantiations provide the member definitions above for the analog and digital
// lists.
template class TChannelList<TAnalogDescr>;
template class TChannelList<TCyfrDescr>;

TAnalogDescr& TAnalogList::AddChannel(std::uint8_t memoryMode)
{
    return Append(ComtradeClasses().analogChannel(memoryMode));
}

void TAnalogList::ScanRanges(const TWarningEvent& onWarning)
{
    for (const auto& channel : items_)
        channel->ScanRange(onWarning);
}

void TAnalogList::ScaleAnalog()
{
    for (std::size_t i = 0; i < items_.size(); ++i) {
        // The first failure stops the loop; the channels before it are already rescaled. The error
        // is rethrown with the 0-based index of the channel in the list.
        try {
            items_[i]->CalcInt16Scaling();
        } catch (const std::exception& e) {
            throw ERecorderError(fmt::sprintf("Exception in AnalogList.ScaleAnalog(index=%d): %s",
                                              static_cast<int>(i), e.what()));
        }
    }
}

TCyfrDescr& TCyfrList::AddChannel() { return Append(ComtradeClasses().digitalChannel()); }
