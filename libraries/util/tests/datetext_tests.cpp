#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <string>

#include "libraries/util/DateTimeText.h"

namespace
{

SYSTEMTIME make(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0)
{
    SYSTEMTIME t;
    std::memset(&t, 0, sizeof t);
    t.wYear = static_cast<WORD>(y);
    t.wMonth = static_cast<WORD>(mo);
    t.wDay = static_cast<WORD>(d);
    t.wHour = static_cast<WORD>(h);
    t.wMinute = static_cast<WORD>(mi);
    t.wSecond = static_cast<WORD>(s);
    t.wMilliseconds = static_cast<WORD>(ms);
    return t;
}

// Time spans go through local time; pin the zone so that DST does not move them.
class UtcZone : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char* tz = getenv("TZ");
        saved = tz ? tz : "";
        hadTz = tz != nullptr;
        setenv("TZ", "UTC", 1);
        tzset();
    }
    void TearDown() override
    {
        if (hadTz)
            setenv("TZ", saved.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    std::string saved;
    bool hadTz = false;
};

} // namespace

TEST(DateTimeFormat, EmptyRecords)
{
    SYSTEMTIME zero = make(0, 0, 0);
    EXPECT_EQ(FormatDateTime(&zero, true), "00:00:00");
    EXPECT_EQ(FormatDateTime(nullptr, true), "00:00:00");
    SYSTEMTIME midnight = make(2020, 5, 17);
    EXPECT_EQ(FormatTimeDate(&midnight, true), "00:00:00");
    EXPECT_EQ(FormatTimeDateMs(&midnight, 3, true), "00:00:00");
    EXPECT_EQ(FormatDateTimeMs(nullptr, 2, true), "00:00:00");
}

TEST(DateTimeFormat, Precision)
{
    SYSTEMTIME t = make(2020, 5, 17, 10, 11, 12, 345);
    const std::string date = FormatShortDate(t);
    ASSERT_FALSE(date.empty());
    EXPECT_EQ(FormatDateTime(&t, false), date);
    EXPECT_EQ(FormatDateTime(&t, true), date + " 10:11:12");
    const char* times[] = {"10:11:12", "10:11:12.3", "10:11:12.34", "10:11:12.345", ""};
    for (int p = 0; p <= 4; ++p)
    {
        EXPECT_EQ(FormatDateTimeMs(&t, p, true), date + " " + times[p]) << p;
        EXPECT_EQ(FormatTimeDateMs(&t, p, false), times[p]) << p;
    }
    EXPECT_EQ(FormatTimeDate(&t, true), "10:11:12 " + date);
}

TEST(DateTimeFormat, CurrentTimeShape)
{
    EXPECT_EQ(FormatCurrentTime(true, 0).size(), 8u);
    EXPECT_EQ(FormatCurrentTime(true, 2).size(), 11u);
    EXPECT_EQ(FormatCurrentTime(false, 9).size(), 12u);
    EXPECT_FALSE(FormatCurrentDate(true).empty());
}

TEST_F(UtcZone, TimeSpanStyles)
{
    struct Case
    {
        SYSTEMTIME start, end;
        int style;
        const char* text;
    } cases[] = {
        {make(2020, 5, 17, 10), make(2020, 5, 17, 11, 1, 5), 1, "01h01'05\""},
        {make(2020, 5, 17, 10), make(2020, 5, 17, 11, 1, 5), 2, "1h 1' 5\""},
        {make(2020, 5, 17, 10), make(2020, 5, 17, 11, 1, 5), 3, "1h 1m 5s"},
        {make(2020, 5, 17, 10), make(2020, 5, 17, 11, 1, 5), 4, "1hr 1min 5sec"},
        {make(2020, 5, 17, 10), make(2020, 5, 17, 11, 1, 5), 0, "01:01:05"},
        {make(2020, 5, 17, 10, 1, 30), make(2020, 5, 17, 10), 0, "-00:01:30"},
        {make(2020, 5, 17, 10, 1, 30), make(2020, 5, 17, 10), 4, "-1min 30sec"},
        {make(2020, 5, 17, 10), make(2020, 5, 19, 10, 0, 5), 4, "2 day 0min 5sec"},
        {make(2020, 5, 17, 10), make(2020, 5, 19, 10, 0, 5), 9, "2 d 00:00:05"},
        {make(1850, 1, 1), make(1850, 1, 2), 3, "1d 0h 0m 0s"}, // any year
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatTimeSpan(c.start, c.end, c.style), c.text) << c.text;
}

