/*
 * Collects profiles from databases, text files or stored lists into the target list, and converts
 * a profile to and from the header records of a database. Import picks the reader by source, then
 * sorts, rounds, tests for duplicates and appends, counting each outcome. Text files also pass
 * through the import options, with depths in the survey's unit. The target and the options are
 * held by reference, so both must outlive the importer. WriteProfileToHeaderList and
 * ReadProfileFromHeaderList are counterparts: the first stores only samples with valid depth and
 * velocity, and the second marks both as valid.
 */
#include "libraries/svp/ProfileImporter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <sys/stat.h>

#include "libraries/database/HdrList.h"
#include "libraries/svp/ProfileImport.h"
#include "libraries/svp/ProfileReaders.h"
#include "libraries/util/LatLonText.h"
#include "platform/mfc/File.h"
#include "platform/suite/UnitLibrary.h"

namespace Rux::Svp
{
namespace
{
// Days since 1970-01-01 of a proleptic Gregorian date; 64-bit so that any
// stored year gives a finite answer (the profile's setter refuses silly times).
int64_t SvpDaysFromCivil(int64_t y, int64_t m, int64_t d)
{
    // Years are counted from March, so January and February belong to the year before and a leap
    // day falls at the very end of a year.
    y -= m <= 2;
    // Rounds down for negative years too: -1 gives era -1 and year 399 within it, so the year of
    // the era stays within 0 to 399.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t mp = (m + 9) % 12;
    // The fraction gives the days before a month counted from March: 0 for March, 155 / 5 = 31 for
    // April. For 1970-01-01 the day of the year is 306 and the sum below is 719468, so the result
    // is 0.
    const int64_t doy = (153 * mp + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// The inverse of SvpDaysFromCivil, with the same March-based years and 400-year eras of 146097
// days.
void SvpCivilFromDays(int64_t z, int32_t& year, int32_t& month, int32_t& day)
{
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // Takes out the leap days before dividing by 365. Day 0 has day of era 135080, and (135080 -
    // 92 + 3 - 0) / 365 gives year 369 of era 4, which the last line turns into 1970 because the
    // month is January.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    day = int32_t(doy - (153 * mp + 2) / 5 + 1);
    month = int32_t(mp < 10 ? mp + 3 : mp - 9);
    year = int32_t(yoe + era * 400 + (month <= 2));
}

// Seconds limit of the stored degrees-minutes-seconds: the largest float below 60.
constexpr float kSvpSecondsCarryLimit = 59.999996f;

// Records keep positions as degrees, minutes, seconds and hemisphere; SvpDegreesOf turns them back
// when a record is read.
sDMS SvpStoredDms(double degrees, bool isLatitude)
{
    sDMS dms;
    DegreesToDms(degrees, isLatitude, dms, kSvpSecondsCarryLimit);
    sDMS stored{};
    stored.degrees = dms.degrees;
    stored.minutes = dms.minutes;
    stored.seconds = dms.seconds;
    stored.hemisphere = dms.hemisphere;
    return stored;
}

double SvpDegreesOf(const sDMS& stored)
{
    return DmsToDegrees(stored.degrees, stored.minutes, stored.seconds, stored.hemisphere);
}

// Each entry is a description and a pattern, both closed by a bar. The last has one bar more,
// which ends the whole list, so a new entry must go before it.
const char* const kSvpFilterEntries[] = {
    "ASCII, AML, GMI    (depth speed)  (*.*)|*.*|",
    "AML SmartView   (time depth speed) (*.*)|*.*|",
    "Marimatech    (count depth speed) (*.*)|*.*|",
    "AML+, Mors (date time depth temp speed) (*.*)|*.*|",
    "SeaBird (depth speed temp salinity) (*.*)|*.*|",
    "Datalog (date time ... pres ... speed) (*.*)|*.*|",
    "Comma Separated (depth,speed,temp,sal,cond,dens,pres) (*.*)|*.*|",
    "ASCII (speed depth)  (*.*)|*.*|",
    "CSV (date time velocity depth temp)  (*.csv)|*.csv|",
    "Valeport (all formats)  (*.000)|*.000|",
    "Valeport MiniSvp (*.*)|*.*|",
    "AML SmartTalk scientific (date time pres speed) (*.csv)|*.csv|",
    "Sippican XBT (depth temp speed) (*.edf)|*.edf||",
};
constexpr int kSvpFormatIds[] = {1, 8, 5, 3, 4, 9, 10, 11, 13, 15, 16, 17, 18, 19};

bool SvpColumnPresent(const CVelocityProfile& profile, int column)
{
    return profile.GetColumnStatistic(column, kStatisticMean) != 0.0;
}

// Depths are kept in the survey's unit; the sea-water formulas work in metres.
double SvpSurveyUnitsPerMetre()
{
    return MetersToUnits(1.0);
}

// The format member keeps its default: the reader receives the format as its own argument, and
// ApplyImportOptions does not look at it.
sSvpImportSettings SvpSettingsOf(const sSvpImporterOptions& o)
{
    sSvpImportSettings s;
    s.applyPressureOffset = o.applyPressureOffset;
    s.pressureOffset = o.pressureOffset;
    s.depthInterval = o.depthInterval;
    s.useDepthInterval = o.useDepthInterval;
    s.convertPressureToDepth = o.convertPressureToDepth;
    s.recalculateDensity = o.recalculateDensity;
    s.rejectDuplicateDepths = o.rejectDuplicateDepths;
    s.filterCast = o.filterCast;
    s.cast = o.cast;
    return s;
}
} // namespace

double SvpRecordTime(const sHdrSoundVelocityRecord& r)
{
    const double ofDay = double(r.hour) * 3600.0 + double(r.minute) * 60.0 + r.second;
    // Written as a negated comparison so that a NaN in the seconds also gives 0. An hour of -1
    // with zero minutes and seconds makes -3600 and is treated as no time.
    if (!(ofDay > -1.0))
        return 0.0;
    return double(SvpDaysFromCivil(r.year, r.month, r.day)) * 86400.0 + ofDay;
}

std::string CVelocityProfileImporter::GetImportFilter()
{
    std::string filter;
    for (const char* entry : kSvpFilterEntries)
        filter += entry;
    // Bars stand in for NULs because appending a C string stops at the first NUL. The result has
    // NULs inside it, so it must be passed on with its length or as a double-NUL-terminated list;
    // copied as a plain C string it would end after the first description.
    std::replace(filter.begin(), filter.end(), '|', '\0');
    return filter;
}

int CVelocityProfileImporter::GetImportFormatId(int entry)
{
    // Entries count from 1, so 2 gives format 8, while 0 or anything past the table gives 0.
    if (entry < 1 || entry > int(std::size(kSvpFormatIds)))
        return 0;
    return kSvpFormatIds[entry - 1];
}

// Only the first profile record is used, and samples are matched to it by number. With no profile
// record the output is left untouched; with a record but no matching samples the result is still
// true, and the caller has to check for emptiness.
bool CVelocityProfileImporter::ReadProfileFromHeaderRecords(CVelocityProfile& profile,
                                                            const std::vector<sHdrSoundVelocityRecord>& profiles,
                                                            const std::vector<sHdrSoundVelocitySampleRecord>& samples,
                                                            bool sort)
{
    if (profiles.empty())
        return false;
    const sHdrSoundVelocityRecord& r = profiles.front();
    profile.Reset();
    profile.id = r.number;
    profile.SetTime(SvpRecordTime(r));
    profile.latitude = SvpDegreesOf(r.latitude);
    profile.longitude = SvpDegreesOf(r.longitude);
    profile.easting = 0;
    profile.northing = 0;
    profile.unit = r.unit;
    profile.unit2 = r.unit2;
    profile.auxValue1 = r.auxValue1;
    profile.auxValue2 = r.auxValue2;
    // The name may fill its field without a terminator in a damaged record.
    profile.name.assign(r.name, strnlen(r.name, sizeof(r.name)));
    for (const sHdrSoundVelocitySampleRecord& s : samples)
    {
        if (s.number != r.number)
            continue;
        CVelocityProfileItem item;
        // The record has no flags to restore. WriteProfileToHeaderList stores only samples that
        // have both, so both are set here.
        item.flags = CVelocityProfileItem::kDepthValid | CVelocityProfileItem::kVelocityValid;
        item.depth = s.depth;
        item.velocity = s.velocity;
        item.temperature = s.temperature;
        item.salinity = s.salinity;
        item.conductivity = s.conductivity;
        item.density = s.density;
        item.pressure = s.pressure;
        profile.AppendSample(item);
    }
    if (sort)
        profile.SortByColumn(kColumnDepth);
    return true;
}

// A list without a usable profile record reports no samples rather than a failure, so Import
// counts such a database as empty, not as failed.
int CVelocityProfileImporter::ReadProfileFromHeaderList(const CHdrList& list, CVelocityProfile& profile)
{
    // Only records of the full size are taken: a short payload is never read past its end.
    std::vector<sHdrSoundVelocityRecord> profiles;
    for (const sHdrEntry* e : list.EntriesOf(HdrId::SoundVelocity_iH1500))
    {
        if (e->data() && e->Size >= sizeof(sHdrSoundVelocityRecord))
        {
            // Copied into a local record instead of casting the pointer, which avoids relying on
            // the payload's alignment. The loop stops at the first record of sufficient size.
            sHdrSoundVelocityRecord r;
            std::memcpy(&r, e->data(), sizeof(r));
            profiles.push_back(r);
            break;
        }
    }
    std::vector<sHdrSoundVelocitySampleRecord> samples;
    for (const sHdrEntry* e : list.EntriesOf(HdrId::SoundVelocity_iH1501))
    {
        if (e->data() && e->Size >= sizeof(sHdrSoundVelocitySampleRecord))
        {
            sHdrSoundVelocitySampleRecord s;
            std::memcpy(&s, e->data(), sizeof(s));
            samples.push_back(s);
        }
    }
    if (!ReadProfileFromHeaderRecords(profile, profiles, samples, false))
        return kSvpReadNoSamples;
    return profile.samples.empty() ? kSvpReadNoSamples : kSvpReadOk;
}

int CVelocityProfileImporter::ReadProfileFromDatabase(const std::string& path, CVelocityProfile& profile)
{
    CFile file;
    if (!file.Open(path.c_str(), CFile::modeRead))
        return kSvpReadFailed;
    CHdrList list;
    if (!list.Load(file, FALSE))
        return kSvpReadFailed;
    return ReadProfileFromHeaderList(list, profile);
}

void CVelocityProfileImporter::WriteProfileToHeaderList(CHdrList& list, const CVelocityProfile& source)
{
    // Old profile and sample records are all removed first, as leftovers could be picked up by the
    // reader, which takes the first usable profile record and every sample with its number.
    while (list.CountRecords(HdrId::SoundVelocity_iH1500) > 0)
        list.RemoveRecord(HdrId::SoundVelocity_iH1500, 1);
    while (list.CountRecords(HdrId::SoundVelocity_iH1501) > 0)
        list.RemoveRecord(HdrId::SoundVelocity_iH1501, 1);

    // Sorted on a copy, so the caller's profile keeps its order.
    CVelocityProfile profile = source;
    profile.SortByColumn(kColumnDepth);

    // Value-initialised: the record has no padding, every byte not set is 0.
    sHdrSoundVelocityRecord r{};
    r.number = profile.id;
    // A time the profile's setter would refuse is stored as no time (1970-01-01 00:00:00).
    const double time = profile.time >= 0 && profile.time <= kLatestProfileTime ? profile.time : 0.0;
    // Fractions of a second are dropped. A time of 90061.7 becomes 90061: day 1 and 3661 seconds,
    // stored as 1970-01-02 01:01:01.
    const int64_t whole = int64_t(std::floor(time));
    const int64_t days = whole >= 0 ? whole / 86400 : (whole - 86399) / 86400;
    const int64_t ofDay = whole - days * 86400;
    SvpCivilFromDays(days, r.year, r.month, r.day);
    r.hour = int32_t(ofDay / 3600);
    r.minute = int32_t(ofDay / 60 % 60);
    r.second = double(ofDay % 60);
    r.latitude = SvpStoredDms(profile.latitude, true);
    r.longitude = SvpStoredDms(profile.longitude, false);
    r.unit = profile.unit;
    r.unit2 = profile.unit2;
    r.auxValue1 = float(profile.auxValue1);
    r.auxValue2 = float(profile.auxValue2);
    // A longer name is cut to the field; after a shorter one the remaining bytes are still zero.
    std::memcpy(r.name, profile.name.data(), std::min(profile.name.size(), sHdrSoundVelocityRecord::kNameLength));
    list.AddRecord(HdrId::SoundVelocity_iH1500, int(sizeof(r)), &r, -1);

    // Decided once for the whole profile: a column with a mean of 0 is written as 0 in every
    // sample.
    const bool present[5] = {SvpColumnPresent(profile, kColumnTemperature), SvpColumnPresent(profile, kColumnSalinity),
                             SvpColumnPresent(profile, kColumnConductivity), SvpColumnPresent(profile, kColumnDensity),
                             SvpColumnPresent(profile, kColumnPressure)};
    constexpr uint8_t both = CVelocityProfileItem::kDepthValid | CVelocityProfileItem::kVelocityValid;
    bool any = false;
    sHdrSoundVelocitySampleRecord last{};
    for (const CVelocityProfileItem& s : profile.samples)
    {
        if ((s.flags & both) != both)
            continue;
        sHdrSoundVelocitySampleRecord rec{};
        rec.number = profile.id;
        rec.depth = float(s.depth);
        rec.velocity = float(s.velocity);
        rec.temperature = present[0] ? float(s.temperature) : 0.0f;
        rec.salinity = present[1] ? float(s.salinity) : 0.0f;
        rec.conductivity = present[2] ? float(s.conductivity) : 0.0f;
        rec.density = present[3] ? float(s.density) : 0.0f;
        rec.pressure = present[4] ? float(s.pressure) : 0.0f;
        // Skips a sample that equals the one written just before it. The comparison is made on the
        // finished records, so depths that differ only beyond float precision count as equal.
        // Without the any flag, a first record of all zeros would match the zeroed last and be
        // lost.
        if (any && std::memcmp(&rec, &last, sizeof(rec)) == 0)
            continue;
        list.AddRecord(HdrId::SoundVelocity_iH1501, int(sizeof(rec)), &rec, -1);
        last = rec;
        any = true;
    }
}

void CVelocityProfileImporter::ConvertPressureToDepth(CVelocityProfile& profile, double pressureOffset,
                                                      double latitude) const
{
    // The qualified name is needed because the member of the same name hides the free function.
    Rux::Svp::ConvertPressureToDepth(profile, pressureOffset, latitude, SvpSurveyUnitsPerMetre());
}

void CVelocityProfileImporter::RecalculateDensity(CVelocityProfile& profile, double latitude) const
{
    Rux::Svp::RecalculateDensity(profile, latitude, SvpSurveyUnitsPerMetre());
}

// Reads one text file and applies the import options to it. The file's modification time is used
// when the reader found no time.
int CVelocityProfileImporter::ReadTextFile(const std::string& path, int format, CVelocityProfile& profile) const
{
    profile.Reset();
    struct stat st
    {};
    if (::stat(path.c_str(), &st) != 0)
        return kSvpReadFailed;
    bool read = false;
    try
    {
        read = ReadProfileFile(profile, path, format);
    }
    catch (const std::exception&)
    {
        read = false; // a reader that gives up by throwing fails the file, never the import
    }
    if (!read)
    {
        // Drops whatever the reader had stored before it gave up, so a failed file leaves no
        // partial profile.
        profile.Reset();
        return kSvpReadFailed;
    }
    // A local copy, so switching the conversion off for this file does not affect the next ones.
    sSvpImportSettings settings = SvpSettingsOf(m_options);
    // A pressure column of zeros is no pressure column: nothing to convert.
    if (!SvpColumnPresent(profile, kColumnPressure))
        settings.convertPressureToDepth = false;
    ApplyImportOptions(profile, settings, double(m_options.latitude), SvpSurveyUnitsPerMetre());
    if (profile.time == 0)
        profile.SetTime(double(st.st_mtime));
    return profile.samples.empty() ? kSvpReadNoSamples : kSvpReadOk;
}

// Sorting comes before rounding on purpose. At two decimals 10.001 and 10.004 both become 10.00,
// and a later sort could no longer tell which was shallower.
void CVelocityProfileImporter::SortAndRound(CVelocityProfile& profile) const
{
    profile.SortByColumn(kColumnDepth);
    profile.RoundDepths(m_options.depthDecimals);
}

// Searches the target list, which already holds the profiles added earlier in the same run. A file
// given twice is therefore caught the second time if its number and time are the same.
bool CVelocityProfileImporter::IsDuplicate(const CVelocityProfile& profile) const
{
    return !m_options.acceptDuplicates && m_target.FindByIdAndTime(profile.id, profile.time) >= 0;
}

// Takes over all profiles of a stored list. There is no duplicate check here, and the options
// applied are the empty-profile rule and the rounding. One file can raise the added and empty
// counts by more than one.
void CVelocityProfileImporter::ImportStoredList(const std::string& path, sSvpImportResult& result)
{
    CVelocityProfileWrapper list;
    if (!list.LoadFromFile(path))
    {
        ++result.failed;
        return;
    }
    if (!m_options.acceptEmptyProfiles)
    {
        const auto before = list.profiles.size();
        std::erase_if(list.profiles, [](const CVelocityProfile& p) { return p.samples.empty(); });
        result.empty += uint32_t(before - list.profiles.size());
    }
    int32_t number = 1;
    for (CVelocityProfile& p : list.profiles)
    {
        // Stored numbers are replaced by 1, 2, 3 and so on, counted anew for each list and after
        // empty profiles have been removed.
        p.id = number++;
        SortAndRound(p);
        m_target.profiles.push_back(p);
        ++result.added;
    }
}

// A failing file is counted and the loop moves on, so profiles added before it stay in the target.
// Each database or text file ends in exactly one of failed, empty, duplicates or added.
sSvpImportResult CVelocityProfileImporter::Import(const std::vector<std::string>& files, int source, int format)
{
    sSvpImportResult result;
    result.files = uint32_t(files.size());
    for (const std::string& path : files)
    {
        if (source == kSvpSourceProfileList)
        {
            ImportStoredList(path, result);
            continue;
        }
        CVelocityProfile profile;
        // Starts as failed, so a source value that matches no reader is counted as a failure.
        int read = kSvpReadFailed;
        if (source == kSvpSourceDatabase)
            read = ReadProfileFromDatabase(path, profile);
        else if (source == kSvpSourceText)
            read = ReadTextFile(path, format, profile);
        if (read == kSvpReadFailed)
        {
            ++result.failed;
            continue;
        }
        SortAndRound(profile);
        // If empty profiles are accepted, one without samples continues to the duplicate test like
        // any other.
        if (read == kSvpReadNoSamples && !m_options.acceptEmptyProfiles)
        {
            ++result.empty;
            continue;
        }
        if (IsDuplicate(profile))
        {
            ++result.duplicates;
            continue;
        }
        m_target.profiles.push_back(profile);
        ++result.added;
    }
    return result;
}
} // namespace Rux::Svp
