/*
 * Turns the selected profile into the texts the page shows, and writes the page's edits back into
 * the same profile. Methods fetch the profile afresh through Selected() and hold no pointer
 * between calls, so a missing list or selection gives empty results or leaves the samples alone.
 * An edit that goes through ends in Changed(), after the data is complete, because the listener
 * may read the profile again at once. Changing the quantity writes to the owner's integer and
 * sends no such notice.
 */
#include "libraries/svp/ui/SvpPagePresenter.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace Rux::Svp::ui
{
namespace
{
std::string Fixed(int decimals, double v)
{
    // The longest finite double has 309 digits before the point; with a sign, the point and the 12
    // decimals Number() allows at most, it still fits.
    char text[400];
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
    return text;
}

const char* UnitOf(int quantity)
{
    switch (quantity)
    {
    case kColumnTemperature:
        // The literal is split because C is also a hexadecimal digit: joined up, it would be read
        // as part of the escape before it.
        return "\xc2\xb0"
               "C";
    case kColumnSalinity: return "psu";
    case kColumnConductivity: return "mS/cm";
    case kColumnDensity: return "kg/m\xc2\xb3";
    case kColumnPressure: return "bar";
    // Velocity ends here too; TipText builds its unit from the length unit instead.
    default: return "";
    }
}
} // namespace

std::string QuantityNameOf(int quantity)
{
    switch (quantity)
    {
    case kColumnVelocity: return "Velocity";
    case kColumnTemperature: return "Temperature";
    case kColumnSalinity: return "Salinity";
    case kColumnConductivity: return "Conductivity";
    case kColumnDensity: return "Density";
    case kColumnPressure: return "Pressure";
    default: return std::string();
    }
}

double TextToDouble(const std::string& text)
{
    // The decimal sign follows the C locale, as it does in Fixed, so shown texts read back
    // consistently.
    return std::strtod(text.c_str(), nullptr);
}

CSvpPagePresenter::CSvpPagePresenter(CVelocityProfileWrapper* profiles, int* quantity)
    : m_profiles(profiles), m_quantity(quantity)
{}

void CSvpPagePresenter::SetQuantity(int quantity)
{
    // An unknown quantity is ignored and the previous choice stays.
    if (m_quantity && !QuantityNameOf(quantity).empty())
        *m_quantity = quantity;
}

std::string CSvpPagePresenter::Number(double v) const
{
    return Fixed(m_decimals < 0 ? 0 : m_decimals > 12 ? 12 : m_decimals, v);
}

std::vector<CSvpPagePresenter::InfoRow> CSvpPagePresenter::InfoRows() const
{
    if (!Selected())
        return {};
    return {kRowProfileId, kRowDate, kRowUtcTime};
}

std::vector<CSvpPagePresenter::ProfileChoice> CSvpPagePresenter::ProfileChoices() const
{
    std::vector<ProfileChoice> choices;
    if (!ProfileIdIsChoice())
        return choices;
    for (auto it = m_profiles->profiles.rbegin(); it != m_profiles->profiles.rend(); ++it)
    {
        char when[32] = "";
        // Fractions of a second are dropped by the cast.
        const std::time_t t = std::time_t(it->time);
        std::tm tm{};
        if (gmtime_r(&t, &tm))
            std::snprintf(when, sizeof when, "%02d-%02d-%02d %02d:%02d", tm.tm_mday, tm.tm_mon + 1, tm.tm_year % 100,
                          tm.tm_hour, tm.tm_min);
        char text[96];
        // Profile 7 at time 0 with samples reads "  7   (01-01-70 00:00)". If the time cannot be
        // converted, the brackets stay empty.
        std::snprintf(text, sizeof text, "%3d   (%s)%s", it->id, when, it->samples.empty() ? " - EMPTY" : "");
        choices.push_back({text, it->id});
    }
    return choices;
}

std::string CSvpPagePresenter::ProfileIdText() const
{
    const CVelocityProfile* p = Selected();
    return p ? std::to_string(p->id) : std::string();
}

// On false the output arguments are left untouched, so a caller must test the result before using
// them.
bool CSvpPagePresenter::DateTimeOf(int& year, int& month, int& day, int& hour, int& minute) const
{
    const CVelocityProfile* p = Selected();
    if (!p)
        return false;
    const std::time_t t = std::time_t(p->time);
    std::tm tm{};
    if (!gmtime_r(&t, &tm))
        return false;
    year = tm.tm_year + 1900;
    month = tm.tm_mon + 1;
    day = tm.tm_mday;
    hour = tm.tm_hour;
    minute = tm.tm_min;
    return true;
}

void CSvpPagePresenter::SelectProfile(int32_t id)
{
    if (!m_profiles)
        return;
    // The range flags are set before the notice goes out, so a listener that rebuilds the sample
    // rows sees them as SetRangeFlags left them.
    m_profiles->SelectById(id);
    if (CVelocityProfile* p = Selected())
        p->SetRangeFlags(m_toMetres);
    Changed();
}

bool CSvpPagePresenter::SetDateTime(int year, int month, int day, int hour, int minute)
{
    CVelocityProfile* p = Selected();
    if (!p)
        return false;
    // Seconds stay zero, so editing a date or time moves the profile to a whole minute.
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    const bool fields = year >= 1970 && month >= 1 && month <= 12 && day >= 1 && day <= 31 && hour >= 0 && hour < 24 &&
                        minute >= 0 && minute < 60;
    // Fields out of range give time 0 without reaching timegm. That still returns true: with a
    // profile selected, only a time past the latest allowed returns false.
    const double t = fields ? double(timegm(&tm)) : 0.0;
    const bool late = t > kLatestProfileTime;
    p->SetTime(late || t < 0 ? 0.0 : t);
    Changed();
    return !late;
}

std::vector<CSvpPagePresenter::PositionRow> CSvpPagePresenter::PositionRows() const
{
    if (!Selected())
        return {};
    // CoordinateMode() is 0 without a transform, so the grid rows appear only when one is set,
    // even if mode 1 was requested earlier.
    if (CoordinateMode() == 1)
        return {kRowCoordinateSystem, kRowEasting, kRowNorthing};
    return {kRowCoordinateSystem, kRowLatitude, kRowLongitude};
}

bool CSvpPagePresenter::GridTexts(std::string& easting, std::string& northing) const
{
    const CVelocityProfile* p = Selected();
    double e = 0, n = 0;
    if (!p || !m_transform || !m_transform->GeographicToGrid(p->latitude, p->longitude, e, n))
        return false;
    easting = Fixed(1, e);
    northing = Fixed(1, n);
    return true;
}

void CSvpPagePresenter::SetGeographic(double latitude, double longitude)
{
    CVelocityProfile* p = Selected();
    if (!p)
        return;
    // The geographic position is the leading one and is stored even when it cannot be converted;
    // the easting and northing then keep their previous values.
    p->latitude = latitude;
    p->longitude = longitude;
    double e = 0, n = 0;
    if (m_transform && m_transform->GeographicToGrid(latitude, longitude, e, n))
    {
        p->easting = e;
        p->northing = n;
    }
    Changed();
}

bool CSvpPagePresenter::SetGrid(double easting, double northing)
{
    CVelocityProfile* p = Selected();
    double lat = 0, lon = 0;
    // Unlike SetGeographic, this refuses the edit when no conversion is possible: nothing is
    // stored and no notice is sent.
    if (!p || !m_transform || !m_transform->GridToGeographic(easting, northing, lat, lon))
        return false;
    p->latitude = lat;
    p->longitude = lon;
    p->easting = easting;
    p->northing = northing;
    Changed();
    return true;
}

std::string CSvpPagePresenter::QuantityName() const
{
    return QuantityNameOf(Quantity());
}

std::vector<CSvpPagePresenter::SampleRow> CSvpPagePresenter::SampleRows() const
{
    std::vector<SampleRow> rows;
    const CVelocityProfile* p = Selected();
    if (!p)
        return rows;
    const int q = Quantity();
    // The table's decimals are fixed per quantity; m_decimals governs the statistics and the tip
    // only.
    const int valueDecimals = q == kColumnVelocity || q == kColumnTemperature ? 2 : 3;
    rows.reserve(p->samples.size());
    for (size_t k = 0; k < p->samples.size(); ++k)
    {
        const CVelocityProfileItem& s = p->samples[k];
        SampleRow row;
        row.number = std::to_string(k + 1);
        row.depth = Fixed(2, s.depth);
        row.value = Fixed(valueDecimals, s.Column(q));
        row.depthInvalid = !(s.flags & CVelocityProfileItem::kDepthValid);
        // Whatever the quantity shown, its colour follows the velocity's validity.
        row.valueInvalid = !(s.flags & CVelocityProfileItem::kVelocityValid);
        rows.push_back(std::move(row));
    }
    return rows;
}

void CSvpPagePresenter::Statistics(std::string& minimum, std::string& maximum, std::string& mean) const
{
    minimum.clear();
    maximum.clear();
    mean.clear();
    const CVelocityProfile* p = Selected();
    if (!p)
        return;
    const auto text = [&](int kind) {
        const double v = p->GetColumnStatistic(Quantity(), kind);
        // The test is on the number, not its text: 0.001 at two decimals still shows as "0.00".
        return v == 0 ? std::string() : Number(v);
    };
    minimum = text(kStatisticMinimum);
    maximum = text(kStatisticMaximum);
    mean = text(kStatisticMean);
}

bool CSvpPagePresenter::ApplyDataEdits(int editedRow, const std::vector<std::pair<std::string, std::string>>& rows)
{
    CVelocityProfile* p = Selected();
    if (!p || editedRow < 1)
        return false;
    bool appended = false;
    // Grid rows count from 1 below the heading, so with three samples row 4 is the empty last row
    // and appends the fourth. Rows further down append nothing.
    if (size_t(editedRow) == p->samples.size() + 1)
    {
        p->samples.emplace_back();
        appended = true;
    }
    const PlausibleRanges ranges(m_toMetres);
    const int q = Quantity();
    // rows[0] belongs to samples[0], with no entry for the heading. Every sample covered by the
    // list is rewritten, not just the edited one, so the caller must pass the texts of the whole
    // table.
    for (size_t k = 0; k < p->samples.size() && k < rows.size(); ++k)
    {
        CVelocityProfileItem& s = p->samples[k];
        s.depth = TextToDouble(rows[k].first);
        s.flags = ranges.DepthInRange(s.depth) ? (s.flags | CVelocityProfileItem::kDepthValid)
                                               : (s.flags & ~CVelocityProfileItem::kDepthValid);
        s.SetColumn(q, TextToDouble(rows[k].second));
        // The velocity flag is judged only while velocity is the column being edited, and after
        // SetColumn so that the new value is tested. Editing another quantity leaves the flag as
        // it was.
        if (q == kColumnVelocity)
            s.flags = ranges.VelocityInRange(s.velocity) ? (s.flags | CVelocityProfileItem::kVelocityValid)
                                                         : (s.flags & ~CVelocityProfileItem::kVelocityValid);
    }
    Changed();
    // False covers both a refused call and an ordinary edit of an existing row.
    return appended;
}

void CSvpPagePresenter::DeleteRows(const std::set<int>& gridRows)
{
    CVelocityProfile* p = Selected();
    if (!p)
        return;
    // Going from the last row up keeps the remaining row numbers true: for rows 2 and 3, index 2
    // goes first, then index 1. The bounds skip the heading and the empty last row.
    for (auto it = gridRows.rbegin(); it != gridRows.rend(); ++it)
        if (*it >= 1 && size_t(*it) <= p->samples.size())
            p->samples.erase(p->samples.begin() + (*it - 1));
    Changed();
}

// Puts a default sample before each given row, in ascending order and against the list as already
// grown. With samples A, B, C and rows 2 and 3, the first step gives A, blank, B, C and the second
// A, blank, blank, B, C.
void CSvpPagePresenter::InsertRows(const std::set<int>& gridRows)
{
    CVelocityProfile* p = Selected();
    if (!p)
        return;
    // Each insertion shifts the samples that the later rows count.
    for (int row : gridRows)
        if (row >= 1 && size_t(row) <= p->samples.size())
            p->samples.insert(p->samples.begin() + (row - 1), CVelocityProfileItem());
    Changed();
}

int CSvpPagePresenter::NearestSample(double d) const
{
    const CVelocityProfile* p = Selected();
    if (!p || p->samples.empty())
        return -1;
    const auto& s = p->samples;
    // Only pairs with growing depth can match, and the first match wins, so a cast that goes down
    // and comes back is answered from its way down. Between depths 10 and 20, 16 picks the deeper
    // sample, while the tie at 15 goes to the shallower.
    for (size_t i = 0; i + 1 < s.size(); ++i)
        if (s[i].depth < d && d <= s[i + 1].depth)
            return (s[i + 1].depth - d) < (d - s[i].depth) ? int(i + 1) : int(i);
    // With no pair around d, a depth at or above the first sample gives the first, anything else
    // the last.
    return d <= s[0].depth ? 0 : int(s.size() - 1);
}

std::string CSvpPagePresenter::TipText(int sample) const
{
    const CVelocityProfile* p = Selected();
    // The -1 that NearestSample returns for an empty profile ends here as an empty text.
    if (!p || sample < 0 || size_t(sample) >= p->samples.size())
        return std::string();
    const CVelocityProfileItem& s = p->samples[size_t(sample)];
    const int q = Quantity();
    const std::string unit = q == kColumnVelocity ? m_unitAbbreviation + "/s" : std::string(UnitOf(q));
    // With the default unit and decimals, a first sample at 12.5 with velocity 1500 reads " (1)
    // 12.50 [m]  1500.00 [m/s]".
    return " (" + std::to_string(sample + 1) + ") " + Number(s.depth) + " [" + m_unitAbbreviation + "]  " +
           Number(s.Column(q)) + " [" + unit + "]";
}
} // namespace Rux::Svp::ui