TEST(Iso8601, Format)
{
    SYSTEMTIME t = make(2020, 5, 17, 8, 9, 10, 123);
    EXPECT_EQ(FormatIso8601(t, 0, 2), "2020-05-17T08:09:10.123+02:00");
    EXPECT_EQ(FormatIso8601(t, 1, 2), "2020-05-17");
    EXPECT_EQ(FormatIso8601(t, 2, -5), "08:09:10.123-05:00");
    EXPECT_EQ(FormatIso8601(make(800, 1, 2), 1, 0), "0800-01-02");
    EXPECT_EQ(FormatIso8601(make(12345, 1, 2), 1, 0), "12345-01-02");
}

TEST(Iso8601, Parse)
{
    SYSTEMTIME t = make(1999, 1, 1, 1, 1, 1, 1);
    double offset = 0;
    ASSERT_TRUE(ParseIso8601("2020-05-17T08:09:10.123+02:00", t, &offset));
    EXPECT_EQ(std::memcmp(&t, &(const SYSTEMTIME&)make(2020, 5, 17, 8, 9, 10, 123), sizeof t), 0);
    EXPECT_EQ(offset, 2.0);

    ASSERT_TRUE(ParseIso8601("2020-05-17T08:09:10.5-05:30", t, &offset));
    EXPECT_EQ(t.wMilliseconds, 500); // the fraction is of a second
    EXPECT_EQ(offset, -5.5);
    ASSERT_TRUE(ParseIso8601("2020-05-17T08:09:10.1234", t, nullptr));
    EXPECT_EQ(t.wMilliseconds, 123);

    ASSERT_TRUE(ParseIso8601("2020-05-17T08:09:10Z", t, nullptr));
    EXPECT_EQ(t.wMilliseconds, 0); // whole seconds

    SYSTEMTIME d = make(1999, 1, 1, 7, 7, 7, 7);
    ASSERT_TRUE(ParseIso8601("2021-12-31", d, nullptr));
    EXPECT_EQ(d.wYear, 2021);
    EXPECT_EQ(d.wDay, 31);
    EXPECT_EQ(d.wHour, 7); // a date only leaves the time

    SYSTEMTIME tt = make(1999, 1, 1);
    ASSERT_TRUE(ParseIso8601("08:09:10.5", tt, nullptr));
    EXPECT_EQ(tt.wHour, 8);
    EXPECT_EQ(tt.wSecond, 10);
    EXPECT_EQ(tt.wMilliseconds, 500);
    EXPECT_EQ(tt.wYear, 1999);

    for (const char* bad : {"08:09:10", "20200517T080910", "2020/05/17 08", ""})
        EXPECT_FALSE(ParseIso8601(bad, tt, nullptr)) << bad;
}

TEST(TimeHms, Parse)
{
    int h, m, s, ms;
    ASSERT_TRUE(ParseTimeHMS("12:34", h, m, s, ms));
    EXPECT_EQ(h, 12);
    EXPECT_EQ(m, 34);
    EXPECT_EQ(s, 0);
    ASSERT_TRUE(ParseTimeHMS("1:02:03.25", h, m, s, ms));
    EXPECT_EQ(h, 1);
    EXPECT_EQ(s, 3);
    EXPECT_EQ(ms, 250);
    EXPECT_FALSE(ParseTimeHMS(":12", h, m, s, ms));
    EXPECT_FALSE(ParseTimeHMS("1234", h, m, s, ms));
    EXPECT_EQ(h, 0);
}

