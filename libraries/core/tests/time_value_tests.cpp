// The time value against reference values computed with Python's datetime
// (testdata/time/generate_conversions.py) and its documented edge cases.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "libraries/core/RUXTime.h"
#include "libraries/core/TimeText.h"

namespace
{
// One row of the reference table. The 18 members stand in column order and LoadReferences fills
// them by position, so a new column has to be added in the generator, here and in the loader
// together.
struct TimeReference
{
    int year, month, day, hour, minute;
    double second;
    int32_t mjd;
    double sod, unix;
    int32_t gpsWeek;
    double gpsSow;
    int doy, diy, dim, weekday;
    double decimalYear;
    std::string iso, isoExt;
};

// A file that cannot be opened gives an empty list, not an error. The caller has to check the
// number of rows.
std::vector<TimeReference> LoadReferences()
{
    std::ifstream file(std::string(RUX_TESTDATA_DIR) + "/time/conversions.csv");
    std::vector<TimeReference> rows;
    std::string line;
    std::getline(file, line); // header
    while (std::getline(file, line))
    {
        std::vector<std::string> f;
        std::stringstream ss(line);
        std::string cell;
        while (std::getline(ss, cell, ','))
            f.push_back(cell);
        // Must come before the cells are read by index. A row whose last cell is empty is skipped
        // as well, since getline yields no cell after the final comma.
        if (f.size() != 18)
            continue;
        TimeReference r;
        // A cell that is no number makes stoi or stod throw, which fails the test rather than
        // leaving a wrong reference value.
        r.year = std::stoi(f[0]);
        r.month = std::stoi(f[1]);
        r.day = std::stoi(f[2]);
        r.hour = std::stoi(f[3]);
        r.minute = std::stoi(f[4]);
        r.second = std::stod(f[5]);
        r.mjd = std::stoi(f[6]);
        r.sod = std::stod(f[7]);
        r.unix = std::stod(f[8]);
        r.gpsWeek = std::stoi(f[9]);
        r.gpsSow = std::stod(f[10]);
        r.doy = std::stoi(f[11]);
        r.diy = std::stoi(f[12]);
        r.dim = std::stoi(f[13]);
        r.weekday = std::stoi(f[14]);
        r.decimalYear = std::stod(f[15]);
        r.iso = f[16];
        r.isoExt = f[17];
        rows.push_back(r);
    }
    return rows;
}

std::string Describe(const TimeReference& r)
{
    return r.isoExt;
}
} // namespace

