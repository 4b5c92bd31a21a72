/*
 * Turns velocity profiles into text in memory and then writes that text to a stream, so a NODEF
 * profile with a value too wide for its column is refused before any of it is written. Small
 * helpers make the text, the stream writers check the stream before and after, and the file
 * writers add opening and closing. CProfileExport chooses between them by format and counts the
 * profiles that succeeded. The reason for a refusal travels through the error pointer, from
 * NodefLine up to the job's m_error.
 */
#include "libraries/svp/ProfileWriters.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include "libraries/core/RUXTime.h"
#include "libraries/survey_units/SurveyUnits.h"
#include "platform/win32/FileStream.h"

namespace Rux::Svp
{
namespace
{
// printf into a string; the caller's line feeds become CR LF.
[[gnu::format(printf, 1, 2)]] std::string FormatProfileText(const char* pattern, ...)
{
    va_list args;
    va_start(args, pattern);
    char small[256];
    // vsnprintf uses up the list it is given, so the first attempt runs on a copy and args stays
    // usable for the second.
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(small, sizeof small, pattern, copy);
    va_end(copy);
    std::string text;
    // The returned length leaves out the terminating zero: up to 255 characters fit in small,
    // longer text needs the second pass. A negative length, a formatting error, gives an empty
    // string.
    if (length >= 0 && static_cast<size_t>(length) < sizeof small)
        text.assign(small, static_cast<size_t>(length));
    else if (length >= 0)
    {
        // The extra byte takes the terminating zero, which the second resize cuts off again.
        text.resize(static_cast<size_t>(length) + 1);
        std::vsnprintf(text.data(), text.size(), pattern, args);
        text.resize(static_cast<size_t>(length));
    }
    va_end(args);
    std::string out;
    out.reserve(text.size() + 4);
    for (char c : text)
    {
        // Patterns must hold a bare line feed: one already written as CR LF would come out as CR
        // CR LF.
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

struct AngleParts
{
    // seconds and tenthsOfMinute are two readings of the same remainder below one minute, for
    // different formats; they must not be added together.
    int degrees, minutes, seconds, tenthsOfMinute;
};

// Truncated degrees, minutes, seconds and tenths of a minute of the absolute angle.
AngleParts SplitProfileAngle(double angle)
{
    // The sign is dropped here, so callers take the hemisphere or the minus from the original
    // angle. For -12.53125 the minutes are 31.875, which gives 12 degrees, 31 minutes, 52 seconds
    // (52.5 truncated) and 8 tenths.
    const double a = std::fabs(angle);
    const double d = std::floor(a);
    const double minutes = (a - d) * 60;
    const double m = std::floor(minutes);
    return {static_cast<int>(d), static_cast<int>(m), static_cast<int>(std::floor((minutes - m) * 60)),
            static_cast<int>(std::floor((minutes - m) * 10))};
}

std::string LinearUnitLabel(int32_t unit)
{
    return unit >= 1 && unit <= 14 ? geo2::LinearUnitName(static_cast<unsigned>(unit)) : std::string("??");
}

bool StreamUsable(const std::ostream& stream)
{
    // A standard file stream that was never opened still reports good(), so file streams are asked
    // for is_open() first.
    if (const auto* file = dynamic_cast<const Rux::OutFile*>(&stream); file && !file->is_open())
        return false;
    if (const auto* file = dynamic_cast<const Rux::InOutFile*>(&stream); file && !file->is_open())
        return false;
    return stream.good();
}

bool WriteProfileText(std::ostream& stream, const std::string& text)
{
    // True only means that the stream took the text; buffered bytes can still fail later, which
    // CloseExportFile checks.
    stream.write(text.data(), static_cast<std::streamsize>(text.size()));
    return stream.good();
}

// One NODEF field: the value printed with its pattern must fit the column width.
class NodefLine
{
public:
    explicit NodefLine(std::string* error) : m_error(error) {}
    // Right-aligned in its width, with leading zeros when zeroPad is set ("%0Nd" rather than "%Nd").
    void Number(bool zeroPad, long long value, int width, const char* what)
    {
        char text[32];
        // The width is only a minimum for snprintf, so a value that is too wide prints in full and
        // n exceeds width, which Put detects. A minus sign takes a column too: -5 does not fit
        // width 1.
        const int n = std::snprintf(text, sizeof text, zeroPad ? "%0*lld" : "%*lld", width, value);
        Put(text, n, width, what);
    }
    // A scaled measurement, truncated towards 0.
    void Scaled(bool zeroPad, double value, double scale, int width, const char* what)
    {
        // The decimal point is implied by the column: with scale 10 a velocity of 1500.25 becomes
        // 15002.
        const double v = std::trunc(value * scale);
        // The negated test also catches NaN, and the limit keeps the cast to long long in range.
        if (!(std::fabs(v) < 1e15))
        {
            Refuse(what);
            return;
        }
        Number(zeroPad, static_cast<long long>(v), width, what);
    }
    void Blank(int width) { m_text.append(static_cast<size_t>(width), ' '); }
    bool ok() const { return m_ok; }
    // Only meaningful while ok() is true, since a refused field adds nothing and the columns after
    // it shift.
    std::string Finish() const { return m_text + "\r\n"; }

private:
    void Put(const char* text, int n, int width, const char* what)
    {
        if (n < 0 || n > width)
        {
            Refuse(what);
            return;
        }
        m_text.append(text, static_cast<size_t>(n));
    }
    void Refuse(const char* what)
    {
        // Later fields still run after a refusal, but the first reason is the one kept.
        if (m_ok && m_error)
            *m_error = std::string("The ") + what + " does not fit its NODEF column.";
        m_ok = false;
    }
    std::string m_text;
    std::string* m_error;
    bool m_ok = true;
};

// Fills the last 20 columns of both record kinds. The index has three columns, so 1000 is refused.
void PutNodefTrailer(NodefLine& line, const sNodefMetaData& meta, int recordType, long long index)
{
    line.Number(false, meta.country, 2, "country code");
    line.Number(false, meta.platform, 6, "platform code");
    line.Number(false, meta.cruise, 4, "cruise number");
    line.Number(false, meta.serialNumber, 4, "serial number");
    line.Number(false, recordType, 1, "record type");
    line.Number(true, index, 3, "record number");
}

bool BuildNodefHeader(const CVelocityProfile& profile, const sNodefMetaData& meta, std::string& out, std::string* error)
{
    // NodefLine takes numbers only, so the time is kept apart and put in front at the end: 12
    // characters of time and 68 of fields make a record of 80 columns.
    NodefLine line(error);
    const std::string time = CRUXTime(profile.time).FormatPosix("%Y%m%d%H%M");
    if (time.size() != 12)
    {
        if (error)
            *error = "The profile time does not fit its NODEF column.";
        return false;
    }
    const AngleParts lat = SplitProfileAngle(profile.latitude);
    const AngleParts lon = SplitProfileAngle(profile.longitude);
    const bool north = profile.latitude > 0;
    const bool east = profile.longitude > 0;
    // Both tests are strict, so latitude 0 takes a southern code and longitude 0 a western one.
    const int quadrant = north ? (east ? 1 : 7) : (east ? 3 : 5);
    const long long count = static_cast<long long>(profile.samples.size());
    std::string text = time;
    line.Number(true, lat.degrees, 2, "latitude");
    line.Number(true, lat.minutes, 2, "latitude");
    line.Number(false, lat.tenthsOfMinute, 1, "latitude");
    line.Number(true, lon.degrees, 3, "longitude");
    line.Number(true, lon.minutes, 2, "longitude");
    line.Number(false, lon.tenthsOfMinute, 1, "longitude");
    line.Number(false, quadrant, 1, "quadrant");
    line.Blank(6);
    line.Number(false, meta.determination, 1, "position determination code");
    line.Number(false, meta.accuracy, 1, "position accuracy code");
    line.Blank(10);
    line.Number(false, meta.instrument, 2, "instrument code");
    line.Number(false, meta.digitisation, 1, "digitisation code");
    line.Number(false, meta.interpolation, 1, "interpolation code");
    line.Number(false, count, 4, "number of samples");
    // This holds count + 1 in three columns, so 998 samples is the most a profile can have,
    // although the field before it has room for four digits.
    line.Number(false, count + 1, 3, "number of samples");
    line.Number(false, meta.classification, 1, "classification code");
    line.Blank(5);
    line.Number(false, 0, 1, "flag");
    PutNodefTrailer(line, meta, 0, 1);
    if (!line.ok())
        return false;
    // Assigned only after all fields fitted, so a refused profile leaves out unchanged.
    out = text + line.Finish();
    return true;
}

bool BuildNodefData(const CVelocityProfile& profile, const sNodefMetaData& meta, std::string& out, std::string* error)
{
    // Absent columns are left blank; a present column writes every value, zeros included.
    const bool hasTemperature = profile.GetColumnStatistic(kColumnTemperature, kStatisticMean) != 0;
    const bool hasSalinity = profile.GetColumnStatistic(kColumnSalinity, kStatisticMean) != 0;
    const bool hasConductivity = profile.GetColumnStatistic(kColumnConductivity, kStatisticMean) != 0;
    std::string text;
    // 80 columns plus CR LF for each sample.
    text.reserve(profile.samples.size() * 82);
    long long index = 0;
    for (const CVelocityProfileItem& s : profile.samples)
    {
        ++index;
        NodefLine line(error);
        // Five columns of tenths: a depth of 12.5 prints as 00125, and 10000 or more is refused.
        line.Scaled(true, s.depth, 10, 5, "depth");
        line.Number(false, 0, 1, "flag");
        if (hasTemperature)
            line.Scaled(false, s.temperature, 100, 4, "temperature");
        else
            line.Blank(4);
        line.Number(false, 0, 1, "flag");
        if (hasSalinity)
            line.Scaled(false, s.salinity, 1000, 5, "salinity");
        else
            line.Blank(5);
        line.Number(false, 0, 1, "flag");
        line.Number(false, 0, 1, "flag");
        if (hasConductivity)
            line.Scaled(false, s.conductivity, 1000, 5, "conductivity");
        else
            line.Blank(5);
        line.Number(false, 0, 1, "flag");
        line.Scaled(false, s.velocity, 10, 5, "velocity");
        line.Number(false, 0, 1, "flag");
        line.Number(false, 1, 1, "flag");
        line.Blank(29);
        PutNodefTrailer(line, meta, 5, index);
        // One value that does not fit refuses the whole profile, not just its sample.
        if (!line.ok())
            return false;
        text += line.Finish();
    }
    out = std::move(text);
    return true;
}

std::string CarisAngleText(double angle)
{
    const AngleParts p = SplitProfileAngle(angle);
    // The minus is separate text because the parts carry no sign: -0.5 gives -0:30:00, where a
    // degree number of 0 could not show it.
    return std::string(angle < 0 ? "-" : "") + FormatProfileText("%d:%02d:%02d", p.degrees, p.minutes, p.seconds);
}

std::string CarisSectionText(const CVelocityProfile& profile)
{
    CRUXTime t(profile.time);
    // m_seconds counts from the start of the day. Rounding to milliseconds first keeps a time just
    // below a full second, such as 3599.9999, from being cut to 00:59:59 instead of 01:00:00.
    double seconds = std::round(t.m_seconds * 1000) / 1000;
    // Rounding can reach midnight: 86399.9996 becomes 86400, which would print as hour 24. The day
    // moves on before GetDate and GetDayOfYear read it, so the year and day number follow.
    if (seconds >= 86400)
    {
        seconds -= 86400;
        t.m_day += 1;
    }
    t.m_seconds = seconds;
    int year = 0, month = 0, day = 0;
    t.GetDate(year, month, day);
    const int hour = static_cast<int>(seconds / 3600);
    const int minute = static_cast<int>((seconds - hour * 3600) / 60);
    const int second = static_cast<int>(seconds - hour * 3600 - minute * 60);
    return FormatProfileText("Section %04d-%03d %02d:%02d:%02d %s %s\n", year, t.GetDayOfYear(), hour, minute, second,
                             CarisAngleText(profile.latitude).c_str(), CarisAngleText(profile.longitude).c_str());
}

std::string CarisHeaderText(const std::string& path)
{
    return FormatProfileText("[SVP_VERSION_2]\n%s\n", std::filesystem::path(path).filename().string().c_str());
}

std::string CarisSamplesText(const CVelocityProfile& profile)
{
    std::string text;
    // The widths are minimums, so a larger value widens the line and is not refused as in NODEF.
    for (const CVelocityProfileItem& s : profile.samples)
        text += FormatProfileText("%7.2lf %7.2lf\n", s.depth, s.velocity);
    return text;
}

void OpenExportFile(Rux::OutFile& file, const std::string& path)
{
    // Binary mode keeps the CR LF made by FormatProfileText from being expanded again on Windows;
    // trunc discards the content of an existing file.
    file.open(path, std::ios::binary | std::ios::trunc);
}

bool CloseExportFile(Rux::OutFile& file)
{
    // Closing flushes what is still buffered, and a failed flush shows only in the stream state
    // afterwards.
    file.close();
    return !file.fail();
}
} // namespace

bool WriteAsciiProfile(const CVelocityProfile& profile, std::ostream& stream)
{
    if (!StreamUsable(stream))
        return false;
    const AngleParts lat = SplitProfileAngle(profile.latitude);
    const AngleParts lon = SplitProfileAngle(profile.longitude);
    std::string text = FormatProfileText("SV Profile Id:\t%d\n", profile.id);
    text += FormatProfileText("Date Time (UTC):\t%s\n", CRUXTime(profile.time).ToSimpleString().c_str());
    text += FormatProfileText("Unit = %d (%s)\n", profile.unit, LinearUnitLabel(profile.unit).c_str());
    text += FormatProfileText("Latitude:\t%3d;%02d;%02d%c\n", lat.degrees, lat.minutes, lat.seconds,
                              profile.latitude >= 0 ? 'N' : 'S');
    text += FormatProfileText("Longitude:\t%3d;%02d;%02d%c\n", lon.degrees, lon.minutes, lon.seconds,
                              profile.longitude >= 0 ? 'E' : 'W');
    text += FormatProfileText(" Depth, Velocity, Temperature, Salinity, Conductivity, Density, Pressure\n");
    for (const CVelocityProfileItem& s : profile.samples)
        text += FormatProfileText("%6.2lf,  %7.2lf, %5.2lf, %8.2lf, %12.2lf, %7.2lf, %8.2lf\n", s.depth, s.velocity,
                                  s.temperature, s.salinity, s.conductivity, s.density, s.pressure);
    // Added outside FormatProfileText, hence the explicit CR. The blank line separates this
    // profile from the next one in a combined file.
    text += "\r\n";
    return WriteProfileText(stream, text);
}

bool WriteCarisProfile(const CVelocityProfile& profile, std::ostream& stream, const std::string& path, bool withHeader)
{
    if (!StreamUsable(stream))
        return false;
    std::string text = withHeader ? CarisHeaderText(path) : std::string();
    text += CarisSectionText(profile);
    text += CarisSamplesText(profile);
    return WriteProfileText(stream, text);
}

bool WriteNodefHeader(const CVelocityProfile& profile, std::ostream& stream, const sNodefMetaData& metaData,
                      std::string* error)
{
    std::string text;
    // The order of the && terms matters: the text is complete before anything is written, so a
    // refusal leaves the stream as it was.
    return StreamUsable(stream) && BuildNodefHeader(profile, metaData, text, error) && WriteProfileText(stream, text);
}

bool WriteNodefData(const CVelocityProfile& profile, std::ostream& stream, const sNodefMetaData& metaData,
                    std::string* error)
{
    std::string text;
    return StreamUsable(stream) && BuildNodefData(profile, metaData, text, error) && WriteProfileText(stream, text);
}

bool WriteAsciiProfileFile(const CVelocityProfile& profile, const std::string& path)
{
    Rux::OutFile file;
    OpenExportFile(file, path);
    const bool ok = WriteAsciiProfile(profile, file);
    // CloseExportFile stands first so that the file is closed even when writing failed.
    return CloseExportFile(file) && ok;
}

bool WriteCarisProfileFile(const CVelocityProfile& profile, const std::string& path, bool withHeader)
{
    Rux::OutFile file;
    OpenExportFile(file, path);
    const bool ok = WriteCarisProfile(profile, file, path, withHeader);
    return CloseExportFile(file) && ok;
}

bool WriteNodefProfileFile(const CVelocityProfile& profile, const std::string& path, const sNodefMetaData& metaData,
                           std::string* error)
{
    // Both record kinds are built before the file is touched: a refused profile leaves no partial file.
    std::string header, data;
    if (!BuildNodefHeader(profile, metaData, header, error) || !BuildNodefData(profile, metaData, data, error))
        return false;
    Rux::OutFile file;
    OpenExportFile(file, path);
    const bool ok = StreamUsable(file) && WriteProfileText(file, header) && WriteProfileText(file, data);
    return CloseExportFile(file) && ok;
}

int CProfileExport::Run(const std::string& path)
{
    // Only Run clears the reason; a direct call of the other public methods keeps an older one
    // until a new NODEF refusal replaces it.
    m_error.clear();
    // selectedOnly takes precedence over filePerProfile; without a selected profile the result is
    // 0.
    if (selectedOnly == 1)
    {
        const CVelocityProfile* profile = m_list.GetSelectedProfile();
        return profile && WriteProfile(*profile, path) ? 1 : 0;
    }
    if (filePerProfile == 0)
        return WriteAllToOneFile(path);
    if (filePerProfile == 1)
        return WriteFilePerProfile(path);
    return 0;
}

bool CProfileExport::WriteProfile(const CVelocityProfile& profile, const std::string& path)
{
    switch (format)
    {
    case kExportAscii: return WriteAsciiProfileFile(profile, path);
    case kExportNodef: return WriteNodefProfileFile(profile, path, metaData, &m_error);
    case kExportCaris: return WriteCarisProfileFile(profile, path, true);
    default: return false;
    }
}

int CProfileExport::WriteAllToOneFile(const std::string& path)
{
    // Tested before the file is opened, since opening would empty an existing file even for an
    // unknown format.
    if (format != kExportAscii && format != kExportNodef && format != kExportCaris)
        return 0;
    Rux::OutFile file;
    OpenExportFile(file, path);
    if (!StreamUsable(file))
        return 0;
    int written = 0;
    bool first = true;
    for (const CVelocityProfile& profile : m_list.profiles)
    {
        std::string text;
        bool ok = false;
        if (format == kExportAscii)
        {
            std::ostringstream buffer;
            ok = WriteAsciiProfile(profile, buffer);
            text = std::move(buffer).str();
        }
        else if (format == kExportNodef)
        {
            std::string header, data;
            ok = BuildNodefHeader(profile, metaData, header, &m_error) &&
                 BuildNodefData(profile, metaData, data, &m_error);
            text = header + data;
        }
        else
        {
            // Later profiles add only their section and samples, so the file has a single header.
            text =
                (first ? CarisHeaderText(path) : std::string()) + CarisSectionText(profile) + CarisSamplesText(profile);
            ok = true;
        }
        // A refused profile is left out and the others go on. If all are refused, an empty file
        // remains and the result is 0.
        if (!ok)
            continue;
        if (!WriteProfileText(file, text))
            return 0;
        first = false;
        ++written;
    }
    // A failing write or close means the file cannot be trusted.
    return CloseExportFile(file) ? written : 0;
}

int CProfileExport::WriteFilePerProfile(const std::string& path)
{
    if (m_list.profiles.empty())
        return 0;
    const std::filesystem::path target(path);
    const std::string folder = target.parent_path().string();
    const std::string fileName = target.filename().string();
    // The last dot splits the name: a.b.svp gives a.b and .svp. A name of just .txt has an empty
    // stem, which becomes svp.
    const size_t dot = fileName.rfind('.');
    std::string stem = dot == std::string::npos ? fileName : fileName.substr(0, dot);
    std::string extension = dot == std::string::npos ? std::string() : fileName.substr(dot);
    if (stem.empty())
        stem = "svp";
    if (extension.empty())
        extension = ".txt";

    // Holds the names of this run only; a file of the same name from an earlier run is
    // overwritten.
    std::set<std::string> used;
    int written = 0;
    for (const CVelocityProfile& profile : m_list.profiles)
    {
        const CRUXTime t(profile.time);
        int year = 0, month = 0, day = 0, weekday = 0, hour = 0, minute = 0;
        double seconds = 0;
        t.GetDateTime(year, month, day, weekday, hour, minute, seconds);
        const std::string base =
            FormatProfileText("%s_%04d%02d%02d_%02d%02d", stem.c_str(), year, month, day, hour, minute);
        // Profiles of the same minute each keep their own file.
        std::string name = base + extension;
        // Two profiles of 14:07 on the same day end in _1407.txt and _1407_2.txt.
        for (int n = 2; used.count(name) != 0; ++n)
            name = base + "_" + std::to_string(n) + extension;
        used.insert(name);
        const std::string file = folder.empty() ? name : folder + "/" + name;
        bool ok = false;
        switch (format)
        {
        case kExportAscii: ok = WriteAsciiProfileFile(profile, file); break;
        case kExportNodef: ok = WriteNodefProfileFile(profile, file, metaData, &m_error); break;
        case kExportCaris: ok = WriteCarisProfileFile(profile, file, true); break;
        default: break;
        }
        // A failure does not stop the loop, so the count can be lower than the number of profiles.
        if (ok)
            ++written;
    }
    return written;
}
} // namespace Rux::Svp
