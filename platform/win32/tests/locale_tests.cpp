/*
 * Exercises LocaleService from strftime patterns and locale names up to formatted dates and times
 * and the process-wide instance. Some tests build the service from a locale name, others from a
 * LocaleData filled in by hand, so that the expected text does not depend on what the machine has
 * installed. The installed-locale test compiles its locale through the fixture and is skipped when
 * that fails. LC_ALL and the process-wide service are shared state, so the tests that change them
 * restore or reset them.
 */
#include "platform/win32/LocaleService.h"
#include "platform/win32/tests/locale_fixture.h"

#include <gtest/gtest.h>

namespace
{
// The day of the week is not derived from the date, so the caller must pass a matching one,
// counted from 0 for Sunday: 5 March 2024 takes 2, a Tuesday. Milliseconds stay zero.
SYSTEMTIME MakeTime(int y, int mo, int dow, int d, int h, int mi, int s)
{
    SYSTEMTIME st{};
    st.wYear = static_cast<WORD>(y);
    st.wMonth = static_cast<WORD>(mo);
    st.wDayOfWeek = static_cast<WORD>(dow);
    st.wDay = static_cast<WORD>(d);
    st.wHour = static_cast<WORD>(h);
    st.wMinute = static_cast<WORD>(mi);
    st.wSecond = static_cast<WORD>(s);
    return st;
}

// A doubled picture letter stands for padding, so %d gives dd while %-d and %e give d. Literal
// letters are quoted to keep them from being read as picture letters, as in HH'h'mm, and a quote
// inside the literal is doubled. %Z has no picture counterpart and leaves only the space before
// it.
TEST(LocaleService, PictureFromStrftime)
{
    const struct
    {
        const char* pattern;
        const char* picture;
    } cases[] = {
        {"%m/%d/%y", "MM/dd/yy"},
        {"%d.%m.%Y", "dd.MM.yyyy"},
        {"%Y-%m-%d", "yyyy-MM-dd"},
        {"%-d/%-m/%Y", "d/M/yyyy"},
        {"%e %B %Y", "d MMMM yyyy"},
        {"%H:%M:%S", "HH:mm:ss"},
        {"%I:%M:%S %p", "hh:mm:ss tt"},
        {"%T", "HH:mm:ss"},
        {"%Hh%M", "HH'h'mm"},
        {"%Y年%m月%d日", "yyyy年MM月dd日"},
        {"%d %Z", "dd "},
        {"it's %d", "'it''s 'dd"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Rux::LocaleService::PictureFromStrftime(c.pattern), c.picture) << c.pattern;
}

// Only language and country decide the id; a charset or modifier after them is ignored. Names that
// are empty, unknown or the plain C locale give 0x0409.
TEST(LocaleService, LanguageIdFromName)
{
    const struct
    {
        const char* name;
        LANGID id;
    } cases[] = {
        {"C", 0x0409},           {"POSIX", 0x0409},       {"", 0x0409},      {"en_US.UTF-8", 0x0409},
        {"en_GB.UTF-8", 0x0809}, {"nl_NL.UTF-8", 0x0413}, {"nl_BE", 0x0813}, {"de_DE.UTF-8@euro", 0x0407},
        {"de_AT", 0x0C07},       {"nb_NO.UTF-8", 0x0414}, {"pt_BR", 0x0416}, {"pt_PT", 0x0816},
        {"zh_CN.UTF-8", 0x0804}, {"xx_YY", 0x0409},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Rux::LocaleService::LanguageIdFromName(c.name), c.id) << c.name;
    // The primary language sits in the low ten bits and the sublanguage above them: 2 * 0x400 +
    // 0x13 = 0x0813.
    EXPECT_EQ(PRIMARYLANGID(0x0813), 0x13);
    EXPECT_EQ(SUBLANGID(0x0813), 2);
    EXPECT_EQ(MAKELANGID(0x13, 2), 0x0813);
}

TEST(LocaleService, CLocaleConventions)
{
    // A locale that is not installed falls back to the "C" conventions while the
    // language id still follows the name.
    const Rux::LocaleService loc("zz_QQ.UTF-8");
    EXPECT_EQ(loc.GetLanguageId(), 0x0409);
    EXPECT_EQ(loc.GetLocaleInfo(LOCALE_SDECIMAL), ".");
    EXPECT_EQ(loc.GetLocaleInfo(LOCALE_STHOUSAND), ",");
    EXPECT_EQ(loc.GetLocaleInfo(LOCALE_SLIST), ",");
    EXPECT_EQ(loc.GetLocaleInfo(LOCALE_SSHORTDATE), "MM/dd/yy");
    EXPECT_EQ(loc.GetLocaleInfo(LOCALE_STIMEFORMAT), "HH:mm:ss");
    EXPECT_EQ(loc.GetLocaleInfo(LOCALE_STIME), ":");
    EXPECT_EQ(loc.GetLocaleInfo(LOCALE_SDATE), "/");
    // An unknown information type gives an empty string, not an error.
    EXPECT_EQ(loc.GetLocaleInfo(0xFFFF), "");
    EXPECT_EQ(Rux::LocaleService("de_DE.UTF-8").GetLanguageId(), 0x0407);
}

TEST(LocaleService, FormatsDatesAndTimes)
{
    Rux::LocaleData data;
    data.shortDate = "dd.MM.yyyy";
    data.longDate = "dddd, d. MMMM yyyy 'um' H";
    data.timeFormat = "hh:mm:ss tt";
    const Rux::LocaleService loc(data);
    // An afternoon hour makes the two clocks differ: 14 prints as 02 with PM, or as 14 on the
    // 24-hour clock.
    const SYSTEMTIME st = MakeTime(2024, 3, 2, 5, 14, 7, 9);
    EXPECT_EQ(loc.FormatDate(st), "05.03.2024");
    EXPECT_EQ(loc.FormatDate(st, DATE_LONGDATE), "Tuesday, 5. March 2024 um 14");
    EXPECT_EQ(loc.FormatTime(st), "02:07:09 PM");
    // Leaving out a part also drops the separator before it, so no colon or space is left at the
    // end.
    EXPECT_EQ(loc.FormatTime(st, TIME_NOSECONDS), "02:07 PM");
    EXPECT_EQ(loc.FormatTime(st, TIME_NOMINUTESORSECONDS), "02 PM");
    EXPECT_EQ(loc.FormatTime(st, TIME_NOTIMEMARKER), "02:07:09");
    // Forcing the 24-hour clock overrides hh and also removes the marker that the picture asks
    // for.
    EXPECT_EQ(loc.FormatTime(st, TIME_FORCE24HOURFORMAT), "14:07:09");
    // Midnight is the edge case of the twelve-hour clock: hour 0 prints as 12. Single letters
    // print unpadded, so minute 5 is 5, t gives just the A of AM, and y gives 9 where yy gives 09.
    EXPECT_EQ(loc.FormatPicture(MakeTime(2009, 12, 0, 31, 0, 5, 0), "h:m t ddd MMM y yy"), "12:5 A Sun Dec 9 09");
    EXPECT_EQ(loc.FormatPicture(st, "'It''s' H"), "It's 14");
}

TEST(LocaleService, ReadsAnInstalledLocale)
{
    if (!RuxTest::UseCompiledGermanLocale())
        GTEST_SKIP() << "localedef could not build de_DE.UTF-8";
    const Rux::LocaleService loc("de_DE.UTF-8");
    EXPECT_EQ(loc.GetLanguageId(), 0x0407);
    EXPECT_EQ(loc.GetLocaleInfo(LOCALE_SSHORTDATE), "dd.MM.yyyy");
    EXPECT_EQ(loc.GetLocaleInfo(LOCALE_SDATE), ".");
    EXPECT_EQ(loc.GetLocaleInfo(LOCALE_STIMEFORMAT), "HH:mm:ss");
    EXPECT_EQ(loc.GetLocaleInfo(LOCALE_SDECIMAL), ",");
    EXPECT_EQ(loc.GetLocaleInfo(LOCALE_STHOUSAND), ".");
    EXPECT_EQ(loc.GetLocaleInfo(LOCALE_SLIST), ";");
    const SYSTEMTIME st = MakeTime(2024, 3, 2, 5, 14, 7, 9);
    EXPECT_EQ(loc.FormatDate(st), "05.03.2024");
    // The two escapes are the UTF-8 bytes of the umlaut. A hex escape runs on through further hex
    // digits; the r that follows is not one, so it ends there.
    EXPECT_EQ(loc.FormatDate(st, DATE_LONGDATE), "Dienstag 5 M\xC3\xA4rz 2024");
    EXPECT_EQ(loc.FormatTime(st, TIME_NOSECONDS), "14:07");

    // The environment decides for the default service.
    const char* saved = std::getenv("LC_ALL");
    // Copied because the pointer from getenv may no longer be valid once setenv changes the
    // variable.
    const std::string previous = saved ? saved : "";
    setenv("LC_ALL", "de_DE.UTF-8", 1);
    // Built while LC_ALL names the German locale but checked after the old value is back, so the
    // service has to keep what it read at construction.
    const Rux::LocaleService fromEnvironment;
    if (saved)
        setenv("LC_ALL", previous.c_str(), 1);
    else
        unsetenv("LC_ALL");
    EXPECT_EQ(fromEnvironment.GetLanguageId(), 0x0407);
    EXPECT_EQ(fromEnvironment.GetLocaleInfo(LOCALE_SDECIMAL), ",");
}

TEST(LocaleService, ProcessWideServiceCanBeReplaced)
{
    Rux::LocaleData data;
    data.langId = 0x0413;
    Rux::SetLocaleService(std::make_shared<const Rux::LocaleService>(data));
    EXPECT_EQ(GetUserDefaultUILanguage(), 0x0413);
    EXPECT_EQ(GetUserDefaultLangID(), 0x0413);
    // Null acts as a reset and must not leave the process without a service.
    Rux::SetLocaleService(nullptr);
    EXPECT_NE(Rux::GetLocaleService(), nullptr);
}
} // namespace