TEST(TimeValue, ConversionTableAgainstReference)
{
    const auto rows = LoadReferences();
    // Without this, a missing or mostly skipped table would let the loop below pass having checked
    // little or nothing.
    ASSERT_GT(rows.size(), 100u);
    for (const TimeReference& r : rows)
    {
        SCOPED_TRACE(Describe(r));
        CRUXTime t(r.year, r.month, r.day, r.hour, r.minute, r.second);
        EXPECT_EQ(t.m_day, r.mjd);
        EXPECT_NEAR(t.m_seconds, r.sod, 1e-9);

        int y, m, d, wd, h, mi;
        double s;
        t.GetDateTime(y, m, d, wd, h, mi, s);
        EXPECT_EQ(y, r.year);
        EXPECT_EQ(m, r.month);
        EXPECT_EQ(d, r.day);
        EXPECT_EQ(wd, r.weekday);
        EXPECT_EQ(h, r.hour);
        EXPECT_EQ(mi, r.minute);
        EXPECT_NEAR(s, r.second, 1e-9);

        EXPECT_EQ(t.GetDayOfYear(), r.doy);
        EXPECT_EQ(t.GetDaysInYear(), r.diy);
        EXPECT_EQ(t.GetDaysInMonth(), r.dim);
        EXPECT_NEAR(t.GetDecimalYear(), r.decimalYear, 1e-9);
        EXPECT_NEAR(t.GetModifiedJulianDate(), r.mjd + r.sod / 86400.0, 1e-9);

        CRUXTime fromDoy;
        EXPECT_EQ(fromDoy.SetDayOfYear(r.year, r.doy, r.hour, r.minute, r.second), r.mjd);

        CRUXTime fromDecimal;
        fromDecimal.SetDecimalYear(r.decimalYear);
        // Near 2000 a double resolves a decimal year to about 2.3e-13, some 7 microseconds, so the
        // tolerance has to be far wider than the 1e-9 used for the fields.
        EXPECT_NEAR(fromDecimal - t, 0.0, 1e-3);

        CRUXTime fromUnix(r.unix);
        EXPECT_EQ(fromUnix.m_day, r.mjd);
        // Unix seconds of recent dates are above 1e9, where neighbouring doubles lie more than
        // 1e-7 s apart. The second of day cannot come back to 1e-9.
        EXPECT_NEAR(fromUnix.m_seconds, r.sod, 1e-6);

        const sGpsTime gps = t.GetGpsTime();
        EXPECT_EQ(gps.week, r.gpsWeek);
        EXPECT_NEAR(gps.seconds, r.gpsSow, 1e-9);
        // The way back is tested from the GPS epoch day on; the forward conversion above covers
        // earlier rows too.
        if (r.mjd >= kGpsEpochMjd)
        {
            CRUXTime fromGps(gps);
            EXPECT_EQ(fromGps.m_day, r.mjd);
            EXPECT_NEAR(fromGps.m_seconds, r.sod, 1e-9);
        }

        EXPECT_EQ(t.ToIsoString(), r.iso);
        EXPECT_EQ(t.ToIsoExtendedString(), r.isoExt);
        CRUXTime parsedExt(r.isoExt);
        EXPECT_EQ(parsedExt.m_day, r.mjd);
        EXPECT_NEAR(parsedExt.m_seconds, r.sod, 1e-6);
        // A basic text with date, T and full clock time has at least 15 characters, as in
        // 14000101T000000.
        if (r.iso.size() > 14)
        {
            CRUXTime parsedBasic(r.iso);
            EXPECT_EQ(parsedBasic.m_day, r.mjd);
            EXPECT_NEAR(parsedBasic.m_seconds, r.sod, 1e-6);
        }
        std::string blank = r.isoExt;
        // Index 10 follows the ten characters of the date and holds the T. The parser has to take
        // a blank there as well.
        blank[10] = ' ';
        CRUXTime parsedBlank(blank);
        EXPECT_EQ(parsedBlank.m_day, r.mjd);
        EXPECT_NEAR(parsedBlank.m_seconds, r.sod, 1e-6);

        int cy, cm, cd;
        MjdToCivil(r.mjd, cy, cm, cd);
        EXPECT_EQ(cy * 10000 + cm * 100 + cd, r.year * 10000 + r.month * 100 + r.day);
        EXPECT_EQ(CivilToMjd(r.year, r.month, r.day).day, r.mjd);
        EXPECT_EQ(IsLeapYear(r.year), r.diy == 366);
    }
}

// Any int date gives a defined day: the formula's exact value (reference: the same
// formula in unbounded integers with C's truncating division), held at the ends of
// the 32-bit day count.
TEST(TimeValue, CivilToMjdFarDates)
{
    // 100 million months are about 3.04e9 days, more than 32 bits hold, so the result stops at
    // INT32_MAX. Five million years still fit and must be exact.
    struct
    {
        int year, month, day;
        int32_t mjd;
    } const cases[] = {
        {5000000, 6, 15, 1825533725}, {-5000000, 2, 29, -1826891381}, {2021, 100000000, 1, INT32_MAX},
        {INT32_MAX, 1, 1, INT32_MAX}, {INT32_MIN, 12, 31, INT32_MIN}, {0, 0, 0, -678972},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CivilToMjd(c.year, c.month, c.day).day, c.mjd) << c.year << "-" << c.month << "-" << c.day;
}

TEST(TimeValue, TextConstructorDateOnlyAndErrors)
{
    CRUXTime date(std::string("2002-01-31"));
    EXPECT_EQ(date.m_day, CivilToMjd(2002, 1, 31).day);
    EXPECT_EQ(date.m_seconds, 0.0);
    CRUXTime precise(std::string("2002-01-31 10:00:01.123"));
    EXPECT_NEAR(precise.m_seconds, 36001.123, 1e-9);
    EXPECT_ANY_THROW(CRUXTime(std::string("not a time")));
    // The shape is right but month and day do not exist, so a check of the shape alone would not
    // stop it.
    EXPECT_ANY_THROW(CRUXTime(std::string("2002-13-45")));
}

