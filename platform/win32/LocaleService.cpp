/*
 * Turns POSIX locale data into Windows-style settings and formats dates and times with them. Load
 * fills a LocaleData once per service: strftime patterns become pictures, and the separators are
 * then derived from those pictures. Formatting goes through Tokenize, which splits a picture into
 * fields and literals, an optional DropFields for the time flags, and Render, which fills in the
 * values. The shared service sits behind a mutex and is built at first use; since it is const,
 * callers read it without the lock.
 */
#include "platform/win32/LocaleService.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <langinfo.h>
#include <locale.h>
#include <mutex>
#include <vector>

namespace Rux
{
namespace
{
// One row of the lookup table. LanguageIdFromName takes the first row that fits, so a language's
// rows with a country must stand before its nullptr row, which accepts any country.
struct LangEntry
{
    const char* language; // ISO 639
    const char* country;  // ISO 3166, nullptr for the language's default
    LANGID id;
};

// Windows language ids of the languages an operator is likely to run.
const LangEntry kLanguages[] = {
    {"en", "US", 0x0409},    {"en", "GB", 0x0809},    {"en", "AU", 0x0C09},    {"en", "CA", 0x1009},
    {"en", "NZ", 0x1409},    {"en", "IE", 0x1809},    {"en", "ZA", 0x1C09},    {"en", "IN", 0x4009},
    {"en", "SG", 0x4809},    {"en", nullptr, 0x0409}, {"nl", "BE", 0x0813},    {"nl", nullptr, 0x0413},
    {"de", "CH", 0x0807},    {"de", "AT", 0x0C07},    {"de", nullptr, 0x0407}, {"fr", "BE", 0x080C},
    {"fr", "CA", 0x0C0C},    {"fr", "CH", 0x100C},    {"fr", nullptr, 0x040C}, {"es", "MX", 0x080A},
    {"es", nullptr, 0x0C0A}, {"it", nullptr, 0x0410}, {"pt", "BR", 0x0416},    {"pt", nullptr, 0x0816},
    {"nb", nullptr, 0x0414}, {"no", nullptr, 0x0414}, {"nn", nullptr, 0x0814}, {"da", nullptr, 0x0406},
    {"sv", nullptr, 0x041D}, {"fi", nullptr, 0x040B}, {"is", nullptr, 0x040F}, {"pl", nullptr, 0x0415},
    {"cs", nullptr, 0x0405}, {"hu", nullptr, 0x040E}, {"ro", nullptr, 0x0418}, {"el", nullptr, 0x0408},
    {"tr", nullptr, 0x041F}, {"ru", nullptr, 0x0419}, {"uk", nullptr, 0x0422}, {"et", nullptr, 0x0425},
    {"lv", nullptr, 0x0426}, {"lt", nullptr, 0x0427}, {"hr", nullptr, 0x041A}, {"ar", nullptr, 0x0401},
    {"he", nullptr, 0x040D}, {"ja", nullptr, 0x0411}, {"ko", nullptr, 0x0412}, {"zh", "TW", 0x0404},
    {"zh", "HK", 0x0C04},    {"zh", nullptr, 0x0804}, {"id", nullptr, 0x0421}, {"ms", nullptr, 0x043E},
    {"th", nullptr, 0x041E}, {"vi", nullptr, 0x042A}, {"hi", nullptr, 0x0439},
};

// A locale object for the name, or for "C" when that name is not installed.
class PosixLocale
{
public:
    PosixLocale(int mask, const std::string& name)
    {
        // With no base locale, the categories outside the mask come from "C".
        m_loc = newlocale(mask, name.c_str(), static_cast<locale_t>(nullptr));
        if (!m_loc)
            m_loc = newlocale(mask, "C", static_cast<locale_t>(nullptr));
    }
    ~PosixLocale()
    {
        if (m_loc)
            freelocale(m_loc);
    }
    PosixLocale(const PosixLocale&) = delete;
    PosixLocale& operator=(const PosixLocale&) = delete;
    // The text is copied into a std::string at once, so it outlives both the locale object and
    // later langinfo calls.
    std::string Item(nl_item item) const { return m_loc ? nl_langinfo_l(item, m_loc) : ""; }

private:
    locale_t m_loc = static_cast<locale_t>(nullptr);
};

// The first literal separator of a picture, e.g. "." of "dd.MM.yyyy".
std::string FirstSeparator(const std::string& picture, const std::string& fallback)
{
    // Letters before the separator are skipped, and the first unquoted letter after it ends the
    // search: "d. M. yyyy" gives ". " including the space. Inside quotes a letter counts as text,
    // so "HH'h'mm" gives "h".
    bool quoted = false;
    std::string sep;
    for (char c : picture)
    {
        if (c == '\'')
        {
            quoted = !quoted;
            continue;
        }
        if (!quoted && std::isalpha(static_cast<unsigned char>(c)))
        {
            if (!sep.empty())
                return sep;
            continue;
        }
        if (sep.empty() || !quoted)
            sep += c;
    }
    // Reached when no field follows the separator, or when there is none: "HHmm" gives the
    // fallback.
    return sep.empty() ? fallback : sep;
}

// A piece of a picture: either a field, with letter and count set, or literal text, with letter 0.
// DropFields and Render tell the two apart by the letter alone.
struct Token
{
    char letter;      // 0 for literal text
    int count;        // run length of the letter
    std::string text; // literal text
};

// Splits a picture into fields and literals: "dd.MM" gives d with count 2, the literal ".", and M
// with count 2. A letter that is no field letter is kept as literal text even without quotes.
std::vector<Token> Tokenize(const std::string& picture)
{
    std::vector<Token> tokens;
    size_t i = 0;
    while (i < picture.size())
    {
        const char c = picture[i];
        if (c == '\'')
        {
            // Quoted text; two quotes inside stand for one.
            std::string text;
            ++i;
            // If the closing quote is missing, the rest of the picture is taken as text.
            while (i < picture.size())
            {
                if (picture[i] == '\'')
                {
                    if (i + 1 < picture.size() && picture[i + 1] == '\'')
                    {
                        text += '\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                text += picture[i++];
            }
            tokens.push_back({0, 0, text});
        }
        else if (std::strchr("dMyghHmst", c) != nullptr)
        {
            // The whole run of one letter makes a single field, because its length selects the
            // form: "MM" is the month number, "MMMM" the name.
            size_t j = i;
            while (j < picture.size() && picture[j] == c)
                ++j;
            tokens.push_back({c, static_cast<int>(j - i), {}});
            i = j;
        }
        else
        {
            // Joining neighbouring characters makes a separator such as ", " one token, so
            // DropFields removes it whole.
            if (!tokens.empty() && tokens.back().letter == 0)
                tokens.back().text += c;
            else
                tokens.push_back({0, 0, std::string(1, c)});
            ++i;
        }
    }
    return tokens;
}

std::string TwoDigits(int v)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", v);
    return buf;
}

// Drops the tokens of a letter set together with the literal text before each
// (its separator).
void DropFields(std::vector<Token>& tokens, const char* letters)
{
    // Dropping "s" from "hh:mm:ss tt" also removes the second ":" and leaves "hh:mm tt". Dropping
    // "ms" from "HH:mm:ss" leaves "HH". In "tt hh:mm" the marker has no literal before it, so the
    // space that followed is removed at the end instead.
    std::vector<Token> out;
    for (const Token& t : tokens)
    {
        if (t.letter != 0 && std::strchr(letters, t.letter) != nullptr)
        {
            if (!out.empty() && out.back().letter == 0)
                out.pop_back();
            continue;
        }
        out.push_back(t);
    }
    // A marker that led the picture leaves its separator behind.
    if (!out.empty() && out.front().letter == 0 && tokens.front().letter != 0 &&
        std::strchr(letters, tokens.front().letter) != nullptr)
        out.erase(out.begin());
    tokens.swap(out);
}

// Builds the text token by token. Day and month names come from the locale data, and a run longer
// than the longest known form is treated like that form, so "ddddd" gives the full day name.
std::string Render(const std::vector<Token>& tokens, const SYSTEMTIME& st, const LocaleData& d)
{
    std::string out;
    for (const Token& t : tokens)
    {
        const int n = t.count;
        switch (t.letter)
        {
        case 0: out += t.text; break;
        case 'd':
            // The weekday name depends on wDayOfWeek alone, with 0 for Sunday; it is not worked
            // out from the date. The modulo keeps the index within the seven names.
            if (n == 1)
                out += std::to_string(st.wDay);
            else if (n == 2)
                out += TwoDigits(st.wDay);
            else if (n == 3)
                out += d.abbrevDayNames[st.wDayOfWeek % 7];
            else
                out += d.dayNames[st.wDayOfWeek % 7];
            break;
        case 'M': {
            // A month outside 1 to 12 is shown as January, which keeps m - 1 inside the name
            // arrays.
            const int m = (st.wMonth >= 1 && st.wMonth <= 12) ? st.wMonth : 1;
            if (n == 1)
                out += std::to_string(m);
            else if (n == 2)
                out += TwoDigits(m);
            else if (n == 3)
                out += d.abbrevMonthNames[m - 1];
            else
                out += d.monthNames[m - 1];
            break;
        }
        case 'y':
            // For 2024 one or two letters give "24"; for 2005 they give "5" and "05". Three or
            // more letters give the four-digit year.
            if (n == 1)
                out += std::to_string(st.wYear % 100);
            else if (n == 2)
                out += TwoDigits(st.wYear % 100);
            else
            {
                char buf[16];
                std::snprintf(buf, sizeof buf, "%04d", static_cast<int>(st.wYear));
                out += buf;
            }
            break;
        case 'g': out += "A.D."; break;
        case 'h': {
            // On the 12-hour clock 0 and 12 both show as 12, and 13 shows as 1.
            int h = st.wHour % 12;
            if (h == 0)
                h = 12;
            out += (n == 1) ? std::to_string(h) : TwoDigits(h);
            break;
        }
        case 'H': out += (n == 1) ? std::to_string(st.wHour) : TwoDigits(st.wHour); break;
        case 'm': out += (n == 1) ? std::to_string(st.wMinute) : TwoDigits(st.wMinute); break;
        case 's': out += (n == 1) ? std::to_string(st.wSecond) : TwoDigits(st.wSecond); break;
        case 't': {
            const std::string& marker = st.wHour < 12 ? d.amDesignator : d.pmDesignator;
            out += (n == 1) ? marker.substr(0, 1) : marker;
            break;
        }
        default: break;
        }
    }
    return out;
}

std::string EnvValue(const char* name)
{
    const char* v = std::getenv(name);
    return (v != nullptr) ? v : "";
}

// Gathers everything a service knows. The three names may differ, as when the environment sets
// dates and numbers to different locales. Pictures, markers and number separators that the locale
// leaves empty keep a default.
LocaleData Load(const std::string& timeName, const std::string& numericName, const std::string& languageName)
{
    LocaleData d;
    d.langId = LocaleService::LanguageIdFromName(languageName);

    const PosixLocale timeLoc(LC_TIME_MASK, timeName);
    const std::string shortDate = LocaleService::PictureFromStrftime(timeLoc.Item(D_FMT));
    if (!shortDate.empty())
        d.shortDate = shortDate;
    const std::string timeFormat = LocaleService::PictureFromStrftime(timeLoc.Item(T_FMT));
    if (!timeFormat.empty())
        d.timeFormat = timeFormat;
    // The separators are read from the final pictures, so this must follow the assignments above;
    // "dd.MM.yyyy" gives ".".
    d.dateSeparator = FirstSeparator(d.shortDate, "/");
    d.timeSeparator = FirstSeparator(d.timeFormat, ":");
    // Only the English (United States) id keeps the default long picture with the month first.
    if (d.langId != 0x0409)
        d.longDate = "dddd d MMMM yyyy";
    // Locales with a 24-hour clock often define no markers; "AM" and "PM" then stay, so a picture
    // with "tt" still shows something.
    const std::string am = timeLoc.Item(AM_STR), pm = timeLoc.Item(PM_STR);
    if (!am.empty())
        d.amDesignator = am;
    if (!pm.empty())
        d.pmDesignator = pm;
    // DAY_1 is Sunday, which matches the numbering of wDayOfWeek that Render uses as the index.
    for (int i = 0; i < 7; ++i)
    {
        d.dayNames[i] = timeLoc.Item(static_cast<nl_item>(DAY_1 + i));
        d.abbrevDayNames[i] = timeLoc.Item(static_cast<nl_item>(ABDAY_1 + i));
    }
    for (int i = 0; i < 12; ++i)
    {
        d.monthNames[i] = timeLoc.Item(static_cast<nl_item>(MON_1 + i));
        d.abbrevMonthNames[i] = timeLoc.Item(static_cast<nl_item>(ABMON_1 + i));
    }

    const PosixLocale numLoc(LC_NUMERIC_MASK, numericName);
    const std::string radix = numLoc.Item(RADIXCHAR);
    if (!radix.empty())
        d.decimalSeparator = radix;
    const std::string thousands = numLoc.Item(THOUSEP);
    // Without a grouping character in the locale, the one that is not the decimal separator is
    // chosen, so the two cannot be the same: decimal "," gives ".", anything else gives ",".
    if (!thousands.empty())
        d.thousandsSeparator = thousands;
    else
        d.thousandsSeparator = (d.decimalSeparator == ",") ? "." : ",";
    // Where the comma is the decimal point, lists are separated by ';'.
    d.listSeparator = (d.decimalSeparator == ",") ? ";" : ",";
    return d;
}

// Guards the pointer below, not the service it points to.
std::mutex g_mutex;
std::shared_ptr<const LocaleService> g_service;
} // namespace

// The language id follows LC_MESSAGES, so the language can differ from the date and number
// formats.
LocaleService::LocaleService()
    : m_data(
          Load(NameFromEnvironment("LC_TIME"), NameFromEnvironment("LC_NUMERIC"), NameFromEnvironment("LC_MESSAGES")))
{}

LocaleService::LocaleService(const std::string& posixName) : m_data(Load(posixName, posixName, posixName))
{}

std::string LocaleService::NameFromEnvironment(const char* category)
{
    // LC_ALL overrides the category variable, and LANG is the last resort. A variable set to
    // nothing counts as unset at each step, and a null category goes straight from LC_ALL to LANG.
    std::string name = EnvValue("LC_ALL");
    if (name.empty() && category != nullptr)
        name = EnvValue(category);
    if (name.empty())
        name = EnvValue("LANG");
    return name.empty() ? "C" : name;
}

LANGID LocaleService::LanguageIdFromName(const std::string& posixName)
{
    // language[_COUNTRY][.codeset][@modifier]
    std::string name = posixName.substr(0, posixName.find_first_of(".@"));
    // "de_AT.UTF-8" is cut to "de_AT" and split into "de" and "AT", which gives 0x0C07. "de_LU"
    // has no row of its own and ends at the default for "de", 0x0407. The comparison is
    // case-sensitive.
    const size_t sep = name.find_first_of("_-");
    const std::string language = name.substr(0, sep);
    const std::string country = sep == std::string::npos ? std::string() : name.substr(sep + 1);
    for (const LangEntry& e : kLanguages)
    {
        if (language == e.language && (e.country == nullptr || country == e.country))
            return e.id;
    }
    return 0x0409;
}

// Walks the pattern once, collecting plain characters in literal and writing them out before the
// next field. "%-d. %B %Y" becomes "d. MMMM yyyy".
std::string LocaleService::PictureFromStrftime(const std::string& pattern)
{
    std::string out;
    std::string literal;
    auto flushLiteral = [&]() {
        if (literal.empty())
            return;
        // Letters must be quoted, or Tokenize would read them as fields: the "d" in " de " would
        // turn into the day. Such a text is written as "' de '", and an apostrophe inside it is
        // doubled.
        bool needsQuotes = false;
        for (char c : literal)
            needsQuotes = needsQuotes || std::isalpha(static_cast<unsigned char>(c)) || c == '\'';
        if (needsQuotes)
        {
            out += '\'';
            for (char c : literal)
                out += (c == '\'') ? std::string("''") : std::string(1, c);
            out += '\'';
        }
        else
        {
            out += literal;
        }
        literal.clear();
    };
    auto field = [&](const char* picture) {
        // Pending text goes out first, which keeps it in front of the field it precedes.
        flushLiteral();
        out += picture;
    };
    for (size_t i = 0; i < pattern.size(); ++i)
    {
        // A lone '%' at the very end is kept as plain text.
        if (pattern[i] != '%' || i + 1 >= pattern.size())
        {
            literal += pattern[i];
            continue;
        }
        ++i;
        // glibc flags and the E/O modifiers.
        bool noPad = false;
        // Of these only '-' changes the result, by choosing the unpadded form: "%-d" gives "d",
        // "%d" gives "dd". The others are skipped, so "%Ey" is treated like "%y".
        while (i < pattern.size() && std::strchr("-_0^#EO", pattern[i]) != nullptr)
        {
            noPad = noPad || pattern[i] == '-';
            ++i;
        }
        if (i >= pattern.size())
            break;
        switch (pattern[i])
        {
        case 'd': field(noPad ? "d" : "dd"); break;
        case 'e': field("d"); break;
        case 'm': field(noPad ? "M" : "MM"); break;
        case 'Y': field("yyyy"); break;
        case 'y': field("yy"); break;
        case 'b':
        case 'h': field("MMM"); break;
        case 'B': field("MMMM"); break;
        case 'a': field("ddd"); break;
        case 'A': field("dddd"); break;
        case 'H': field(noPad ? "H" : "HH"); break;
        case 'k': field("H"); break;
        case 'I': field(noPad ? "h" : "hh"); break;
        case 'l': field("h"); break;
        case 'M': field("mm"); break;
        case 'S': field("ss"); break;
        case 'p':
        case 'P': field("tt"); break;
        case 'T': field("HH:mm:ss"); break;
        case 'R': field("HH:mm"); break;
        case 'r': field("hh:mm:ss tt"); break;
        case 'D': field("MM/dd/yy"); break;
        case 'F': field("yyyy-MM-dd"); break;
        case 'n':
        case 't': literal += ' '; break;
        case '%': literal += '%'; break;
        default: break; // no picture equivalent (time zone, week numbers ...)
        }
    }
    // Text after the last field has no later field to write it out, such as the final "." of
    // "%d.%m.%Y.".
    flushLiteral();
    return out;
}

std::string LocaleService::GetLocaleInfo(LCTYPE item) const
{
    switch (item)
    {
    case LOCALE_SLIST: return m_data.listSeparator;
    case LOCALE_SDECIMAL: return m_data.decimalSeparator;
    case LOCALE_STHOUSAND: return m_data.thousandsSeparator;
    case LOCALE_SDATE: return m_data.dateSeparator;
    case LOCALE_STIME: return m_data.timeSeparator;
    case LOCALE_SSHORTDATE: return m_data.shortDate;
    case LOCALE_SLONGDATE: return m_data.longDate;
    case LOCALE_STIMEFORMAT: return m_data.timeFormat;
    default: return {};
    }
}

std::string LocaleService::FormatPicture(const SYSTEMTIME& st, const std::string& picture) const
{
    return Render(Tokenize(picture), st, m_data);
}

std::string LocaleService::FormatDate(const SYSTEMTIME& st, DWORD flags) const
{
    // Only the long flag is tested, so 0 and DATE_SHORTDATE both give the short date.
    return FormatPicture(st, (flags & DATE_LONGDATE) ? m_data.longDate : m_data.shortDate);
}

std::string LocaleService::FormatTime(const SYSTEMTIME& st, DWORD flags) const
{
    // The flags edit the tokens instead of the picture text, so letters inside quoted text are
    // never mistaken for fields.
    std::vector<Token> tokens = Tokenize(m_data.timeFormat);
    // When both flags are given, the one that drops minutes as well wins.
    if (flags & TIME_NOMINUTESORSECONDS)
        DropFields(tokens, "ms");
    else if (flags & TIME_NOSECONDS)
        DropFields(tokens, "s");
    if (flags & TIME_NOTIMEMARKER)
        DropFields(tokens, "t");
    if (flags & TIME_FORCE24HOURFORMAT)
    {
        // Only the letter changes and the count stays, so padding is kept. With "hh:mm:ss tt",
        // five past one in the afternoon changes from "01:05:00 PM" to "13:05:00"; the marker has
        // no use on a 24-hour clock and is dropped next.
        for (Token& t : tokens)
        {
            if (t.letter == 'h')
                t.letter = 'H';
        }
        DropFields(tokens, "t");
    }
    return Render(tokens, st, m_data);
}

std::shared_ptr<const LocaleService> GetLocaleService()
{
    // Creation happens under the lock, so threads that arrive together share one service. The
    // constructor must not call this function, since the mutex is not recursive.
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!g_service)
        g_service = std::make_shared<const LocaleService>();
    return g_service;
}

void SetLocaleService(std::shared_ptr<const LocaleService> service)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    // Callers that still hold the previous service keep it alive through their own pointer.
    // Installing nullptr makes the next GetLocaleService read the environment again.
    g_service = std::move(service);
}
} // namespace Rux

LANGID GetUserDefaultUILanguage()
{
    return Rux::GetLocaleService()->GetLanguageId();
}

// Gives the same id as GetUserDefaultUILanguage; the two are not kept apart here.
LANGID GetUserDefaultLangID()
{
    return Rux::GetLocaleService()->GetLanguageId();
}
