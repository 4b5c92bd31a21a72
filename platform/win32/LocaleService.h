#pragma once
// The user's regional settings, read from the POSIX locale named by the
// environment (LC_ALL, then LC_TIME / LC_NUMERIC, then LANG). Only texts shown
// to the operator use them; numbers in files are always read and written with
// the "C" conventions whatever the process locale is.
//
// Patterns are in the Windows picture notation (d dd ddd dddd M MM MMM MMMM
// y yy yyyy, h hh H HH m mm s ss t tt, text in single quotes), since stored
// settings and callers use that notation.
#include <memory>
#include <string>

#include "platform/win32/SystemTime.h"
#include "platform/win32/Types.h"

using LANGID = WORD;
using LCID = DWORD;
using LCTYPE = DWORD;

// Items of GetLocaleInfo.
constexpr LCTYPE LOCALE_SLIST = 0x0000000C;
constexpr LCTYPE LOCALE_SDECIMAL = 0x0000000E;
constexpr LCTYPE LOCALE_STHOUSAND = 0x0000000F;
constexpr LCTYPE LOCALE_SDATE = 0x0000001D;
constexpr LCTYPE LOCALE_STIME = 0x0000001E;
constexpr LCTYPE LOCALE_SSHORTDATE = 0x0000001F;
constexpr LCTYPE LOCALE_SLONGDATE = 0x00000020;
constexpr LCTYPE LOCALE_STIMEFORMAT = 0x00001003;

// Flags of FormatDate / FormatTime.
constexpr DWORD DATE_SHORTDATE = 0x00000001;
constexpr DWORD DATE_LONGDATE = 0x00000002;
constexpr DWORD TIME_NOMINUTESORSECONDS = 0x00000001;
constexpr DWORD TIME_NOSECONDS = 0x00000002;
constexpr DWORD TIME_FORCE24HOURFORMAT = 0x00000004;
constexpr DWORD TIME_NOTIMEMARKER = 0x00000008;

constexpr LANGID MAKELANGID(WORD primary, WORD sub)
{
    return static_cast<LANGID>((sub << 10) | primary);
}
constexpr WORD PRIMARYLANGID(LANGID id)
{
    return static_cast<WORD>(id & 0x3FF);
}
constexpr WORD SUBLANGID(LANGID id)
{
    return static_cast<WORD>(id >> 10);
}

namespace Rux
{
// What the service knows of one locale.
struct LocaleData
{
    std::string shortDate = "MM/dd/yy"; // Windows picture
    std::string longDate = "dddd, MMMM dd, yyyy";
    std::string timeFormat = "HH:mm:ss";
    std::string dateSeparator = "/";
    std::string timeSeparator = ":";
    std::string decimalSeparator = ".";
    std::string thousandsSeparator = ",";
    std::string listSeparator = ",";
    std::string amDesignator = "AM";
    std::string pmDesignator = "PM";
    std::string dayNames[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    std::string abbrevDayNames[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    std::string monthNames[12] = {"January", "February", "March",     "April",   "May",      "June",
                                  "July",    "August",   "September", "October", "November", "December"};
    std::string abbrevMonthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    LANGID langId = 0x0409; // English (United States)
};

class LocaleService
{
public:
    // From the environment of the process.
    LocaleService();
    // From a POSIX locale name such as "de_DE.UTF-8"; a locale that is not
    // installed gives the "C" conventions, with the language id still taken
    // from the name.
    explicit LocaleService(const std::string& posixName);
    explicit LocaleService(LocaleData data) : m_data(std::move(data)) {}

    const LocaleData& Data() const { return m_data; }
    LANGID GetLanguageId() const { return m_data.langId; }
    // One of the LOCALE_S* items; empty for an item not known here.
    std::string GetLocaleInfo(LCTYPE item) const;

    // Date and time texts of the locale (flags as above).
    std::string FormatDate(const SYSTEMTIME& st, DWORD flags = 0) const;
    std::string FormatTime(const SYSTEMTIME& st, DWORD flags = 0) const;
    // Formats with an explicit Windows picture.
    std::string FormatPicture(const SYSTEMTIME& st, const std::string& picture) const;

    // The Windows picture for a strftime pattern ("%d.%m.%Y" -> "dd.MM.yyyy").
    static std::string PictureFromStrftime(const std::string& pattern);
    // The Windows language id for a POSIX locale name ("nl_NL.UTF-8" -> 0x0413);
    // "C", "POSIX" and unknown languages give 0x0409.
    static LANGID LanguageIdFromName(const std::string& posixName);
    // The locale name the environment selects for a category variable
    // ("LC_TIME", "LC_NUMERIC", ...).
    static std::string NameFromEnvironment(const char* category);

private:
    LocaleData m_data;
};

// The process-wide service; tests and the GUI may install another.
std::shared_ptr<const LocaleService> GetLocaleService();
void SetLocaleService(std::shared_ptr<const LocaleService> service);
} // namespace Rux

// The user's default UI language.
LANGID GetUserDefaultUILanguage();
LANGID GetUserDefaultLangID();
