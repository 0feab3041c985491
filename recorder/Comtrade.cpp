/*
 * Implements sampling-rate segments, the rate list that derives each sample's time and number, and
 * the recording that owns the rate and channel lists. Changing a segment end pushes the new total
 * into the list, which asks for times to be rebuilt and drops stored numbers. Times are lazy:
 * Touch marks the span table dirty, Settle rebuilds it on the next read, and only times written
 * explicitly are stored, as a prefix of the samples. Recordings and segments are built through the
 * process-wide ComtradeClasses table.
 */
#include "recorder/Comtrade.h"

#include "platform/SysUtils.h"
#include "recorder/RecorderError.h"

#include <fmt/printf.h>

#include <algorithm>
#include <cmath>

namespace {

// Stores a value for every one of Count samples: those not stored yet take `value` of their
// index.
template <class T, class Value>
T* StoreAll(std::vector<T>& stored, std::int64_t count, Value value)
{
    // Only appends, so values already stored survive; the returned pointer holds until the vector
    // next grows or is cleared.
    const auto n = static_cast<std::size_t>(count);
    stored.reserve(n);
    while (stored.size() < n)
        stored.push_back(value(static_cast<std::int64_t>(stored.size())));
    return stored.data();
}

} // namespace

void TRateDescr::SetEndSample(std::int64_t value)
{
    if (value < 0)
        throw ERecorderError("Incorrect EndSample Value");
    endSample_ = value;
    // The previous end is read only when this segment still sits at index_ in its owner; otherwise
    // its own StartSample is the bound. With ends 100 and 250, setting the second to 80 throws
    // after storing 80.
    const std::int64_t previous =
        Owner && index_ > 0 && index_ < Owner->Count() && &(*Owner)[index_] == this
            ? (*Owner)[index_ - 1].EndSample()
            : StartSample;
    if (previous > value)
        throw ERecorderError("Incorrect EndSample Value");
    if (Owner) {
        // count_ is written directly, so unlike SetTimeCount the channels keep their sample
        // counts.
        Owner->count_ = Owner->GetTotalSamples();
        Owner->RebuildTimes();
        Owner->ResetSampleNumbers();
    }
}

TRateDescr& TRateList::AddRate()
{
    auto segment = ComtradeClasses().rateSegment();
    segment->Owner = this;
    // A new segment starts where the last one ends and has end 0 until SetEndSample; the sample
    // count is not changed here.
    segment->StartSample = items_.empty() ? 0 : items_.back()->EndSample();
    segment->index_ = items_.size();
    items_.push_back(std::move(segment));
    Touch();
    return *items_.back();
}

void TRateList::Clear()
{
    items_.clear();
    count_ = 0;
    times_.clear();
    numbers_.clear();
    Touch();
}

void TRateList::Touch() { dirty_ = true; }

void TRateList::Settle() const
{
    if (!dirty_)
        return;
    spans_.clear();
    spans_.reserve(items_.size());
    // stamps_ is true for no segments or any zero rate; then the period 1/0 is never used, because
    // ComputedTime returns 0.
    stamps_ = items_.empty();
    std::int64_t first = 0;
    double t0 = 0.0;
    for (std::size_t j = 0; j < items_.size(); ++j) {
        const double period = 1.0 / items_[j]->Rate;
        stamps_ = stamps_ || items_[j]->Rate == 0.0;
        // Example: 1000 Hz ending at 100, then 500 Hz ending at 300, give spans {0, 0, 0.001} and
        // {100, 0.1, 0.002}.
        spans_.push_back({first, t0, period});
        // An end below the segment's first sample gives the segment no sample.
        const std::int64_t end = std::max(first, items_[j]->EndSample());
        t0 += static_cast<double>(end - first) * period;
        first = end;
    }
    // After RebuildTimes, stored times are dropped so the rates take over, but they are kept when
    // the times come from time stamps.
    if (rebuild_ && !stamps_)
        times_.clear();
    rebuild_ = false;
    dirty_ = false;
}

double TRateList::ComputedTime(std::int64_t index) const
{
    if (stamps_ || spans_.empty())
        return 0.0;
    // The last segment that starts at or before the index; the last one goes on for ever.
    const auto after = std::upper_bound(spans_.begin(), spans_.end(), index,
                                        [](std::int64_t i, const Span& s) { return i < s.first; });
    // An index before the first span is measured from it; past the last span its period carries
    // on, so sample 150 of the example above is 0.1 + 50 x 0.002 = 0.2.
    const Span& span = after == spans_.begin() ? spans_.front() : *(after - 1);
    return static_cast<double>(index - span.first) * span.period + span.t0;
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
    const std::int64_t n = std::max<std::int64_t>(count, 0);
    if (Owner) {
        for (auto& channel : Owner->Analogs())
            channel->SetSampleCount(n);
        for (auto& channel : Owner->Digitals())
            channel->SetSampleCount(n);
    }
    count_ = n;
    if (static_cast<std::int64_t>(numbers_.size()) > n)
        numbers_.resize(static_cast<std::size_t>(n));
    RebuildTimes();
}

double TRateList::GetTime(std::int64_t index) const
{
    if (index < 0 || index >= GetTimeCount())
        throw ERecorderError(fmt::sprintf("RateList: Index %d, out of Bounds: <0..%d>", index,
                                          GetTimeCount() - 1));
    Settle();
    const auto i = static_cast<std::size_t>(index);
    // The bound is the sample count, not the segments' total, so samples past the last segment get
    // extrapolated times.
    return i < times_.size() ? times_[i] : ComputedTime(index);
}