TEST(TimeValue, InvalidTimeAndNeutralGetters)
{
    CRUXTime t;
    EXPECT_FALSE(t.IsValid());
    EXPECT_EQ(t.m_day, 0);
    EXPECT_EQ(t.m_seconds, -1.0);

    // The day stays 0 in these cases, so validity rests on the seconds alone. -1 is already
    // invalid but -0.5 is not, so a slightly negative second does not turn a time invalid.
    struct
    {
        double seconds;
        bool valid;
    } cases[] = {{-1.0, false}, {-5.0, false}, {-0.5, true}, {0.0, true}};
    for (const auto& c : cases)
    {
        CRUXTime v;
        v.m_seconds = c.seconds;
        EXPECT_EQ(v.IsValid(), c.valid) << c.seconds;
    }

    // The getters answer an invalid time with zeros, not with its second of -1. The result looks
    // like midnight of day 0, so call IsValid first where the difference matters.
    const sMjdTime mjd = t.GetMjdTime();
    EXPECT_EQ(mjd.day, 0);
    EXPECT_EQ(mjd.seconds, 0.0);
    const sGpsTime gps = t.GetGpsTime();
    EXPECT_EQ(gps.week, 0);
    EXPECT_EQ(gps.seconds, 0.0);
    EXPECT_EQ(t.GetModifiedJulianDate(), 0.0);
    EXPECT_EQ(t.GetTotalSeconds(), 0.0);
    EXPECT_EQ(t.GetDayOfYear(), 0);
    EXPECT_EQ(t.GetDaysInMonth(), 0);
    EXPECT_EQ(t.GetDecimalYear(), 0.0);
    // The start value of 9 shows that GetDate really writes its outputs for an invalid time.
    int y = 9, m = 9, d = 9;
    t.GetDate(y, m, d);
    EXPECT_EQ(y + m + d, 0);
    EXPECT_EQ(t.ToSimpleString(), "1970-Jan-01 00:00:00");
}

TEST(TimeValue, UnixAndCalendarEdges)
{
    CRUXTime t(0.0);
    EXPECT_EQ(t.m_day, 40587);
    EXPECT_EQ(t.m_seconds, 0.0);
    // The day has to be rounded down, not towards zero: -1 s is the last second of the day before
    // the epoch, not second -1 of day 40587.
    t.SetUnixTime(-1);
    EXPECT_EQ(t.m_day, 40586);
    EXPECT_EQ(t.m_seconds, 86399.0);

    EXPECT_EQ(t.SetDate(2000, 1, 1, 0), 51544);
    int y, m, d, wd, h, mi;
    double s;
    t.GetDateTime(y, m, d, wd, h, mi, s);
    // Weekdays count from Sunday as 0, so Saturday 1 January 2000 is 6.
    EXPECT_EQ(wd, 6);
    // Month 0 and day 0 are not rejected: the formula runs.
    EXPECT_EQ(CivilToMjd(0, 0, 0).day, -678972);

    t.SetTotalSeconds(86400.0 * 2 + 5.0);
    EXPECT_EQ(t.m_day, 2);
    EXPECT_EQ(t.m_seconds, 5.0);
}

TEST(TimeValue, GpsNoTimePair)
{
    // Week 0, second 0 is a real time for this constructor, 1980-01-06. The pair of constants set
    // next is what makes a time invalid.
    CRUXTime t(sGpsTime{0, 0.0});
    EXPECT_EQ(t.m_day, 44244);
    t.SetGpsTime(kNoTimeGpsWeek, kNoTimeGpsSeconds);
    EXPECT_FALSE(t.IsValid());
    EXPECT_EQ(t.m_day, 0);
    // The formula applied to the invalid time gives exactly the no-time pair.
    CRUXTime invalid;
    const int32_t days = invalid.m_day - kGpsEpochMjd;
    // Day 0 less 44244 is -44244. Division towards zero gives week -6320 and remainder -4, so the
    // seconds are -4 * 86400 - 1 = -345601. A change of the epoch constant or of the invalid state
    // must change this pair too.
    EXPECT_EQ(days / 7, kNoTimeGpsWeek);
    EXPECT_EQ((days % 7) * 86400.0 + invalid.m_seconds, kNoTimeGpsSeconds);
}

