/*
 * Stores, searches and reshapes sound-velocity casts. Loading and saving descend from the list to
 * its profiles to their samples, each level with its own version byte, so the write and read
 * methods of a level must keep the same field order. Column operations reach the sample members
 * through Column and SetColumn by bit. Order of calls matters: splitting a cast at its deepest
 * sample needs the samples as recorded, while the depth lookups need them in ascending depth, so a
 * cast is split before it is sorted. The list holds its selection as an index, which has to be set
 * again when profiles move.
 */
#include "libraries/svp/VelocityProfile.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

#include "libraries/core/Numeric.h"
#include "platform/win32/AtomicFile.h"
#include "platform/win32/FileStream.h"

namespace Rux::Svp
{
namespace
{
// Reserve no more than this many elements from a count read off a file: the
// rest grows as the elements are really read, so a corrupt count costs nothing.
constexpr int32_t kProfileReserveLimit = 4096;

// Fills a separate vector and moves it over the old samples only after the last element is read,
// so an exception partway leaves the caller's samples as they were.
void ReadProfileSamples(IArchive& archive, std::vector<CVelocityProfileItem>& samples)
{
    int32_t count = static_cast<int32_t>(samples.size());
    archive.read_int32(count);
    // A negative count must be refused before the reserve below, where the cast to size_t would
    // turn it into a huge request.
    if (count < 0)
        archive.raise_error(kArchiveErrorCode, "CVelocityProfile");
    std::vector<CVelocityProfileItem> read;
    read.reserve(static_cast<size_t>(std::min(count, kProfileReserveLimit)));
    for (int32_t k = 0; k < count; ++k)
    {
        read.emplace_back();
        read.back().serialize_from(archive);
    }
    samples = std::move(read);
}
} // namespace

// ---------------------------------------------------------------------------
// Sample

CVelocityProfileItem CVelocityProfileItem::Interpolated(const CVelocityProfileItem& a, const CVelocityProfileItem& b,
                                                        double x, bool depthValid)
{
    // w is the share of the upper sample a. With a at 10, b at 20 and x = 12, w = (12 - 20) / (10
    // - 20) = 0.8, so velocities 1500 and 1510 give 1510 * 0.2 + 1500 * 0.8 = 1502. Depths closer
    // than 1e-10 would make the division meaningless, so the two are averaged instead. The clamp
    // stops an x outside the pair from extrapolating.
    double w = 0.5;
    if (std::fabs(a.depth - b.depth) >= 1e-10)
        w = std::clamp((x - b.depth) / (a.depth - b.depth), 0.0, 1.0);
    CVelocityProfileItem r;
    r.depth = x;
    // Doubling the bit walks from velocity (2) to pressure (64). Depth is left out because it is
    // exactly x.
    for (int column = kColumnVelocity; column <= kColumnPressure; column <<= 1)
        r.SetColumn(column, b.Column(column) * (1 - w) + a.Column(column) * w);
    // An interpolated velocity is only as good as both its sources, so one unflagged neighbour
    // clears the flag. The depth flag is the caller's choice and ignores the neighbours. Other
    // flag bits are not carried over.
    r.flags = static_cast<uint8_t>((depthValid ? kDepthValid : 0) |
                                   ((a.flags & kVelocityValid) && (b.flags & kVelocityValid) ? kVelocityValid : 0));
    return r;
}

// The loop writes the columns in ascending bit order, depth first and pressure last. The reader
// names the members one by one in that same order, so changing a bit value in ProfileColumn would
// change the stored layout.
void CVelocityProfileItem::serialize_to(IArchive& archive, int32_t) const
{
    archive.write_uint8(1);
    archive.write_uint8(flags);
    for (int column = kColumnDepth; column <= kColumnPressure; column <<= 1)
        archive.write_double(Column(column));
}

// Values go straight into the members, so a failed read can leave the sample partly filled.
// ReadProfileSamples therefore reads into new elements.
void CVelocityProfileItem::serialize_from(IArchive& archive)
{
    uint8_t version = 0;
    archive.read_uint8(version);
    if (version != 1)
        archive.raise_error(kArchiveErrorCode, "CVelocityProfileItem");
    archive.read_uint8(flags);
    archive.read_double(depth);
    archive.read_double(velocity);
    archive.read_double(temperature);
    archive.read_double(salinity);
    archive.read_double(conductivity);
    archive.read_double(density);
    archive.read_double(pressure);
}

double CVelocityProfileItem::Column(int column) const
{
    switch (column)
    {
    case kColumnDepth: return depth;
    case kColumnVelocity: return velocity;
    case kColumnTemperature: return temperature;
    case kColumnSalinity: return salinity;
    case kColumnConductivity: return conductivity;
    case kColumnDensity: return density;
    case kColumnPressure: return pressure;
    default: return 0;
    }
}

// A bit outside the table is ignored, matching Column, which answers 0 for it.
void CVelocityProfileItem::SetColumn(int column, double value)
{
    switch (column)
    {
    case kColumnDepth: depth = value; break;
    case kColumnVelocity: velocity = value; break;
    case kColumnTemperature: temperature = value; break;
    case kColumnSalinity: salinity = value; break;
    case kColumnConductivity: conductivity = value; break;
    case kColumnDensity: density = value; break;
    case kColumnPressure: pressure = value; break;
    default: break;
    }
}

// The doubles are compared exactly, so a sample with NaN in a column is not even equal to itself.
bool CVelocityProfileItem::operator==(const CVelocityProfileItem& other) const
{
    return flags == other.flags && depth == other.depth && velocity == other.velocity &&
           temperature == other.temperature && salinity == other.salinity && conductivity == other.conductivity &&
           density == other.density && pressure == other.pressure;
}

// The limits are set in metres and divided by the metres per unit. With feet (0.3048), a velocity
// of 1200 to 2200 m/s becomes about 3937 to 7218, and the depth limit of 15000 m about 49213. The
// other ranges keep their unscaled defaults.
PlausibleRanges::PlausibleRanges(double unitFactor)
    : depthMin(0), depthMax(15000 / unitFactor), velocityMin(1200 / unitFactor), velocityMax(2200 / unitFactor)
{}

// Only depth and velocity decide. A NaN in either fails, because its comparisons are false.
bool PlausibleRanges::Contains(const CVelocityProfileItem& sample) const
{
    return DepthInRange(sample.depth) && VelocityInRange(sample.velocity);
}

// ---------------------------------------------------------------------------
// Profile

void CVelocityProfile::Reset()
{
    samples.clear();
    // An id of -1 means not yet numbered; AddProfile replaces it with a free one.
    id = -1;
    time = latitude = longitude = easting = northing = auxValue1 = auxValue2 = 0;
    unit = unit2 = -1;
    name.clear();
    sourceFile.clear();
    timeSpan1 = timeSpan2 = kDefaultTimeSpan;
}

// The newest form is always written. The order is fixed by how the form grew: name, then the grid
// position and time spans, and sourceFile after the samples. A new field needs a higher kVersion
// and a matching version test in serialize_from.
void CVelocityProfile::serialize_to(IArchive& archive, int32_t flags) const
{
    archive.write_uint8(kVersion);
    archive.write_int32(id);
    archive.write_double(time);
    archive.write_double(latitude);
    archive.write_double(longitude);
    archive.write_double(auxValue1);
    archive.write_double(auxValue2);
    archive.write_int32(unit);
    archive.write_int32(unit2);
    write_counted_string(archive, name);
    archive.write_double(easting);
    archive.write_double(northing);
    archive.write_double(timeSpan1);
    archive.write_double(timeSpan2);
    archive.write_int32(static_cast<int32_t>(samples.size()));
    for (const CVelocityProfileItem& sample : samples)
        sample.serialize_to(archive, flags);
    write_counted_string(archive, sourceFile);
}

// The version decides which fields are present; reading one that the form lacks would shift
// everything after it. A version 3 form, for example, has the auxiliary values, units and name,
// but goes from the name straight to the samples. The header is read into the members directly, so
// a failed read can leave the profile half changed, and the list reads into new profiles for that
// reason.
void CVelocityProfile::serialize_from(IArchive& archive)
{
    uint8_t version = 0;
    archive.read_uint8(version);
    if (version < 1 || version > 5)
        archive.raise_error(kArchiveErrorCode, "CVelocityProfile");
    // Older forms lack fields; those keep the values of a reset profile.
    if (version != 5)
        Reset();
    archive.read_int32(id);
    // The time passes through a local so that SetTime can turn a stored value outside the accepted
    // range into 0.
    double t = 0;
    archive.read_double(t);
    SetTime(t);
    archive.read_double(latitude);
    archive.read_double(longitude);
    if (version >= 2)
    {
        archive.read_double(auxValue1);
        archive.read_double(auxValue2);
        archive.read_int32(unit);
        archive.read_int32(unit2);
    }
    if (version >= 3)
        read_counted_string(archive, name);
    if (version >= 4)
    {
        archive.read_double(easting);
        archive.read_double(northing);
        archive.read_double(timeSpan1);
        archive.read_double(timeSpan2);
    }
    ReadProfileSamples(archive, samples);
    if (version >= 5)
        read_counted_string(archive, sourceFile);
}

void CVelocityProfile::SetTime(double t)
{
    // NaN needs its own test since both comparisons are false for it. The latest time itself is
    // still accepted.
    time = (t < 0 || t > kLatestProfileTime || std::isnan(t)) ? 0 : t;
}

// An unknown kind returns the value of the last sample, and an empty profile gives 0. A NaN value
// is passed over by the minimum and maximum but turns the mean into NaN.
double CVelocityProfile::GetColumnStatistic(int column, int kind) const
{
    if (samples.empty())
        return 0;
    double minimum = std::numeric_limits<double>::max();
    // The start must be lowest(), the most negative double; min() is the smallest positive one and
    // would hide a column of negative values.
    double maximum = std::numeric_limits<double>::lowest();
    double sum = 0;
    for (const CVelocityProfileItem& sample : samples)
    {
        const double v = sample.Column(column);
        minimum = std::min(minimum, v);
        maximum = std::max(maximum, v);
        sum += v;
    }
    switch (kind)
    {
    case kStatisticMinimum: return minimum;
    case kStatisticMaximum: return maximum;
    case kStatisticMean: return sum / static_cast<double>(samples.size());
    default: return samples.back().Column(column);
    }
}

// Expects samples in ascending depth. Depths beyond either end take the velocity of the end
// sample. The index is set to the upper sample of the interval used, or to the end sample; with no
// samples it is left untouched and the result is 0.
double CVelocityProfile::GetVelocityAtDepth(double depth, int& index) const
{
    if (samples.empty())
        return 0;
    if (depth <= samples.front().depth)
    {
        index = 0;
        return samples.front().velocity;
    }
    const int last = static_cast<int>(samples.size()) - 1;
    if (depth >= samples.back().depth)
    {
        index = last;
        return samples.back().velocity;
    }
    // Finds the first interval whose lower end is not above the wanted depth. With 1500 at 10 and
    // 1510 at 20, depth 15 gives 1500 + 10 * 5 / 10 = 1505.
    for (int k = 0; k < last; ++k)
    {
        const CVelocityProfileItem& a = samples[k];
        const CVelocityProfileItem& b = samples[k + 1];
        if (depth > b.depth)
            continue;
        index = k;
        // Equal depths in the pair would divide by zero, so the lower sample answers directly, as
        // it does on an exact hit.
        if (depth == b.depth || a.depth == b.depth)
            return b.velocity;
        return a.velocity + (b.velocity - a.velocity) * (depth - a.depth) / (b.depth - a.depth);
    }
    // A NaN depth with a single sample ends here: both end tests are false for it and there is no
    // interval to scan.
    index = last;
    return samples.back().velocity;
}

double CVelocityProfile::GetVelocityAtDepth(double depth) const
{
    int index = 0;
    return GetVelocityAtDepth(depth, index);
}

// Binary search, so the samples must be in ascending depth. Outside the cast both indexes name the
// nearest end sample, which lets the caller copy it without a further test; with no samples both
// are -1 and must not be used.
int CVelocityProfile::GetDepthBracket(double depth, int& upper, int& lower) const
{
    if (samples.empty())
    {
        upper = lower = -1;
        return 0;
    }
    const int last = static_cast<int>(samples.size()) - 1;
    if (depth < samples.front().depth)
    {
        upper = lower = 0;
        return 2;
    }
    if (depth > samples.back().depth)
    {
        upper = lower = last;
        return 1;
    }
    int lo = 0;
    int hi = last;
    // Narrows until the two indexes are neighbours. For depths 0, 10, 20, 30 and a wanted 12, the
    // pair goes from (0, 3) to (1, 3) to (1, 2).
    while (hi - lo > 1)
    {
        const int mid = lo + (hi - lo) / 2;
        const double d = samples[mid].depth;
        // On an exact hit both indexes name the same sample. Interpolated then sees equal depths
        // and averages the sample with itself, which returns its own values.
        if (d == depth)
        {
            lo = hi = mid;
            break;
        }
        if (d < depth)
            lo = mid;
        else
            hi = mid;
    }
    upper = lo;
    lower = hi;
    return 3;
}

void CVelocityProfile::SortByColumn(int column)
{
    // Anything but a single known bit falls back to depth; otherwise Column would give 0
    // throughout and the sort would have no key.
    if (column != kColumnDepth && column != kColumnVelocity && column != kColumnTemperature &&
        column != kColumnSalinity && column != kColumnConductivity && column != kColumnDensity &&
        column != kColumnPressure)
        column = kColumnDepth;
    // std::sort is not stable, so samples with equal values may change places.
    std::sort(samples.begin(), samples.end(), [column](const CVelocityProfileItem& a, const CVelocityProfileItem& b) {
        return a.Column(column) < b.Column(column);
    });
}

// Only depths above 0 count, and the strict comparison keeps the first of equal maxima: 0, 5, 9,
// 9, 4 gives index 2. The result is -1 when no depth is positive, which makes IndexOfDeepest turn
// to pressure.
int CVelocityProfile::IndexOfMaxDepth() const
{
    int best = -1;
    for (size_t k = 0; k < samples.size(); ++k)
        if (samples[k].depth > 0 && (best < 0 || samples[k].depth > samples[best].depth))
            best = static_cast<int>(k);
    return best;
}

int CVelocityProfile::IndexOfMaxPressure() const
{
    int best = -1;
    for (size_t k = 0; k < samples.size(); ++k)
        if (samples[k].pressure > 0 && (best < 0 || samples[k].pressure > samples[best].pressure))
            best = static_cast<int>(k);
    return best;
}

int CVelocityProfile::IndexOfDeepest() const
{
    const int byDepth = IndexOfMaxDepth();
    return byDepth >= 0 ? byDepth : IndexOfMaxPressure();
}

// Tests whether a sample follows the deepest one, so the samples must still be in recorded order.
bool CVelocityProfile::HasBothCasts() const
{
    const int k = IndexOfDeepest();
    return k >= 0 && k + 1 < static_cast<int>(samples.size());
}

// The deepest sample is the turning point and stays in either half. Depths 0, 5, 9, 4 keep 0, 5, 9
// as the downcast or 9, 4 as the up-cast. When neither depth nor pressure is positive anywhere, no
// turning point exists and all samples are dropped. Sorting by depth beforehand would mix the
// halves.
void CVelocityProfile::FilterCast(bool keepDowncast)
{
    const int k = IndexOfDeepest();
    if (k < 0)
        samples.clear();
    else if (keepDowncast)
        samples.erase(samples.begin() + k + 1, samples.end());
    else
        samples.erase(samples.begin(), samples.begin() + k);
}

// The surviving samples keep their relative order. For 5, 7, 5, 7 the sorted pairs are (5,0),
// (5,2), (7,1), (7,3), so positions 2 and 3 are dropped.
void CVelocityProfile::RemoveDuplicates(int column)
{
    // A sample goes when an earlier one holds an equal value (NaN equals
    // nothing). The values are sorted with their positions, so that a cast in
    // any order, an up-cast too, stays n log n.
    std::vector<std::pair<double, size_t>> byValue;
    byValue.reserve(samples.size());
    for (size_t k = 0; k < samples.size(); ++k)
    {
        const double v = samples[k].Column(column);
        // NaN is kept out of the sort, whose comparison needs a consistent order. Its samples are
        // never marked, so they stay.
        if (!std::isnan(v))
            byValue.emplace_back(v, k);
    }
    // Ties are ordered by position, so the first pair of each run of equal values is the earliest
    // sample, the one that is kept.
    std::sort(byValue.begin(), byValue.end(), [](const auto& a, const auto& b) {
        return a.first < b.first || (!(b.first < a.first) && a.second < b.second);
    });
    std::vector<bool> drop(samples.size(), false);
    for (size_t k = 1; k < byValue.size(); ++k)
        if (byValue[k].first == byValue[k - 1].first)
            drop[byValue[k].second] = true;
    // Closes the gaps in place. The write position never passes the read position, so no sample is
    // overwritten before it has been looked at.
    size_t kept = 0;
    for (size_t k = 0; k < samples.size(); ++k)
        if (!drop[k])
            samples[kept++] = samples[k];
    samples.erase(samples.begin() + static_cast<std::ptrdiff_t>(kept), samples.end());
}

// Marks each depth valid without a range check; SetRangeFlags judges the flag afresh from the
// values.
void CVelocityProfile::RoundDepths(int decimals)
{
    for (CVelocityProfileItem& sample : samples)
    {
        sample.depth = RoundToDecimals(sample.depth, decimals);
        sample.flags |= CVelocityProfileItem::kDepthValid;
    }
}

// Returns how many samples remain, not how many went. The depth sort happens even when nothing is
// to be removed, so recorded order is lost and any FilterCast has to come first.
int CVelocityProfile::RemoveOutOfRange(double unitFactor, bool remove)
{
    if (samples.empty())
        return 0;
    if (remove)
    {
        const PlausibleRanges ranges(unitFactor);
        std::erase_if(samples, [&ranges](const CVelocityProfileItem& s) { return !ranges.Contains(s); });
    }
    SortByColumn(kColumnDepth);
    return static_cast<int>(samples.size());
}

void CVelocityProfile::SetRangeFlags(double unitFactor)
{
    const PlausibleRanges ranges(unitFactor);
    for (CVelocityProfileItem& sample : samples)
    {
        // Clears just the two validity bits so that other bits survive. Flags 3 with a good depth
        // and a velocity out of range become 1.
        uint8_t f = sample.flags & ~(CVelocityProfileItem::kDepthValid | CVelocityProfileItem::kVelocityValid);
        if (ranges.DepthInRange(sample.depth))
            f |= CVelocityProfileItem::kDepthValid;
        if (ranges.VelocityInRange(sample.velocity))
            f |= CVelocityProfileItem::kVelocityValid;
        sample.flags = f;
    }
}

// The result is a copy of this profile with its header, and only its samples are replaced. This
// profile keeps its own order because the sorting is done on a second copy.
CVelocityProfile CVelocityProfile::ResampleToDepthInterval(double from, double to, double step) const
{
    CVelocityProfile result(*this);
    // No samples, or a step that never advances: the profile as it stands.
    if (samples.empty() || !(step > 0) || !std::isfinite(from) || !std::isfinite(to))
        return result;
    // An upper bound on the sample count. From 0 to 10 by 4 gives ceil(2.5) + 1 = 4, while the
    // loop makes three samples, at 0, 4 and 8.
    const double wanted = std::ceil((to - from) / step) + 1;
    // The negated comparison also catches a NaN or infinite count, which must not reach the cast
    // to size_t. A refused interval returns the samples unchanged, whereas a reversed one, with to
    // below from, returns none.
    if (to >= from && !(wanted <= static_cast<double>(kMaxResampledSamples)))
        return result;
    result.samples.clear();
    if (to < from)
        return result;
    const size_t limit = static_cast<size_t>(wanted);

    CVelocityProfile sorted(*this);
    sorted.SortByColumn(kColumnDepth);
    result.samples.reserve(limit);
    double depth = from;
    // The count limit ends the loop even when the step is too small to change a large depth in
    // double precision.
    while (depth <= to && result.samples.size() < limit)
    {
        int upper = 0;
        int lower = 0;
        const int where = sorted.GetDepthBracket(depth, upper, lower);
        const CVelocityProfileItem& a = sorted.samples[upper];
        const CVelocityProfileItem& b = sorted.samples[lower];
        CVelocityProfileItem sample;
        if (where == 3)
            sample = CVelocityProfileItem::Interpolated(a, b, depth, true);
        else
        {
            // Outside the measured depths the end sample is repeated at the new depth, with its
            // velocity flag as it was.
            sample = a;
            sample.depth = depth;
            sample.flags |= CVelocityProfileItem::kDepthValid;
        }
        result.samples.push_back(sample);
        depth += step;
    }
    return result;
}

// The tolerance covers time and position only; time spans, auxiliary values and units must match
// exactly. Samples are compared by number alone, and the name and source file not at all. Equality
// adds those checks.
bool CVelocityProfile::EqualsWithin(const CVelocityProfile& other, double tolerance) const
{
    const auto near = [tolerance](double a, double b) { return std::fabs(a - b) <= tolerance; };
    return id == other.id && near(time, other.time) && near(latitude, other.latitude) &&
           near(longitude, other.longitude) && near(easting, other.easting) && near(northing, other.northing) &&
           timeSpan1 == other.timeSpan1 && timeSpan2 == other.timeSpan2 && auxValue1 == other.auxValue1 &&
           auxValue2 == other.auxValue2 && unit == other.unit && unit2 == other.unit2 &&
           samples.size() == other.samples.size();
}

bool CVelocityProfile::operator==(const CVelocityProfile& other) const
{
    return EqualsWithin(other, 0) && name == other.name && sourceFile == other.sourceFile && samples == other.samples;
}

// ---------------------------------------------------------------------------
// Profile list

void CVelocityProfileWrapper::serialize_to(IArchive& archive, int32_t flags) const
{
    archive.write_uint8(kVersion);
    archive.write_int32(selected);
    archive.write_int32(static_cast<int32_t>(profiles.size()));
    for (const CVelocityProfile& profile : profiles)
        profile.serialize_to(archive, flags);
}

void CVelocityProfileWrapper::serialize_from(IArchive& archive)
{
    uint8_t version = 0;
    archive.read_uint8(version);
    if (version != kVersion)
        archive.raise_error(kArchiveErrorCode, "VelocityProfile Wrapper");
    // Selection and profiles wait in locals until everything is read, then replace the old ones
    // together.
    int32_t newSelected = -1;
    int32_t count = 0;
    archive.read_int32(newSelected);
    archive.read_int32(count);
    if (count < 0)
        archive.raise_error(kArchiveErrorCode, "VelocityProfile Wrapper");
    std::vector<CVelocityProfile> read;
    read.reserve(static_cast<size_t>(std::min(count, kProfileReserveLimit)));
    for (int32_t k = 0; k < count; ++k)
    {
        read.emplace_back();
        read.back().serialize_from(archive);
    }
    profiles = std::move(read);
    // The index is taken as stored. GetSelectedProfile tests it against the list and answers null
    // when it is out of range.
    selected = newSelected;
}

bool CVelocityProfileWrapper::LoadFromFile(const std::string& path)
{
    if (path.empty())
        return false;
    try
    {
        // Binary mode is needed because text mode on Windows would translate line-end bytes inside
        // the stored numbers.
        Rux::InFile file(path, std::ios::binary);
        if (!file)
            return false;
        IOStreamArchive archive(static_cast<std::istream&>(file));
        // A separate list takes the read, and the catch below turns any exception into false
        // before this list has been touched.
        CVelocityProfileWrapper loaded;
        loaded.serialize_from(archive);
        *this = std::move(loaded);
        return true;
    }
    catch (...)
    {
        return false;
    }
}

bool CVelocityProfileWrapper::SaveToFile(const std::string& path) const
{
    if (path.empty())
        return false;
    // The whole form is built in memory first, so that a failing object never leaves half a file.
    std::ostringstream text(std::ios::binary);
    try
    {
        IOStreamArchive archive(static_cast<std::ostream&>(text));
        serialize_to(archive, 0);
    }
    catch (...)
    {
        return false;
    }
    // A stream can record a write failure without throwing, so its state is tested before the old
    // file is replaced.
    if (!text)
        return false;
    return Rux::WriteFileAtomically(path, std::move(text).str());
}

// The pointer leads into the profiles vector, so adding or removing profiles can invalidate it.
CVelocityProfile* CVelocityProfileWrapper::GetSelectedProfile()
{
    return selected >= 0 && selected < static_cast<int>(profiles.size()) ? &profiles[selected] : nullptr;
}

const CVelocityProfile* CVelocityProfileWrapper::GetSelectedProfile() const
{
    return selected >= 0 && selected < static_cast<int>(profiles.size()) ? &profiles[selected] : nullptr;
}

int CVelocityProfileWrapper::FindById(int32_t id) const
{
    for (size_t k = 0; k < profiles.size(); ++k)
        if (profiles[k].id == id)
            return static_cast<int>(k);
    return -1;
}

// Times are compared exactly, so a profile counts as the same only if its time is unchanged to the
// last bit.
int CVelocityProfileWrapper::FindByIdAndTime(int32_t id, double time) const
{
    for (size_t k = 0; k < profiles.size(); ++k)
        if (profiles[k].id == id && profiles[k].time == time)
            return static_cast<int>(k);
    return -1;
}

// A numbered profile that matches an entry in id and time replaces it and becomes selected
// whatever select says. Otherwise it is appended, with a new id if it has none or its id is taken.
// The new id is also written into the caller's profile. The return value is the selection, which
// is the new position only when select is true.
int CVelocityProfileWrapper::AddProfile(CVelocityProfile& profile, bool select)
{
    if (profile.id != -1)
    {
        const int same = FindByIdAndTime(profile.id, profile.time);
        if (same >= 0)
        {
            profiles[same] = profile;
            selected = same;
            return selected;
        }
    }
    if (profile.id == -1 || FindById(profile.id) >= 0)
    {
        // Starting from 0 gives the first profile of an empty list id 1. Existing ids 3 and 7 lead
        // to 8; gaps are not refilled.
        int32_t largest = 0;
        for (const CVelocityProfile& p : profiles)
            largest = std::max(largest, p.id);
        profile.id = largest + 1;
    }
    profiles.push_back(profile);
    if (select)
        selected = static_cast<int32_t>(profiles.size()) - 1;
    return selected;
}

// The index must name an existing profile. The selection is left alone, so the caller has to set
// it afterwards, as RemoveSelected does.
void CVelocityProfileWrapper::RemoveAt(int index)
{
    profiles.erase(profiles.begin() + index);
}

void CVelocityProfileWrapper::RemoveSelected()
{
    if (selected < 0 || selected >= static_cast<int>(profiles.size()))
        return;
    RemoveAt(selected);
    // The last remaining profile becomes selected; an empty list gives 0 - 1 = -1, the value for
    // no selection.
    selected = static_cast<int32_t>(profiles.size()) - 1;
}

int CVelocityProfileWrapper::RemoveEmptyProfiles(bool renumber)
{
    const CVelocityProfile* current = GetSelectedProfile();
    // The id is noted before the erase because erasing shifts positions and can invalidate the
    // pointer. With ids 1, 2, 3, the third selected and the second empty, id 3 is found again at
    // index 1.
    const int32_t rememberedId = current ? current->id : -1;
    const size_t before = profiles.size();
    std::erase_if(profiles, [](const CVelocityProfile& p) { return p.samples.empty(); });
    const int removed = static_cast<int>(before - profiles.size());
    // The lookup must come before Renumber, which changes the ids. An id of -1 is not looked up,
    // since it does not tell profiles apart; the last profile is selected then.
    const int found = rememberedId == -1 ? -1 : FindById(rememberedId);
    selected = found >= 0 ? found : static_cast<int32_t>(profiles.size()) - 1;
    if (renumber && !profiles.empty())
        Renumber();
    return removed;
}

int CVelocityProfileWrapper::RemoveAllButSelected()
{
    const CVelocityProfile* current = GetSelectedProfile();
    if (current)
    {
        // The copy must be made before clear(), which destroys the profile that current points to.
        CVelocityProfile kept = *current;
        profiles.clear();
        profiles.push_back(std::move(kept));
        profiles.front().id = 1;
        selected = 0;
    }
    else
    {
        // With nothing validly selected there is no profile to keep, so the whole list goes and
        // the result is 0.
        profiles.clear();
        selected = -1;
    }
    return static_cast<int>(profiles.size());
}

// Ids become 1, 2, 3 and so on in list order. Positions do not change, so the selected index stays
// right, but ids remembered from before no longer apply.
void CVelocityProfileWrapper::Renumber()
{
    for (size_t k = 0; k < profiles.size(); ++k)
        profiles[k].id = static_cast<int32_t>(k + 1);
}

// An unknown id leaves the selection as it was.
void CVelocityProfileWrapper::SelectById(int32_t id)
{
    const int found = FindById(id);
    if (found >= 0)
        selected = found;
}

void CVelocityProfileWrapper::SelectLatest()
{
    // The latest time wins; of equal times the first.
    int best = -1;
    for (size_t k = 0; k < profiles.size(); ++k)
        if (best < 0 || profiles[k].time > profiles[best].time)
            best = static_cast<int>(k);
    // No best exists only in an empty list, where the size minus one gives -1.
    selected = best >= 0 ? best : static_cast<int32_t>(profiles.size()) - 1;
}

void CVelocityProfileWrapper::Clear()
{
    selected = -1;
    profiles.clear();
}

// The selection counts too: equal profiles with a different one selected make the lists unequal.
bool CVelocityProfileWrapper::operator==(const CVelocityProfileWrapper& other) const
{
    return selected == other.selected && profiles == other.profiles;
}
} // namespace Rux::Svp
