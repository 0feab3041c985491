#include "recorder/Comtrade.h"

#include "platform/SysUtils.h"
#include "recorder/RecorderError.h"

#include <fmt/printf.h>

#include <algorithm>
#include <cmath>

void TRateDescr::SetEndSample(std::int64_t value)
{
    if (value < 0)
        throw ERecorderError("Incorrect EndSample Value");
    endSample_ = value;
    if (StartSample > value)
        throw ERecorderError("Incorrect EndSample Value");
    if (Owner)
        Owner->RebuildTimes();
}

TRateDescr& TRateList::AddRate()
{
    auto segment = ComtradeClasses().rateSegment();
    segment->Owner = this;
    segment->StartSample = items_.empty() ? 0 : items_.back()->EndSample();
    items_.push_back(std::move(segment));
    return *items_.back();
}

void TRateList::Clear()
{
    items_.clear();
    Times.clear();
    SampleNumbers.clear();
}

bool TRateList::UsesTimeStamps() const
{
    return items_.empty() ||
           std::any_of(items_.begin(), items_.end(), [](const auto& s) { return s->Rate == 0.0; });
}

std::int64_t TRateList::GetTotalSamples() const
{
    return items_.empty() ? 0 : items_.back()->EndSample();
}

void TRateList::SetTimeCount(std::int64_t count)
{
    const auto n = static_cast<std::size_t>(std::max<std::int64_t>(count, 0));
    const std::size_t old = SampleNumbers.size();
    Times.resize(n);
    SampleNumbers.resize(n);
    for (std::size_t i = old; i < n; ++i)
        SampleNumbers[i] = static_cast<std::int64_t>(i) + 1;
    RebuildTimes();
    if (Owner) {
        for (auto& channel : Owner->Analogs())
            channel->SetSampleCount(static_cast<std::int64_t>(n));
        for (auto& channel : Owner->Digitals())
            channel->SetSampleCount(static_cast<std::int64_t>(n));
    }
}

double TRateList::GetTime(std::int64_t index) const
{
    if (index < 0 || index >= GetTimeCount())
        throw ERecorderError(fmt::sprintf("RateList: Index %d, out of Bounds: <0..%d>", index,
                                          GetTimeCount() - 1));
    return Times[static_cast<std::size_t>(index)];
}

void TRateList::SetTime(std::int64_t index, double value)
{
    if (index < 0 || index >= GetTimeCount())
        throw ERecorderError("TRateList.FSetTime: Index out of time buffer range.");
    Times[static_cast<std::size_t>(index)] = value;
}

std::int64_t TRateList::GetSampleIndex(std::int64_t index) const
{
    if (index < 0 || index >= static_cast<std::int64_t>(SampleNumbers.size()))
        throw ERecorderError("TRateList.FGetSamplIdx: Index out of range.");
    return SampleNumbers[static_cast<std::size_t>(index)];
}

void TRateList::SetSampleIndex(std::int64_t index, std::int64_t value)
{
    if (index < 0 || index >= static_cast<std::int64_t>(SampleNumbers.size()))
        throw ERecorderError("TRateList.FSetSamplIdx: Index out of range.");
    SampleNumbers[static_cast<std::size_t>(index)] = value;
}

double TRateList::CalcSampleTime(std::int64_t n) const
{
    double t = 0.0;
    std::int64_t previous = 0;
    for (std::size_t j = 0; j < items_.size(); ++j) {
        const TRateDescr& segment = *items_[j];
        const double period = 1.0 / segment.Rate;
        if (segment.EndSample() < n && j + 1 < items_.size()) {
            t += static_cast<double>(segment.EndSample() - previous) * period;
            previous = segment.EndSample();
        } else {
            t += static_cast<double>(n - previous) * period;
            break;
        }
    }
    return t;
}

std::int64_t TRateList::GetSampleTime(double t) const
{
    if (UsesTimeStamps()) {
        std::size_t i = 0;
        for (std::size_t h = Times.size() / 2; h > 0; h /= 2)
            if (i + h < Times.size() && t > Times[i + h])
                i += h;
        return static_cast<std::int64_t>(i);
    }
    std::int64_t n = 0;
    double elapsed = 0.0;
    for (const auto& segment : items_) {
        if (t <= elapsed)
            return n;
        const double d = segment->Duration();
        if (t - elapsed <= d) {
            std::int64_t step = 0;
            platform::TryRound((t - elapsed) * segment->Rate, step);
            return n + step;
        }
        n = segment->EndSample();
        elapsed += d;
    }
    return n;
}