TEST(TimeValue, ArithmeticAndComparison)
{
    CRUXTime end;
    end.m_day = 51544;
    end.m_seconds = 86400.0;
    CRUXTime next = end + 0.0;
    EXPECT_EQ(next.m_day, 51545);
    EXPECT_EQ(next.m_seconds, 0.0);
    EXPECT_EQ(end.m_day, 51544); // the operand is left unchanged
    // Equality compares the stored fields, while the order operators go by the instant. Day 51544
    // with 86400 s and day 51545 with 0 s are the same moment, so both <= and >= hold although ==
    // does not. Adding 0.0 brings a value into normal form.
    EXPECT_FALSE(end == next);
    EXPECT_TRUE(end <= next);
    EXPECT_TRUE(end >= next);
    EXPECT_FALSE(end < next);

    CRUXTime invalid;
    // The plus operator does not look at validity: -1 + 10 = 9 turns an invalid time into a valid
    // one on day 0. AddHours further down leaves an invalid time as it is.
    CRUXTime shifted = invalid + 10.0;
    EXPECT_EQ(shifted.m_day, 0);
    EXPECT_EQ(shifted.m_seconds, 9.0);
    EXPECT_TRUE(shifted.IsValid());

    CRUXTime a(2020, 1, 1, 0, 0, 10.0);
    CRUXTime b(2019, 12, 31, 23, 59, 50.0);
    EXPECT_DOUBLE_EQ(a - b, 20.0);
    EXPECT_DOUBLE_EQ(AbsDifference(b, a), 20.0);
    // With an invalid operand the answer is 0, the same as for two equal times.
    EXPECT_EQ(AbsDifference(a, invalid), 0.0);
    CRUXTime mid = MidTime(a, b);
    EXPECT_EQ(mid.m_day, CivilToMjd(2020, 1, 1).day);
    EXPECT_NEAR(mid.m_seconds, 0.0, 1e-6);
    EXPECT_FALSE(MidTime(a, invalid).IsValid());

    CRUXTime c(a);
    CRUXTime returned = (c -= 20.0);
    EXPECT_EQ(returned, b);
    EXPECT_EQ(c, b);
    c.AddHours(-24);
    EXPECT_EQ(c.m_day, b.m_day - 1);
    CRUXTime stillInvalid;
    stillInvalid.AddHours(5);
    EXPECT_FALSE(stillInvalid.IsValid());

    // A tiny negative value must not normalise to 86400 seconds.
    CRUXTime tiny(2020, 1, 1, 0, 0, 0.0);
    // Doubles near 86400 lie about 1.5e-11 apart, so 86400 - 1e-13 rounds back to 86400.0.
    // Borrowing a day is therefore not enough to keep the second below the end of the day.
    tiny -= 1e-13;
    EXPECT_LT(tiny.m_seconds, 86400.0);
    EXPECT_GE(tiny.m_seconds, 0.0);

    // Two invalid times are not reported as equal but get -999, so a caller testing for a result
    // below 0 would take the first as earlier.
    EXPECT_EQ(invalid.Compare(CRUXTime()), -999);
    EXPECT_EQ(a.Compare(invalid), 1);
    EXPECT_EQ(a.Compare(b), 1);
    EXPECT_EQ(b.Compare(a), -1);
    EXPECT_EQ(a.Compare(a), 0);
}

