/*
 * Checks how numbers become text and how text becomes numbers: kilobytes, byte sizes, distances,
 * fixed and trimmed decimals, stations and number tests. Most tests walk a table of inputs and
 * expected texts and print the input on a failure. Separators come from a locale service shared by
 * the whole process, so tests that depend on them use the fixture, which installs a locale and
 * restores the earlier one afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "libraries/util/NumberText.h"
#include "platform/win32/LocaleService.h"

namespace
{
// Installs a locale for one test and puts the previous one back.
class NumberTextLocale : public ::testing::Test
{
protected:
    // Replaces the shared service, so it must run before the formatting it is meant to affect; a
    // second call within one test switches the separators again.
    void Use(const char* decimal, const char* thousands)
    {
        Rux::LocaleData data;
        data.decimalSeparator = decimal;
        data.thousandsSeparator = thousands;
        Rux::SetLocaleService(std::make_shared<Rux::LocaleService>(data));
    }
    // The shared pointer keeps the earlier service alive while the test's own is installed, and
    // TearDown also runs after a failed assertion.
    void SetUp() override { m_previous = Rux::GetLocaleService(); }
    void TearDown() override { Rux::SetLocaleService(m_previous); }

private:
    std::shared_ptr<const Rux::LocaleService> m_previous;
};
} // namespace

TEST_F(NumberTextLocale, KilobytesCompactAndGrouped)
{
    Use(".", ",");
    EXPECT_EQ(FormatKilobytes(std::uint32_t{1536}, true), "1.5KB");
    // The count is in bytes: 1610612736 / 1024 / 1024 / 1024 = 1.5.
    EXPECT_EQ(FormatKilobytes(std::uint32_t{1610612736}, true), "1.5GB");
    EXPECT_EQ(FormatKilobytes(std::uint32_t{3145728}, true), "3.0MB");
    EXPECT_EQ(FormatKilobytes(std::uint32_t{1048576}, false), "1,024KB");
    EXPECT_EQ(FormatKilobytes(std::uint32_t{1}, false), "1KB"); // rounded up
    EXPECT_EQ(FormatKilobytes(std::uint32_t{0}, false), "0KB");
    // No fixed-size buffer: large 64-bit counts keep all their digits.
    EXPECT_EQ(FormatKilobytes(static_cast<std::uint64_t>(1024) * 1234567890123u, false), "1,234,567,890,123KB");
    Use(",", ".");
    EXPECT_EQ(FormatKilobytes(std::uint32_t{1048576}, false), "1.024KB");
    EXPECT_EQ(GetDecimalSeparator(), ",");
}

TEST(NumberTextTest, ByteSizes)
{
    EXPECT_EQ(FormatByteSize(1023), "1023 bytes");
    EXPECT_EQ(FormatByteSize(1024), "1.0 KB");
    EXPECT_EQ(FormatByteSize(1536.0 * 1024), "1.5 MB");
    EXPECT_EQ(FormatByteSize(3.0 * 1024 * 1024 * 1024), "3.0 GB");
    EXPECT_EQ(FormatByteSizeShort(12), "12.00 B");
    EXPECT_EQ(FormatByteSizeShort(1023), "1023.00 B");
    EXPECT_EQ(FormatByteSizeShort(1536), "1.50 KB");
    // Exactly 1024 KB still stays in KB here, while 2097152 bytes moves on to MB.
    EXPECT_EQ(FormatByteSizeShort(1048576), "1024.00 KB");
    EXPECT_EQ(FormatByteSizeShort(2097152), "2.00 MB");
}

TEST(NumberTextTest, AutoDecimalsAndDistances)
{
    // The result reaches the first significant digit whatever the sign: -0.05 needs 2 decimals and
    // 0.0005 needs 4. Values from 1 upwards in size need none, and zero gets 1.
    const std::pair<double, int> decimals[] = {{0, 1},     {-0.05, 2}, {0.000001, 6}, {0.00005, 5}, {0.0005, 4},
                                               {0.005, 3}, {0.5, 1},   {1, 0},        {-250, 0}};
    for (const auto& [value, expected] : decimals)
        EXPECT_EQ(GetAutoDecimals(value), expected) << value;

    // A nautical mile is 1852 m, so 0.5 NM gives 926.0 m, while 0.54 NM, about 1000.1 m, is shown
    // in NM. An unknown unit such as 7 gives an empty text.
    struct Case
    {
        double nm;
        int decimals, unit;
        const char* text;
    } cases[] = {
        {0.5, -1, kDistanceAuto, "926.0 m"},    {0.54, -1, kDistanceAuto, "0.5 NM"},
        {2, 2, kDistanceKilometres, "3.70 km"}, {1.25, 3, kDistanceNauticalMiles, "1.250 NM"},
        {1, 0, kDistanceMetres, "1852 m"},      {1, 2, 7, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatDistance(c.nm, c.decimals, c.unit), c.text) << c.nm << " " << c.unit;
    EXPECT_EQ(FormatValueWithUnit(0.05, -1, "m/s"), "0.05 m/s");
    EXPECT_EQ(FormatValueWithUnit(12.5, 1, "%"), "12.5 %");
}

// A value rounding to zero loses its minus; every other keeps its sign.
TEST(NumberTextTest, FixedDecimalsShowNoNegativeZero)
{
    // The sign depends on the rounded value: -0.04 with one decimal becomes 0.0, but -0.05001
    // becomes -0.1. Decimals are limited at both ends: -2 acts as 0, and 40 gives 15 digits.
    struct Case
    {
        double value;
        int decimals;
        const char* out;
    } cases[] = {
        {-0.0, 1, "0.0"},       {-1e-9, 1, "0.0"},          {-0.04, 1, "0.0"}, {-0.05001, 1, "-0.1"},
        {-0.4, 0, "0"},         {-12.34, 1, "-12.3"},       {0.0, 3, "0.000"}, {-0.0004, 3, "0.000"},
        {-0.0006, 3, "-0.001"}, {564911.74, 1, "564911.7"}, {1.5, -2, "2"},    {-1e-20, 40, "0.000000000000000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatFixed(c.value, c.decimals), c.out) << c.value << " with " << c.decimals;
    EXPECT_EQ(FormatFixed(-std::nan(""), 1).GetString()[0], '-') << "not a number keeps what printf makes of it";
}

TEST_F(NumberTextLocale, TrimTrailingZeros)
{
    Use(".", ",");
    // The minimum limits what is cut and adds nothing: 12.000 with 2 keeps 12.00, but 12.5 with 4
    // stays 12.5. Without a separator, as in 100, the zeros belong to the number and stay.
    struct Case
    {
        const char* in;
        int minimum;
        const char* out;
    } cases[] = {
        {"12.5000", 0, "12.5"}, {"12.000", 0, "12"}, {"12.000", 2, "12.00"},  {"100", 0, "100"},
        {"0.0", 0, "0"},        {"12.5", 4, "12.5"}, {"12.5000", 2, "12.50"}, {"1.2300", 1, "1.23"},
    };
    for (const auto& c : cases)
    {
        CString s(c.in);
        TrimTrailingZeros(s, c.minimum);
        EXPECT_EQ(s, c.out) << c.in << " min " << c.minimum;
    }
    EXPECT_EQ(FormatDoubleTrimmed(1.5, 0), "1.5");
    EXPECT_EQ(FormatDoubleTrimmed(-3, 2), "-3.00");
    EXPECT_EQ(FormatFloatTrimmed(0.25f, 0), "0.25");
    Use(",", ".");
    CString comma("3,1400");
    TrimTrailingZeros(comma, 0);
    EXPECT_EQ(comma, "3,14");
    CString point("3.1400"); // the locale's separator is absent: the point is used
    TrimTrailingZeros(point, 0);
    EXPECT_EQ(point, "3.14");
}

TEST(NumberTextTest, StationAndRounding)
{
    // Kilometres are split into hundreds of metres and the rest: 12.345 is 12345 m, so 123 and 45.
    // A negative station has a minus in place of the plus as well.
    EXPECT_EQ(FormatStation(12.345, 3), "123+45.000");
    EXPECT_EQ(FormatStation(12.345, 0), "123+45");
    EXPECT_EQ(FormatStation(-1.2345, 1), "-12-34.5");
    CString t("1.23456");
    int d = 2;
    RoundNumberText(t, d);
    EXPECT_EQ(t, "1.23");
    CString whole("12");
    RoundNumberText(whole, d);
    EXPECT_EQ(whole, "12");
    CString bad("1.2x");
    RoundNumberText(bad, d);
    EXPECT_EQ(bad, "1.2x");
    // A negative number of decimals leaves the text as it was, as does text that is not a number.
    int negative = -1;
    CString n("1.5");
    RoundNumberText(n, negative);
    EXPECT_EQ(n, "1.5");
}

TEST(NumberTextTest, NumberTextTests)
{
    const std::pair<const char*, bool> number[] = {
        {"-12.5", true}, {"+3", true}, {"-", true},    {" 42 ", true}, {"1-2", false}, {"1.2.3", false},
        {"--1", false},  {"", false},  {"   ", false}, {"1e5", false}, {"+-1", false},
    };
    for (const auto& [text, ok] : number)
        EXPECT_EQ(IsNumberText(text), ok) << text;
    EXPECT_FALSE(IsNumberText(nullptr));
    // Here the characters count and not their order, so 1-2 passes although IsNumberText refuses
    // it.
    const std::pair<const char*, bool> integer[] = {{"12", true}, {"1-2", true}, {"1.2", false}, {"", false}};
    for (const auto& [text, ok] : integer)
        EXPECT_EQ(HasOnlyIntegerChars(text), ok) << text;
    EXPECT_FALSE(HasOnlyIntegerChars(nullptr));
}

TEST(NumberTextTest, ExtractNumber)
{
    struct Case
    {
        const char* text;
        bool ok;
        double value;
    } cases[] = {
        {"depth=-12.5m", true, -12.5},
        {"ab5", true, 5},
        {"abc", false, 0},
        {"7", true, 7},
        {"x", false, 0},
        {"", false, 0},
        {"12", true, 12},
        {"a-", false, 0},
        {"v 3.25.1", true, 3.25},
    };
    for (const auto& c : cases)
    {
        // The starting value 99 shows that a failed search leaves the caller's variable untouched.
        double v = 99;
        EXPECT_EQ(ExtractNumber(c.text, v), c.ok) << c.text;
        EXPECT_DOUBLE_EQ(v, c.ok ? c.value : 99) << c.text;
    }
}