TRateList::PeriodStats TRateList::GetPeriodStats() const
{
    PeriodStats stats;
    if (Times.empty())
        return stats;
    if (Times.size() == 1) {
        if (!items_.empty() && items_[0]->Rate != 0.0)
            stats.least = stats.greatest = stats.mean = 1.0 / items_[0]->Rate;
        return stats;
    }
    stats.least = stats.greatest = Times[1] - Times[0];
    for (std::size_t k = 0; k + 1 < Times.size(); ++k) {
        const double d = Times[k + 1] - Times[k];
        stats.least = std::min(stats.least, d);
        stats.greatest = std::max(stats.greatest, d);
    }
    stats.mean = (Times.back() - Times.front()) / static_cast<double>(Times.size() - 1);
    return stats;
}

double TRateList::GetMeanSampleRate() const
{
    const double mean = GetPeriodStats().mean;
    return mean == 0.0 ? 0.0 : 1.0 / mean;
}

void TRateList::RebuildTimes()
{
    if (UsesTimeStamps() || Times.empty())
        return;
    // Segment by segment: a segment starts one period of the previous one after its last sample.
    double t0 = 0.0;
    std::size_t k = 0;
    for (std::size_t j = 0; j < items_.size() && k < Times.size(); ++j) {
        const double period = 1.0 / items_[j]->Rate;
        const bool last = j + 1 == items_.size();
        const std::size_t end = last ? Times.size()
                                     : std::min(Times.size(),
                                                static_cast<std::size_t>(items_[j]->EndSample()));
        const std::size_t first = k;
        for (; k < end; ++k)
            Times[k] = static_cast<double>(k - first) * period + t0;
        t0 = static_cast<double>(k - first) * period + t0;
    }
}

void TRateList::ResetSampleNumbers()
{
    for (std::size_t i = 0; i < SampleNumbers.size(); ++i)
        SampleNumbers[i] = static_cast<std::int64_t>(i) + 1;
}

TComtrade::TComtrade()
{
    const TComtradeClasses& classes = ComtradeClasses();
    analogs_ = classes.analogList(this);
    digitals_ = classes.digitalList(this);
    rates_ = classes.rateList(this);
    Clear();
}

TComtrade::~TComtrade() = default;

void TComtrade::Clear()
{
    analogs_->Clear();
    digitals_->Clear();
    rates_->Clear();
    FileParam.RevisionYear = 1997;
    FileParam.LineFrequency = 50.0;
}

void TComtrade::SetDataFileFormat(int value)
{
    if (value != 0 && value != 1)
        throw ERecorderError("Unknown DataFileFormat");
    dataFileFormat_ = static_cast<std::uint8_t>(value);
}

void TComtrade::SetSampleCount(std::int64_t count) { rates_->SetTimeCount(count); }

void TComtrade::GetChannels(bool visibleOnly, std::vector<TAnalogDescr*>& analogs,
                            std::vector<TCyfrDescr*>& digitals) const
{
    for (const auto& channel : *analogs_)
        if (!visibleOnly || channel->Visible)
            analogs.push_back(channel.get());
    for (const auto& channel : *digitals_)
        if (!visibleOnly || channel->Visible)
            digitals.push_back(channel.get());
}

namespace {
TComtradeClasses DefaultClasses()
{
    TComtradeClasses classes;
    classes.analogChannel = [](std::uint8_t mode) { return std::make_unique<TAnalogDescr>(mode); };
    classes.analogList = [](TComtrade* owner) { return std::make_unique<TAnalogList>(owner); };
    classes.digitalChannel = [] { return std::make_unique<TCyfrDescr>(); };
    classes.digitalList = [](TComtrade* owner) { return std::make_unique<TCyfrList>(owner); };
    classes.rateSegment = [] { return std::make_unique<TRateDescr>(); };
    classes.rateList = [](TComtrade* owner) { return std::make_unique<TRateList>(owner); };
    return classes;
}
} // namespace

TComtradeClasses& ComtradeClasses()
{
    static TComtradeClasses classes = DefaultClasses();
    return classes;
}

void ResetComtradeClasses() { ComtradeClasses() = DefaultClasses(); }