TEST(TimeValue, RoundingToMillisecondsAndMicroseconds)
{
    CRUXTime t;
    t.m_day = 51544;
    t.m_seconds = 86399.9996;
    int y, m, d, wd, h, mi, s, ms;
    t.GetDateTimeMs(y, m, d, wd, h, mi, s, ms);
    EXPECT_EQ(y, 2000);
    EXPECT_EQ(m, 1);
    EXPECT_EQ(d, 2);
    // The weekday must follow the carried date: 2 January 2000 is a Sunday.
    EXPECT_EQ(wd, 0);
    EXPECT_EQ(h + mi + s + ms, 0);

    t.m_seconds = 12 * 3600 + 34 * 60 + 56.789;
    t.GetDateTimeMs(y, m, d, wd, h, mi, s, ms);
    EXPECT_EQ(h, 12);
    EXPECT_EQ(mi, 34);
    EXPECT_EQ(s, 56);
    // 56.789 has no exact binary form. Rounding gives 789 even if the stored value lies slightly
    // below, where cutting could give 788.
    EXPECT_EQ(ms, 789);

    CRUXTime us(0, 0, 59.9999999);
    int hh, mm, ss, micro;
    us.GetTimeOfDayUs(hh, mm, ss, micro);
    EXPECT_EQ(ss, 59);
    // The microsecond split cuts instead of rounding, so 59.9999999 stays in second 59 and nothing
    // carries into the minute.
    EXPECT_EQ(micro, 999999);
}

// "9E1E1E19" reads through strtod's exponent as 1e19 seconds; the time of day
// it gives must keep every clock field in range.
TEST(TimeValue, HostileTimeOfDayTextKeepsClockFieldsInRange)
{
    const std::string text = "\x39\x45\x31\x45\x31\x45\x31\x39";
    const CRUXTime t = ParseTimeOfDay(text);
    // Starting at -1 shows up a field that the call leaves unwritten.
    int hh = -1, mm = -1, ss = -1, micro = -1;
    t.GetTimeOfDayUs(hh, mm, ss, micro);
    EXPECT_EQ(hh, 9);
    EXPECT_EQ(mm, 1);
    // Hour and minute survive, while the seconds that fit no clock field come out as 0.
    EXPECT_EQ(ss, 0);
    EXPECT_EQ(micro, 0);

    // A time held far beyond a day (as a file may hold it) has no clock fields.
    CRUXTime far;
    far.m_day = 0;
    // Turning a double beyond the integer's range into an integer is undefined in C++, so the size
    // has to be checked before the cast.
    far.m_seconds = 1e19;
    far.GetTimeOfDayUs(hh, mm, ss, micro);
    EXPECT_EQ(hh + mm + ss + micro, 0);
}

// Text of the wrong shape never reaches the date library, whose own number
// conversion overflows on it.
TEST(TimeValue, TextConstructorRefusesMisshapenText)
{
    const char* const refused[] = {
        "\x32\x30\x30\x32\x2d\x30\x31\x2d\x33\x31\x20\x31\x30\x3a\x30\x30\x3a\x30\xff\x31",
        "\x32\x30\x30\x32\x2d\x30\x31\x2d\x33\x31\x20\x39\x39\x39\x39\x39\x39\x39\x39\x39\x39\x39\x3a\x30\x30",
        "\x32\x30\x30\x32\x2d\x30\x31\x2d\x33\x31\x20\x2d\x31\x3a\x30\x30",
        "\x80\x81\x82",
        "",
    };
    // The exact type is checked here, unlike in the test of nonsense text above, so callers can
    // rely on out_of_range for a text refused by its shape.
    for (const char* text : refused)
        EXPECT_THROW(CRUXTime(std::string(text)), std::out_of_range) << text;
    for (const char* text : {"2002-Jan-31", "2002/01/31", "20020131T100001.5", "2002-01-31T10:00:01"})
        EXPECT_EQ(CRUXTime(std::string(text)).m_day, CivilToMjd(2002, 1, 31).day) << text;
}

TEST(TimeValue, TimeOfDayAndTruncation)
{
    CRUXTime tod(1, 2, 3.5);
    EXPECT_EQ(tod.m_day, 0);
    EXPECT_DOUBLE_EQ(tod.m_seconds, 3723.5);
    EXPECT_TRUE(tod.IsValid());

    // A step of 0 must not reach a division and works like 1. With 60, 3723.5 holds 62 full
    // minutes, which gives 3720.
    struct
    {
        double seconds;
        int step;
        double expected;
    } cases[] = {{3723.5, 0, 3723.0}, {3723.5, 1, 3723.0}, {3723.5, 60, 3720.0}, {3723.5, 3600, 3600.0}};
    for (const auto& c : cases)
    {
        CRUXTime t(0, 0, c.seconds);
        t.TruncateSeconds(c.step);
        EXPECT_DOUBLE_EQ(t.m_seconds, c.expected) << c.step;
    }
}

