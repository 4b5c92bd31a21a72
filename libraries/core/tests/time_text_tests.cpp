// Text forms of times, durations and angles, and the parsers of typed and read texts.
#include <gtest/gtest.h>
#include "platform/win32/tests/scoped_zone.h"

#include <cstdlib>
#include <optional>
#include <string>

#include "libraries/core/TimeConversion.h"
#include "libraries/core/TimeText.h"
#include "platform/win32/LocaleService.h"

namespace
{
using RuxTest::ScopedZone;

// With std::string on one side, EXPECT_EQ compares characters instead of pointers and prints
// readable text when it fails.
std::string S(const CString& text)
{
    return text.str();
}
} // namespace

TEST(TimeText, TimeOfDayDecimalsAndSeparators)
{
    const CRUXTime t(2020, 1, 1, 12, 34, 56.789);
    // Surplus digits are cut: 56.789 gives 56.78 with two decimals, not 56.79. A negative count
    // works like 0 and one above 6 like 6. A zero character as separator joins the fields without
    // a gap.
    struct
    {
        int decimals;
        char separator;
        const char* expected;
    } cases[] = {
        {3, ':', "12:34:56.789"}, {2, ':', "12:34:56.78"},   {1, ':', "12:34:56.7"},      {0, ':', "12:34:56"},
        {-1, ':', "12:34:56"},    {4, ':', "12:34:56.7890"}, {6, ':', "12:34:56.789000"}, {9, ':', "12:34:56.789000"},
        {3, '\0', "123456.789"},  {3, '-', "12-34-56.789"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(S(FormatTimeOfDay(t, c.decimals, c.separator)), c.expected) << c.decimals << c.separator;
        EXPECT_EQ(t.TimeOfDayToString(c.decimals, c.separator), c.expected);
    }
    EXPECT_EQ(S(FormatTimeOfDay(CRUXTime(), 3)), "Invalid");
    // A bare time of day on day 0 is valid and is formatted. It is the second of -1, not the
    // missing date, that gives the text Invalid above.
    EXPECT_EQ(S(FormatTimeOfDay(CRUXTime(1, 2, 3.0), 0)), "01:02:03");
}

TEST(TimeText, RoundingUpToMidnightShowsTheNextDay)
{
    CRUXTime t(2020, 1, 1, 23, 59, 59.9996);
    EXPECT_EQ(S(FormatTimeOfDay(t, 3)), "00:00:00.000");
    // Date and clock must come from the same rounded value. Taking the date from the unrounded
    // time would show 2020-01-01 00:00:00.000, almost a day too early. With four decimals the
    // value fits and nothing carries.
    EXPECT_EQ(S(FormatDateTimeText(t, 3)), "2020-01-02 00:00:00.000");
    EXPECT_EQ(S(FormatDateTimeText(t, 4)), "2020-01-01 23:59:59.9996");
    EXPECT_EQ(S(FormatDateTimeText(CRUXTime(), 3)), "Invalid");
}

TEST(TimeText, SystemTimeForms)
{
    SYSTEMTIME st{};
    EXPECT_EQ(S(FormatSystemTimeOfDay(st, 3)), "Invalid");
    EXPECT_EQ(S(FormatSystemTimeMjd(st, 3)), "Invalid");
    st.wYear = 2000;
    st.wMonth = 1;
    st.wDay = 1;
    st.wHour = 12;
    st.wMinute = 5;
    st.wSecond = 7;
    st.wMilliseconds = 250;
    EXPECT_EQ(S(FormatSystemTimeOfDay(st, 3)), "12:05:07.250");
    EXPECT_EQ(S(FormatSystemTimeOfDay(st, 6, '\0')), "120507.250000");
    // 12:05:07.25 is 43200 + 300 + 7.25 = 43507.25 seconds of the day.
    EXPECT_EQ(S(FormatSystemTimeMjd(st, 2)), "51544 43507.25");
    // 7.250 is cut to 7.2 here, as in the forms that take a CRUXTime.
    EXPECT_EQ(S(FormatSystemDateTimeText(st, 1)), "2000-01-01 12:05:07.2");
}

TEST(TimeText, MjdAndCompactForms)
{
    CRUXTime t;
    t.m_day = 51544;
    t.m_seconds = 43200.0;
    EXPECT_EQ(S(FormatMjd(t, 3)), "51544 43200.000");
    EXPECT_EQ(S(FormatMjd(t, 0)), "51544 43200");
    t.m_day = 5;
    t.m_seconds = 1.5;
    // Both numbers are filled with zeros to five characters, and for the seconds the point and the
    // decimals count too: 1.5 becomes 001.5.
    EXPECT_EQ(t.ToMjdString(1), "00005 001.5");
    EXPECT_EQ(S(FormatMjd(CRUXTime(), 3)), "Invalid");

    const CRUXTime when(2021, 6, 15, 12, 30, 45.9996);
    // 45.9996 shows as 46 although the form has no decimals, so the time is rounded before its
    // fraction is dropped. With neither part asked for, the result is Invalid and not empty text.
    EXPECT_EQ(S(FormatCompact(when, true, true)), "20210615123046");
    EXPECT_EQ(S(FormatCompact(when, true, false)), "20210615");
    EXPECT_EQ(S(FormatCompact(when, false, true)), "123046");
    EXPECT_EQ(S(FormatCompact(when, false, false)), "Invalid");
    EXPECT_EQ(S(FormatCompact(CRUXTime(), true, true)), "Invalid");
}

TEST(TimeText, FormatTimeUsesTheCivilFields)
{
    // Exactly the epoch is refused and one second later is accepted, the same strict limit that
    // IsValidAfterUnixEpoch has.
    EXPECT_EQ(S(FormatTime(CRUXTime(0.0), "%Y")), "Invalid");
    EXPECT_EQ(S(FormatTime(CRUXTime(1.0), "%Y-%m-%d %H:%M:%S")), "1970-01-01 00:00:01");
    EXPECT_EQ(S(FormatTime(CRUXTime(), "%Y")), "Invalid");
    EXPECT_EQ(S(FormatTime(CRUXTime(2021, 6, 15, 1, 2, 3.0), "%j %a %A %d/%m/%y")), "166 Tue Tuesday 15/06/21");
    // A result too long for the formatter comes back as empty text, not as a cut one.
    EXPECT_EQ(S(FormatTime(CRUXTime(2021, 6, 15, 1, 2, 3.0), std::string(200, 'x').c_str())), "");

    // An hour skipped by daylight saving is shown as it stands, not moved.
    ScopedZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
    // Clocks jump from 02:00 to 03:00 that night, so 02:30 does not exist in this zone. A pass
    // through mktime could shift it by an hour.
    EXPECT_EQ(S(FormatTime(CRUXTime(2021, 3, 28, 2, 30, 0.0), "%Y-%m-%d %H:%M")), "2021-03-28 02:30");
    EXPECT_EQ(S(FormatTime(CRUXTime(2021, 7, 1, 12, 0, 0.0), "%H %Z")), "12 CEST");
}

TEST(TimeText, Durations)
{
    // The whole form rounds to full seconds before it splits the value, so 59.5 carries into the
    // minute. The day part appears from one day on: 90061.5 is 86400 + 3661.5.
    struct
    {
        double seconds;
        bool whole;
        const char* expected;
    } cases[] = {
        {90061.5, false, "1 d 01:01:01.5"}, {90061.5, true, "1 d 01:01:02"}, {-59.96, false, "-00:00:60.0"},
        {-59.96, true, "-00:01:00"},        {0.0, false, "00:00:00.0"},      {3600.0, true, "01:00:00"},
        {59.5, true, "00:01:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(S(FormatDuration(c.seconds, c.whole)), c.expected) << c.seconds << c.whole;
}

TEST(TimeText, LocaleForms)
{
    Rux::LocaleData data;
    data.shortDate = "dd.MM.yyyy";
    data.timeFormat = "HH:mm:ss";
    data.timeSeparator = ":";
    // The locale service is shared by the whole process, so the old one is kept and put back at
    // the end. Use EXPECT in between: a failing ASSERT would leave the test before the last line
    // restores it.
    auto previous = Rux::GetLocaleService();
    Rux::SetLocaleService(std::make_shared<Rux::LocaleService>(data));

    const CRUXTime t(2021, 6, 15, 8, 5, 9.0);
    EXPECT_EQ(S(GetLocaleShortDateFormat()), "dd.MM.yyyy");
    EXPECT_EQ(S(GetLocaleTimeFormat(false)), "HH:mm:ss");
    EXPECT_EQ(S(GetLocaleTimeFormat(true)), "HH:mm");
    EXPECT_EQ(S(FormatLocaleDate(t, DATE_SHORTDATE)), "15.06.2021");
    // The quoted h is copied as it stands, while HH and mm are replaced.
    EXPECT_EQ(S(FormatLocaleTimePicture(t, "HH'h'mm")), "08h05");
    EXPECT_EQ(S(FormatLocaleDatePicture(t, "yyyy/MM/dd")), "2021/06/15");
    EXPECT_EQ(S(FormatLocaleDateTime(t, DATE_SHORTDATE, 0)), "15.06.2021 08:05:09");
    EXPECT_EQ(S(FormatLocaleDateTime(CRUXTime(), 0, 0)), "Invalid");

    data.timeFormat = "h.mm tt";
    data.timeSeparator = ".";
    Rux::SetLocaleService(std::make_shared<Rux::LocaleService>(data));
    // The short form is made by taking the seconds off the pattern. A pattern without seconds
    // gives empty text, so the caller must be ready for that.
    EXPECT_EQ(S(GetLocaleTimeFormat(true)), "");
    data.timeFormat = "H:m:s";
    data.timeSeparator = ":";
    Rux::SetLocaleService(std::make_shared<Rux::LocaleService>(data));
    EXPECT_EQ(S(GetLocaleTimeFormat(true)), "H:m");
    Rux::SetLocaleService(previous);
}

TEST(TimeText, ParseDate)
{
    // Day comes first unless the text starts with a four-digit year. A year below 100 counts from
    // 2000, so 5/3/7 is 5 March 2007. In 0.0.0, month 0 of 2000 is December 1999 and its day 0 is
    // 30 November.
    struct
    {
        const char* text;
        int year, month, day;
    } cases[] = {
        {"311299", 2099, 12, 31},     {"31121999", 1999, 12, 31}, {"31.12.1999", 1999, 12, 31},
        {"1999-12-31", 1999, 12, 31}, {"5/3/7", 2007, 3, 5},      {"date: 1/2/2003", 2003, 2, 1},
        {"1234567", 1999, 11, 30}, // seven digits: no fields, so day 0 of month 0 of 2000
        {"0.0.0", 1999, 11, 30},
    };
    for (const auto& c : cases)
    {
        const CRUXTime t = ParseDate(c.text);
        int y, m, d;
        t.GetDate(y, m, d);
        EXPECT_EQ(y * 10000 + m * 100 + d, c.year * 10000 + c.month * 100 + c.day) << c.text;
        EXPECT_EQ(t.m_seconds, 0.0);
    }
    EXPECT_FALSE(ParseDate("").IsValid());
    EXPECT_FALSE(ParseDate("no digits").IsValid());
    // Numbers far out of range must not overflow the calendar arithmetic.
    EXPECT_TRUE(ParseDate("99999999999999.99999999999.999999999999").IsValid());
}

TEST(TimeText, ParseTimeOfDay)
{
    // Digits without separators are split from the right, so an odd count means a one-digit hour:
    // 930 is 9:30 and 93015 is 9:30:15. Words around the numbers are skipped.
    struct
    {
        const char* text;
        double seconds;
    } cases[] = {
        {"1230", 45000.0},        {"12:30:15.5", 45015.5}, {"930", 34200.0},
        {"93015", 34215.0},       {"123015", 45015.0},     {"123456.78", 45296.78},
        {"at 7h 5m 3s", 25503.0}, {"12:30", 45000.0},      {"12:30:00", 45000.0},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(ParseTimeOfDaySeconds(c.text), c.seconds, 1e-9) << c.text;
    EXPECT_EQ(ParseTimeOfDaySeconds(""), -1.0);
    EXPECT_FALSE(ParseTimeOfDay("").IsValid());
    EXPECT_FALSE(ParseTimeOfDay("none").IsValid());
    EXPECT_NEAR(ParseTimeOfDay("1:2:3").m_seconds, 3723.0, 1e-9);
    // A parsed time of day sits on the day CivilToMjd gives for 0-0-0, which is -678972, and not
    // on day 0 as CRUXTime(1, 2, 3.0) does. The two are therefore not equal.
    EXPECT_EQ(ParseTimeOfDay("1:2:3").m_day, CivilToMjd(0, 0, 0).day);
}

TEST(TimeText, Angles)
{
    // The sign moves into the letter, and degrees are padded with a blank. Rounding carries
    // through every part: 52.9999999 is 0.00036 seconds of arc short of 53 and must not print 60
    // seconds.
    struct
    {
        double angle;
        int decimals;
        bool latitude;
        const char* expected;
    } cases[] = {
        {52.0843, 1, true, "52;05;03.5N"}, {52.9999999, 2, true, "53;00;00.00N"}, {-4.5, 0, false, " 4;30;00W"},
        {4.5, 3, false, " 4;30;00.000E"},  {-52.0843, 3, true, "52;05;03.480S"},  {0.0, 1, true, " 0;00;00.0N"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatAngleDms(c.angle, c.decimals, c.latitude), c.expected) << c.angle;

    EXPECT_NEAR(ParseAngleDms("52 05 03.5 S"), -(52 + 5 / 60.0 + 3.5 / 3600.0), 1e-12);
    EXPECT_NEAR(ParseAngleDms("4 30 0 E"), 4.5, 1e-12);
    // The sign covers the minutes too: -12;30 is -12.5, not -11.5. Missing parts count as 0, and
    // the letter may come first and in lower case.
    EXPECT_NEAR(ParseAngleDms("-12;30"), -12.5, 1e-12);
    EXPECT_NEAR(ParseAngleDms("w 1"), -1.0, 1e-12);
    EXPECT_EQ(ParseAngleDms(""), 0.0);
}
