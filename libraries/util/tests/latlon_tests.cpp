/*
 * Checks how latitudes and longitudes are printed, parsed, split into degrees, minutes and
 * seconds, and range-checked, along with the special characters and the list of formats offered to
 * the user. Most tests loop over tables of text and value, and one prints random values and parses
 * them back. Much of the weight lies on rounding: seconds or minutes that would print as 60 have
 * to carry into the next unit. The parsers differ in what they accept, so each has cases of its
 * own.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "libraries/core/LanguageCharacters.h"
#include "libraries/util/LatLonText.h"
#include "platform/win32/LocaleService.h"

namespace
{
// One second of arc in degrees; it lets the cases state seconds directly.
constexpr double kSec = 1.0 / 3600.0;

// One call of FormatLatLon with its expected text. The value is in degrees; latitude chooses
// between N/S and E/W and sets the width of the degrees, and high asks for more decimals in
// formats that offer them.
struct Printed
{
    int format;
    double value;
    bool latitude, high;
    const char* text;
};

// Stands in for the combo box and keeps each text with its item data. AddString returns the index
// that SetItemData expects, and at() throws on a wrong index, which fails the test.
class RecordingList : public ILatLonFormatList
{
public:
    void ResetContent() override { items.clear(); }
    int AddString(const CString& text) override
    {
        items.push_back({text, 0});
        return static_cast<int>(items.size()) - 1;
    }
    void SetItemData(int index, DWORD data) override { items.at(static_cast<std::size_t>(index)).second = data; }
    // Begins with a leftover entry, so a fill that forgets ResetContent shows up as a wrong count.
    std::vector<std::pair<CString, DWORD>> items{{CString("stale"), 99}};
};
} // namespace

TEST(LatLonTest, PrintsTheFormats)
{
    // The carry depends on the decimals printed. With three, 59.99996 s would show as 60.000, so
    // 52;10 becomes 52;11;00.000, while 59.9994 s still prints as 59.999. Negative zero counts as
    // N or E and shows no sign. Format 14 gives radians: 52;30;15 is 52.5041667 degrees, or
    // 0.9163705793.
    const Printed cases[] = {
        {0, 52.5, true, false, "52;30;00.000 N"},
        {0, -4.25, false, false, "  4;15;00.000 W"},
        {0, 52.5, true, true, "52;30;00.00000 N"},
        {0, 52 + 10 / 60.0 + 59.99996 * kSec, true, false, "52;11;00.000 N"}, // seconds carry
        {0, 52 + 10 / 60.0 + 59.9994 * kSec, true, false, "52;10;59.999 N"},  // below the limit
        {0, 59 + 59 / 60.0 + 59.9996 * kSec, true, false, "60;00;00.000 N"},  // through the minutes
        {0, -0.0, true, false, " 0;00;00.000 N"},
        {0, -0.0, false, false, "  0;00;00.000 E"},
        {1, 52.5125, true, false, "52;30.75000 N"},
        {1, 52 + 59.999999 / 60.0, true, false, "53;00.00000 N"},
        {2, -52.5, true, false, "-52.5000000"},
        {2, 4.25, false, true, "   4.250000000"},
        {3, 52.5, true, false, "0523000.000N"},
        {4, 52 + 30 / 60.0 + 59.96 * kSec, true, false, "52;31;00.0 N"},
        {5, 52.5, false, false, " 52;30;00.00000 E"},
        {6, -52.5, true, false, "52;30.0000000 S"},
        {7, 52.5, true, false, " 52.500000000"},
        {8, -33.5, true, false, "-33;30;00.000"},
        {8, 33.5, false, false, " +33;30;00.000"},
        {9, -4.25, false, false, "  -4;15.00000"},
        {10, 5.5, true, false, "05;30;00.000N"},
        {10, -5.5, false, false, "005;30;00.000W"},
        {11, 52.5, true, true, "+52;30;00.0000000"},
        {12, 52.5125, true, false, "5230.750000,N"},
        {12, -4.5, false, false, "  430.000000,W"},
        {13, 52.5125, true, false, "52 30.7500N"},
        {14, 180, false, false, " 3.1415926536"},
        {14, -90, true, false, "-1.5707963268"},
        {14, 52 + 30 / 60.0 + 15 * kSec, true, false, " 0.9163705793"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatLatLon(c.format, c.value, c.latitude, c.high), c.text)
            << "format " << c.format << " value " << c.value;
    // Formats run from 0 to 14; a number outside that range gives empty text.
    EXPECT_EQ(FormatLatLon(15, 1.0, true, false), "");
    EXPECT_EQ(FormatLatLon(-1, 1.0, true, false), "");
}

TEST(LatLonTest, PatternsMasksAndPrintFormats)
{
    // The pattern names the parts by letters, while the mask marks digits with # and ends in a
    // preset letter, N for latitude and E for longitude.
    EXPECT_EQ(GetLatLonFormatPattern(0, true, false), "dd;mm;ss.sss H");
    EXPECT_EQ(GetLatLonFormatMask(0, true, false), "##;##;##.### N");
    EXPECT_EQ(GetLatLonFormatMask(0, false, true), "###;##;##.##### E");
    EXPECT_EQ(GetLatLonFormatMask(14, true, true), "##.############");
    EXPECT_EQ(GetLatLonFormatMask(12, false, false), "#####.######,E");
    EXPECT_EQ(GetLatLonFormatPrintf(9, false, true), "%+4d;%010.7lf");
    EXPECT_EQ(GetLatLonFormatPattern(3, true, true), "dddmmss.sssH");
    for (int f : {-1, 15, 100})
    {
        EXPECT_EQ(GetLatLonFormatPattern(f, true, false), "");
        EXPECT_EQ(GetLatLonFormatMask(f, false, true), "");
        EXPECT_EQ(GetLatLonFormatPrintf(f, true, true), "");
    }
}

TEST(LatLonTest, DegreesToRecordAndBack)
{
    sDMS d;
    // The function returns the hemisphere letter and the record holds magnitudes: 0.504305555 * 60
    // is 30.2583333 minutes, and 0.2583333 * 60 is 15.5 seconds. Seconds are single precision,
    // hence the wider tolerance.
    EXPECT_EQ(DegreesToDms(-52.504305555, true, d, kDefaultCarryLimit), 'S');
    EXPECT_EQ(d.degrees, 52);
    EXPECT_EQ(d.minutes, 30);
    EXPECT_NEAR(d.seconds, 15.5f, 1e-3);
    EXPECT_NEAR(DmsToDegrees(d), -52.504305555, 1e-7);
    EXPECT_NEAR(DmsToRadians(d), -52.504305555 * kDegreesToRadians, 1e-9);
    // The last argument may be a sign or a letter in either case: '-' and 'w' make the angle
    // negative, 'e' leaves it positive.
    EXPECT_NEAR(DmsToRadians(1, 30, 0, '-'), -1.5 * kDegreesToRadians, 1e-12);
    EXPECT_NEAR(DmsToRadians(1, 30, 0, 'e'), 1.5 * kDegreesToRadians, 1e-12);
    EXPECT_DOUBLE_EQ(DmsToDegrees(10, 30, 0, 'w'), -10.5);

    // Seconds that are 60 in single precision carry even with the finest limit.
    DegreesToDms(10 + 59 / 60.0 + 59.999999999 * kSec, false, d, 59.99999995f);
    // As floats both the seconds and the limit round to 60, so the carry runs through two units:
    // 10;59;60 becomes 11;00;00.
    EXPECT_EQ(d.degrees, 11);
    EXPECT_EQ(d.minutes, 0);
    EXPECT_EQ(d.seconds, 0.0f);

    int deg, min;
    float sec;
    char h;
    // There is no carry limit to pass here, and 59.9999 seconds stay below 60, although format 0
    // already carries at 59.9996.
    SplitDegrees(59 + 59 / 60.0 + 59.9999 * kSec, false, deg, min, sec, h);
    EXPECT_EQ(deg, 59);
    EXPECT_EQ(min, 59);
    EXPECT_EQ(h, 'E');
    // Corrupt values stay within the record's range instead of overflowing.
    DegreesToDms(1e300, true, d, kDefaultCarryLimit);
    // Converting a double outside the range of int is undefined in C++, so the value must be
    // limited before the cast.
    EXPECT_EQ(d.degrees, INT_MAX);
    DegreesToDms(std::nan(""), true, d, kDefaultCarryLimit);
    EXPECT_EQ(d.degrees, 0);
}

TEST(LatLonTest, FormatDmsByHemisphere)
{
    // The letter in the record decides the axis: 's' prints as a latitude with two places for
    // degrees, 'W' as a longitude with three. The letter is printed as stored, so 's' stays lower
    // case.
    sDMS d{52, 30, 0.0f, 's'};
    EXPECT_EQ(FormatDmsByHemisphere(0, d, false), "52;30;00.000 s");
    d.hemisphere = 'W';
    EXPECT_EQ(FormatDmsByHemisphere(0, d, false), " 52;30;00.000 W");
    EXPECT_EQ(FormatDms(2, d, false, false), " -52.5000000");
}

TEST(LatLonTest, ParseLatLon)
{
    // Sign and letter multiply: "-52;30S" gives +52.5 and "-52;30N" gives -52.5. The expected
    // value is compared only for texts that parse.
    struct Case
    {
        const char* text;
        bool ok;
        double value;
    } cases[] = {
        {"52;30;15.5s", true, -(52 + 30 / 60.0 + 15.5 * kSec)},
        {"-52;30N", true, -52.5},
        {"-52;30S", true, 52.5},
        {" 52.25 ", true, 52.25},
        {"4;15;00.000 W", true, -4.25},
        {"52;75", true, 53.25}, // no range test
        {"1.5e1", true, 15},
        {"52,5", false, 0},
        {"52;;15", false, 0},
        {"52;-30", false, 0},
        {"52.5;30", false, 0}, // degrees are whole when minutes follow
        {"1;2;3;4", false, 0},
        {"", false, 0},
        {"N", false, 0},
        {"nan", false, 0},
        {"inf", false, 0},
        {"0x10", false, 0},
        {"52;30;1e999", false, 0},
    };
    for (const auto& c : cases)
    {
        CString text(c.text);
        double v = 123;
        EXPECT_EQ(ParseLatLon(text, v), c.ok) << c.text;
        if (c.ok)
        {
            EXPECT_NEAR(v, c.value, 1e-9) << c.text;
        }
    }
    CString changed(" 52;30 n ");
    double v;
    ASSERT_TRUE(ParseLatLon(changed, v));
    EXPECT_EQ(changed, "52;30 N"); // trimmed and upper-cased in place

    sDMS d;
    EXPECT_FALSE(ParseLatLonToDms("x", d, false));
    EXPECT_EQ(d.hemisphere, 'E');
    ASSERT_TRUE(ParseLatLonToDms("10;59;59.999999", d, true));
    EXPECT_EQ(d.degrees, 11);
    EXPECT_EQ(d.minutes, 0);
    EXPECT_EQ(d.hemisphere, 'N');
}

TEST(LatLonTest, PrintedTextsReadBack)
{
    // A fixed seed repeats the same values on each run, so a failure can be reproduced.
    std::mt19937 rng(4242);
    std::uniform_real_distribution<double> lat(-90, 90), lon(-180, 180);
    // Left out are 3 and 12, which run degrees and minutes together, 13, which puts a blank
    // between them, and 14, which prints radians.
    for (int format : {0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11})
        for (bool high : {false, true})
            for (int i = 0; i < 200; ++i)
            {
                const bool isLat = i % 2 == 0;
                const double value = isLat ? lat(rng) : lon(rng);
                CString text = FormatLatLon(format, value, isLat, high);
                // Parsing edits its argument in place, so the message needs a copy taken
                // beforehand.
                const CString printed = text;
                double back = 0;
                ASSERT_TRUE(ParseLatLon(text, back)) << printed.str();
                // Format 4 prints tenths of a second, so rounding alone can cost 0.05 / 3600 =
                // 1.4e-5 degrees.
                EXPECT_NEAR(back, value, format == 4 ? 2e-5 : 1e-6) << printed.str();
            }
}

TEST(LatLonTest, ParseAngleText)
{
    // Blanks and degree or minute marks separate the parts, and the letter may stand at either
    // end.
    EXPECT_NEAR(ParseAngleText("52 30 15.5 W"), -(52 + 30 / 60.0 + 15.5 * kSec), 1e-12);
    EXPECT_NEAR(ParseAngleText("N 52°30'"), 52.5, 1e-12);
    EXPECT_NEAR(ParseAngleText("-1.5e1"), -15, 1e-12);
    // Text without digits and null both give 0, the same result as a real angle of zero.
    EXPECT_EQ(ParseAngleText("no digits"), 0.0);
    EXPECT_EQ(ParseAngleText(nullptr), 0.0);
    EXPECT_NEAR(ParseAngleTextToRadians("180"), M_PI, 1e-12);
}

TEST(LatLonTest, ParseTypedLatitudeAndLongitude)
{
    // These parsers are stricter on range than ParseLatLon: 60 minutes are refused, where it takes
    // 75. They accept a decimal comma, and longitudes above 180 such as 350.
    struct Case
    {
        bool latitude;
        const char* text;
        bool ok;
        double value;
    } cases[] = {
        {true, "52 30.5 S", true, -(52 + 30.5 / 60)},
        {true, "52 60 N", false, 0},
        {true, "91", false, 0},
        {true, "S52", true, 0}, // a leading letter is not recognised
        {true, "-45,5", true, -45.5},
        {true, "45.5n", true, 45.5},
        {true, "-90", true, -90},
        {false, "350 E", true, 350},
        {false, "4 15 W", true, -4.25},
        {false, "361", false, 0},
        {false, "-180", true, -180},
    };
    for (const auto& c : cases)
    {
        // The preset must survive a failed parse, so the check below expects 123 again when ok is
        // false.
        double v = 123;
        const bool ok = c.latitude ? ParseLatitudeText(c.text, v) : ParseLongitudeText(c.text, v);
        EXPECT_EQ(ok, c.ok) << c.text;
        EXPECT_NEAR(v, c.ok ? c.value : 123, 1e-9) << c.text;
    }
}

TEST(LatLonTest, RangeChecks)
{
    // The limits themselves are valid. NaN compares false with everything, so a check written as
    // "outside the limits" would let it through.
    EXPECT_TRUE(IsValidLatitude(90.0));
    EXPECT_FALSE(IsValidLatitude(90.0001));
    EXPECT_TRUE(IsValidLongitude(-180.0));
    EXPECT_FALSE(IsValidLongitude(std::nan("")));
    EXPECT_TRUE(IsValidLatitude(sDMS{89, 59, 0.0f, 's'}));
    // The letter must suit the axis: E is no latitude, even at 10 degrees.
    EXPECT_FALSE(IsValidLatitude(sDMS{10, 0, 0.0f, 'E'}));
    EXPECT_FALSE(IsValidLatitude(sDMS{90, 0, 1.0f, 'N'}));
    EXPECT_TRUE(IsValidLongitude(sDMS{179, 0, 0.0f, 'w'}));
    EXPECT_FALSE(IsValidLongitude(sDMS{181, 0, 0.0f, 'E'}));
}

TEST(LatLonTest, FixedTextForms)
{
    // 0.999999 degrees is 59 minutes and 59.9964 seconds, which rounds to 60.00 at two decimals
    // and so carries up to 53.
    EXPECT_EQ(FormatLatLonSeconds(52.999999, 2, true), "53;00;00.00N");
    EXPECT_EQ(FormatLatLonSeconds(-4.25, 0, false), " 4;15;00W");
    EXPECT_EQ(FormatLatLonSeconds(1.5, -3, true), " 1;30;00N"); // negative decimals read as 0
    EXPECT_EQ(FormatLatitudeMinutes(-52.5125, 3), "52 30.750 S");
    EXPECT_EQ(FormatLongitudeMinutes(4.25, 2), "004 15.00 E");
    // Minutes that would print as 60 carry into the degrees.
    EXPECT_EQ(FormatLatitudeMinutes(52.9999999, 3), "53 00.000 N");
    EXPECT_EQ(FormatLatLonMinutesPair(1.5, -2.5, 1), "01 30.0 N  002 30.0 W");
    // The degree sign depends on the language, so the expected text is built from the same lookup.
    const std::string degree = GetSpecialCharacterText(Rux::GetLocaleService()->GetLanguageId(), 3);
    // Angles wrap into one turn: -90 + 360 = 270 and 720.5 - 720 = 0.5. Subtracting 360 step by
    // step would never end for 1e300, because a double that large does not change.
    EXPECT_EQ(FormatAngle360(-90, 1), "270.0" + degree);
    EXPECT_EQ(FormatAngle360(720.5, 1), "0.5" + degree);
    EXPECT_EQ(FormatAngle360(1e300, 0).Right(static_cast<int>(degree.size())), degree.c_str()); // returns at all
}

TEST(LatLonTest, SpecialCharacters)
{
    // Both arrays are indexed by the character number passed to the function; number 3 is the
    // degree sign.
    const char* native[] = {"¦", "©", "®", "°", "±", "ß", "Ü", "ü", "Ö", "ö", "²"};
    const char* ascii[] = {"|", "(c)", "(r)", "deg", "+/-", "B", "UE", "ue", "OE", "oe", "2"};
    for (int i = 0; i < 11; ++i)
    {
        for (WORD lang : {0x0406, 0x0407, 0x0409, 0x040A, 0x040B, 0x040C, 0x0410, 0x0413, 0x0416, 0x041D})
            EXPECT_EQ(GetSpecialCharacterText(lang, i), native[i]) << std::hex << lang;
        for (WORD lang : {0x0411, 0x0419, 0x0405})
            EXPECT_EQ(GetSpecialCharacterText(lang, i), ascii[i]) << std::hex << lang;
    }
    EXPECT_EQ(GetSpecialCharacterText(0x0409, 11), "");
    EXPECT_EQ(GetSpecialCharacterText(0x0409, -1), "");
}

TEST(LatLonTest, FormatCombo)
{
    // A null list has to be accepted without a call on it.
    FillLatLonFormatCombo(nullptr, 2);
    RecordingList list;
    FillLatLonFormatCombo(&list, 0);
    ASSERT_EQ(list.items.size(), 3u);
    EXPECT_EQ(list.items[0].first, "ddd;mm;ss.sss H");
    EXPECT_EQ(list.items[0].second, 0u);
    EXPECT_EQ(list.items[1].second, 1u);
    EXPECT_EQ(list.items[2].second, 2u);
    FillLatLonFormatCombo(&list, 2);
    ASSERT_EQ(list.items.size(), 6u);
    // Item data holds the format number, which differs from the list position: here 5, 6 and 7
    // alternate with 0, 1 and 2. Code that reads a selection must use the data, not the index.
    const DWORD order[] = {5, 0, 6, 1, 7, 2};
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_EQ(list.items[i].second, order[i]);
    EXPECT_EQ(list.items[0].first, "ddd;mm;ss.sssssss H");
}