TEST(TimeValue, SetNearestDay)
{
    CRUXTime reference;
    reference.m_day = 60000;
    reference.m_seconds = 85000.0;

    CRUXTime bare(1, 0, 0.0);
    // 01:00 on day 60000 is 81400 s before the reference, on day 60001 only 5000 s after it. The
    // return value is the number of days moved, here counted from day 0.
    EXPECT_EQ(bare.SetNearestDay(reference), 60001);
    EXPECT_EQ(bare.m_day, 60001);

    // A distance of exactly 43200 s is accepted on both sides. In the last row 128200 s on day
    // 60000 is 43200 s ahead of 85000, so it stays there and the seconds are not brought below a
    // day.
    struct
    {
        int32_t day;
        double seconds;
        int32_t expectedDay;
        int32_t moved;
    } cases[] = {
        {60000, 85000.0 - 43200.0, 60000, 0},               // exactly half a day before stays
        {60000, 85000.0 - 43200.5, 60001, 1},               // a little more moves forward
        {60003, 100.0, 60001, -2},                          // two days ahead comes back
        {59000, 85000.0, 60000, 1000},                      // far off, jumps
        {61000, 85000.0 - 43200.0 + 86400.0, 60000, -1000}, // lands exactly half a day ahead
    };
    for (const auto& c : cases)
    {
        CRUXTime t;
        t.m_day = c.day;
        t.m_seconds = c.seconds;
        EXPECT_EQ(t.SetNearestDay(reference), c.moved) << c.day << " " << c.seconds;
        EXPECT_EQ(t.m_day, c.expectedDay);
        EXPECT_LE(std::fabs(t - reference), 43200.0);
    }

    CRUXTime near;
    // The day moved is counted from the reference day here, not from the time's own former day:
    // 00:30 fits best on the day after 60000.
    EXPECT_EQ(near.SetTimeOfDayNear(reference, 0, 30, 0.0), 1);
    EXPECT_EQ(near.m_day, 60001);
    EXPECT_EQ(near.m_seconds, 1800.0);

    // A value that is not a number stays where it is instead of walking forever.
    CRUXTime huge;
    huge.m_day = 60000;
    // However many days are added, the distance stays infinite, so a loop that waits for half a
    // day would not end.
    huge.m_seconds = INFINITY;
    EXPECT_EQ(huge.SetNearestDay(reference), 0);
}

TEST(TimeValue, SetNearestGpsWeek)
{
    // The reference is the exact middle of the week, so a second of week from 0 to 604799 is
    // nearest in the reference week itself. The return value is the number of weeks moved.
    const sGpsTime reference{2000, 302400.0};
    struct
    {
        int32_t week;
        double seconds;
        int32_t expectedWeek;
        int32_t moved;
    } cases[] = {
        {2000, 100.0, 2000, 0},
        {2003, 100.0, 2000, -3},
        {1990, 500000.0, 2000, 10},
        {2000, 604799.0, 2000, 0},
    };
    for (const auto& c : cases)
    {
        CRUXTime t(sGpsTime{c.week, c.seconds});
        EXPECT_EQ(t.SetNearestGpsWeek(reference), c.moved);
        const sGpsTime after = t.GetGpsTime();
        EXPECT_EQ(after.week, c.expectedWeek);
        EXPECT_DOUBLE_EQ(after.seconds, c.seconds);
    }
    // A time known only by its second of week, near the end of the reference week.
    CRUXTime late(sGpsTime{0, 10.0});
    // Second 10 lies 604690 s before the reference in week 2000 but 110 s after it in week 2001.
    EXPECT_EQ(late.SetNearestGpsWeek(CRUXTime(sGpsTime{2000, 604700.0})), 2001);
    EXPECT_EQ(late.GetGpsTime().week, 2001);
    // An invalid time counts as week 0, second 0.
    CRUXTime invalid;
    EXPECT_EQ(invalid.SetNearestGpsWeek(sGpsTime{3, 0.0}), 3);
    EXPECT_EQ(invalid.m_day, kGpsEpochMjd + 21);
}