void TRateList::SetTime(std::int64_t index, double value)
{
    if (index < 0 || index >= GetTimeCount())
        throw ERecorderError("TRateList.FSetTime: Index out of time buffer range.");
    // A single write stores every time up to the count, filling untouched ones from the rates.
    MutableTimes()[index] = value;
}

std::int64_t TRateList::GetSampleIndex(std::int64_t index) const
{
    if (index < 0 || index >= GetTimeCount())
        throw ERecorderError("TRateList.FGetSamplIdx: Index out of range.");
    const auto i = static_cast<std::size_t>(index);
    return i < numbers_.size() ? numbers_[i] : index + 1;
}

void TRateList::SetSampleIndex(std::int64_t index, std::int64_t value)
{
    if (index < 0 || index >= GetTimeCount())
        throw ERecorderError("TRateList.FSetSamplIdx: Index out of range.");
    // While every number is its index + 1, none is stored.
    if (numbers_.empty() && value == index + 1)
        return;
    // The first number that differs from index + 1 stores all numbers up to the count.
    MutableSampleNumbers()[index] = value;
}

std::vector<double> TRateList::GetTimes() const
{
    Settle();
    std::vector<double> times(static_cast<std::size_t>(count_));
    for (std::size_t i = 0; i < times.size(); ++i)
        times[i] = i < times_.size() ? times_[i] : ComputedTime(static_cast<std::int64_t>(i));
    return times;
}

void TRateList::SetTimes(std::vector<double> times)
{
    Settle();
    // Padded with 0.0 or cut to the sample count.
    times.resize(static_cast<std::size_t>(count_));
    times_ = std::move(times);
}

double* TRateList::MutableTimes()
{
    Settle();
    return StoreAll(times_, count_, [this](std::int64_t i) { return ComputedTime(i); });
}

std::int64_t* TRateList::MutableSampleNumbers()
{
    return StoreAll(numbers_, count_, [](std::int64_t i) { return i + 1; });
}

double TRateList::CalcSampleTime(std::int64_t n) const
{
    double t = 0.0;
    std::int64_t previous = 0;
    for (std::size_t j = 0; j < items_.size(); ++j) {
        const TRateDescr& segment = *items_[j];
        const double period = 1.0 / segment.Rate;
        // Segments ending before n add their whole span; the segment holding n, or the last one,
        // adds the remainder. With the example rates, n = 150 gives 100 x 0.001 + 50 x 0.002 = 0.2
        // s.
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
        std::int64_t i = 0;
        // Strides halve from count / 2 and advance while the time there is below t, so this relies
        // on ascending times.
        for (std::int64_t h = count_ / 2; h > 0; h /= 2)
            if (i + h < count_ && t > GetTime(i + h))
                i += h;
        return i;
    }
    std::int64_t n = 0;
    double elapsed = 0.0;
    for (const auto& segment : items_) {
        // A t at or before a segment boundary maps to that boundary; t <= 0 gives 0.
        if (t <= elapsed)
            return n;
        const double d = segment->Duration();
        if (t - elapsed <= d) {
            std::int64_t step = 0;
            // Example: t = 0.15 passes the first segment (0.1 s), then rounds 0.05 x 500 = 25,
            // giving 125; a t past every segment gives the last end.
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
    if (count_ == 0)
        return stats;
    // One sample has no gap, so the period is the first rate's; a zero rate leaves all three at 0.
    if (count_ == 1) {
        if (!items_.empty() && items_[0]->Rate != 0.0)
            stats.least = stats.greatest = stats.mean = 1.0 / items_[0]->Rate;
        return stats;
    }
    double previous = GetTime(0);
    stats.least = stats.greatest = GetTime(1) - previous;
    for (std::int64_t k = 1; k < count_; ++k) {
        const double t = GetTime(k);
        stats.least = std::min(stats.least, t - previous);
        stats.greatest = std::max(stats.greatest, t - previous);
        previous = t;
    }
    // The mean is the total span over the gaps: times 0, 0.001, 0.003 give least 0.001, greatest
    // 0.002, mean 0.0015.
    stats.mean = (previous - GetTime(0)) / static_cast<double>(count_ - 1);
    return stats;
}

double TRateList::GetMeanSampleRate() const
{
    const double mean = GetPeriodStats().mean;
    return mean == 0.0 ? 0.0 : 1.0 / mean;
}

void TRateList::RebuildTimes()
{
    // Stored times give way to the rates when next looked at (time stamps keep them).
    rebuild_ = true;
    Touch();
    // Stored times beyond a shrunken count are cut at once.
    if (static_cast<std::int64_t>(times_.size()) > count_)
        times_.resize(static_cast<std::size_t>(count_));
}

void TRateList::ResetSampleNumbers() { numbers_.clear(); }

TComtrade::TComtrade()
{
    const TComtradeClasses& classes = ComtradeClasses();
    // The lists come from the class table so substituted classes apply; Clear then sets the header
    // defaults.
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
    // Appends to the caller's vectors without clearing them; the pointers stay owned by the lists.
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
    // One table per process, built on first use; callers may replace its entries, and
    // ResetComtradeClasses restores them.
    static TComtradeClasses classes = DefaultClasses();
    return classes;
}

void ResetComtradeClasses() { ComtradeClasses() = DefaultClasses(); }