TEST(DateText, ParseOrders)
{
    struct Case
    {
        SYSTEMTIME (*parse)(const char*);
        const char* text;
        int y, m, d;
    } cases[] = {
        {ParseDateDMY, "311299", 2099, 12, 31},
        {ParseDateDMY, "31.12.1999", 1999, 12, 31},
        {ParseDateYMD, "20201231", 2020, 12, 31},
        {ParseDateMDY, "12/31/20", 2020, 12, 31},
        {ParseDateDMY, "31121999", 1999, 12, 31},
        {ParseDateYMD, "2020", 2000, 0, 0},
        {ParseDateYMD, "", 0, 0, 0},
        {ParseDateYMD, nullptr, 0, 0, 0},
        {ParseDateYMD, "no digits", 0, 0, 0},
        {ParseDateYMD, "date: 2021-3-4", 2021, 3, 4},
    };
    for (const Case& c : cases)
    {
        SYSTEMTIME t = c.parse(c.text);
        EXPECT_EQ(t.wYear, static_cast<WORD>(c.y)) << (c.text ? c.text : "null");
        EXPECT_EQ(t.wMonth, c.m) << (c.text ? c.text : "null");
        EXPECT_EQ(t.wDay, c.d) << (c.text ? c.text : "null");
    }
}

TEST(TimeText, Parse)
{
    struct Case
    {
        const char* text;
        int h, m, s, ms;
    } cases[] = {
        {"123456.789", 12, 34, 56, 789},
        {"1234", 12, 34, 0, 0},
        {"12:34:56.5", 12, 34, 56, 500},
        {"930", 9, 30, 0, 0},
        {"93015", 9, 30, 15, 0},
        {"123456", 12, 34, 56, 0},
        {"", 0, 0, 0, 0},
        {"abc", 0, 0, 0, 0},
        {"12:59:59.9996", 13 - 1, 59, 60, 0},
    };
    for (const Case& c : cases)
    {
        SYSTEMTIME t = ParseTimeText(c.text);
        EXPECT_EQ(t.wHour, c.h) << c.text;
        EXPECT_EQ(t.wMinute, c.m) << c.text;
        EXPECT_EQ(t.wSecond, c.s) << c.text;
        EXPECT_EQ(t.wMilliseconds, c.ms) << c.text;
    }
    EXPECT_DOUBLE_EQ(TimeTextToSeconds("01:00:01.5"), 3601.5);
}

// Seconds fields that do not fit the 16-bit field (23 digits, or a run of
// digits long enough to read as infinity) give the empty record.
TEST(TimeText, SecondsOutOfTheFieldRangeAreRefused)
{
    const std::string huge = "12:34:" + std::string(23, '9');
    const std::string infinite = "12:34:" + std::string(400, '9');
    const char* const refused[] = {
        "\x31\x32\x3a\x33\x34\x3a\x36\x35\x35\x33\x36", // 12:34:65536
        huge.c_str(),
        infinite.c_str(),
        "\x31\x32\x33\x34"
        "\x39\x39\x39\x39\x39\x39\x39\x39\x39\x39\x39\x39\x39\x39\x39\x39\x39\x39\x39\x39\x39\x39\x39",
    };
    for (const char* text : refused)
    {
        const SYSTEMTIME t = ParseTimeText(text);
        EXPECT_EQ(t.wHour, 0) << text;
        EXPECT_EQ(t.wMinute, 0) << text;
        EXPECT_EQ(t.wSecond, 0) << text;
        EXPECT_EQ(t.wMilliseconds, 0) << text;
    }
    // The largest seconds the field holds are still read.
    EXPECT_EQ(ParseTimeText("12:34:65535.25").wSecond, 65535);
}

TEST(DateRecord, Valid)
{
    EXPECT_FALSE(IsValidDate({1979, 12, 31}));
    EXPECT_TRUE(IsValidDate({1980, 1, 1}));
    EXPECT_FALSE(IsValidDate({2020, 13, 1}));
    EXPECT_FALSE(IsValidDate({2020, 1, 0}));
}