TEST(TimeValue, DecimalYearForms)
{
    CRUXTime t(2020, 0.5, false);
    // Half of 366 days: 183 days after 1 January, at 00:00.
    int y, m, d;
    t.GetDate(y, m, d);
    EXPECT_EQ(y * 10000 + m * 100 + d, 20200702);
    EXPECT_NEAR(t.m_seconds, 0.0, 1e-6);
    CRUXTime mean(2021, 0.5, true);
    // With the flag set, the fraction is scaled by a mean year of 365.2425 days: half of it is
    // 182.62125 days. Reading the fraction back needs the same flag, or it would come out as about
    // 0.5003.
    EXPECT_NEAR(mean.m_seconds, 0.62125 * 86400.0, 1e-3);
    int year;
    double fraction;
    mean.GetDecimalYear(year, fraction, true);
    EXPECT_EQ(year, 2021);
    EXPECT_NEAR(fraction, 0.5, 1e-9);
}

TEST(TimeValue, PartsRecords)
{
    CRUXTime t(2021, 6, 15, 12, 30, 45.5);
    const sDateTimeParts all = t.GetDateTimeParts();
    EXPECT_EQ(all.year, 2021);
    EXPECT_EQ(all.month, 6);
    EXPECT_EQ(all.day, 15);
    EXPECT_EQ(all.hour, 12);
    EXPECT_EQ(all.minute, 30);
    EXPECT_DOUBLE_EQ(all.seconds, 45.5);
    EXPECT_EQ(t.GetDateParts().month, 6);
    EXPECT_EQ(t.GetTimeParts().minute, 30);
    EXPECT_EQ(t.ToSimpleString(), "2021-Jun-15 12:30:45.500000");
    EXPECT_EQ(t.TimeOfDayToSimpleString(), "12:30:45.500000");
    EXPECT_EQ(t.FormatPosix("%Y/%m/%d %H"), "2021/06/15 12");

    std::tm tm{};
    // A tm counts years from 1900 and months from 0, so 121 and 5 mean June 2021. It has no
    // fraction of a second, which leaves the difference of 0.5.
    tm.tm_year = 121;
    tm.tm_mon = 5;
    tm.tm_mday = 15;
    tm.tm_hour = 12;
    tm.tm_min = 30;
    tm.tm_sec = 45;
    CRUXTime fromTm(tm);
    EXPECT_DOUBLE_EQ(t - fromTm, 0.5);
}

TEST(TimeValue, ValuesBeyondTheCalendarDoNotThrowOrOverflow)
{
    CRUXTime far(123456, 7, 1, 0, 0, 0.0);
    EXPECT_TRUE(far.IsValid());
    // The time value reaches further than the text forms. A year such as 123456 is valid for
    // arithmetic but has no text, so a caller must expect this marker. 1400 is the first year that
    // prints.
    EXPECT_EQ(far.ToSimpleString(), "not-a-date-time");
    EXPECT_EQ(far.ToIsoExtendedString(), "not-a-date-time");
    CRUXTime early(1399, 12, 31, 23, 59, 59.0);
    EXPECT_EQ(early.ToIsoString(), "not-a-date-time");
    CRUXTime first(1400, 1, 1, 0, 0, 0.0);
    EXPECT_EQ(first.ToIsoString(), "14000101T000000");

    CRUXTime huge(0, 0, 1e300);
    int h, m;
    double s;
    huge.GetTimeOfDay(h, m, s);
    // Too large to split, the value is handed back whole in the seconds, with hour and minute 0.
    EXPECT_EQ(h, 0);
    EXPECT_EQ(m, 0);
    EXPECT_EQ(s, 1e300);
    CRUXTime unixFar(1e300);
    // Where CivilToMjd stops at the end of the day range, a Unix time far beyond it gives an
    // invalid time.
    EXPECT_FALSE(unixFar.IsValid());
}
