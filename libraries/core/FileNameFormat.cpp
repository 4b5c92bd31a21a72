/*
 * Builds names from templates by replacing tokens such as "#J" with values taken from a source
 * object. Each specifier supplies its tokens, a description and a value; FormatSpecifierSet runs
 * through them in list order, cleans each value with MakeNameValue and substitutes it in the text
 * left by the one before. The order of the list therefore affects the result. The same list also
 * yields the help text.
 */
#include "libraries/core/FileNameFormat.h"

#include "libraries/core/TimeConversion.h"
#include "libraries/core/TimeText.h"
#include "platform/suite/ResourceStrings.h"

#include <cstdio>
#include <sstream>

namespace Rux::FormatSpecifier
{

namespace
{

// Pads with zeros but does not cut: 7 gives "0007" and 12345 stays "12345".
std::string FourDigits(int value)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d", value);
    return buf;
}

// Longer than any path: a later specifier expands the tokens an earlier
// one's value holds, so names that hold tokens of the specifiers after them
// would multiply the text at every specifier. Occurrences past this length
// are left as they stand.
constexpr std::size_t kMaxExpandedLength = 32768;

// Replaces every occurrence, going on after each inserted value so that a
// value holding the token is not expanded again; the result is built once,
// not moved along at every replacement.
void ReplaceAll(std::string& text, const std::string& token, const std::string& value)
{
    // Date and time specifiers have an empty alternative token. Searching for it would match at
    // the same position for ever, as the search moves on by the token's length.
    if (token.empty())
        return;
    std::size_t pos = text.find(token);
    if (pos == std::string::npos)
        return;
    std::string out;
    std::size_t from = 0;
    do
    {
        // This replacement made and the rest of the text as it stands.
        if (out.size() + (pos - from) + value.size() + (text.size() - pos - token.size()) > kMaxExpandedLength)
            break;
        out.append(text, from, pos - from);
        out += value;
        from = pos + token.size();
    } while ((pos = text.find(token, from)) != std::string::npos);
    // Also carries over the tokens left after a break. If even the first replacement was too long,
    // from is still 0 and the text stays unchanged.
    out.append(text, from, std::string::npos);
    text = std::move(out);
}

} // namespace

// Keeps a value from adding folder levels to the name. Separators are replaced first, then leading
// pairs of dots are removed: "../x" becomes ".._x" and then "_x". Dots further in stay, and the
// result may be empty, which makes the token vanish.
std::string MakeNameValue(const std::string& value)
{
    std::string out = value;
    for (char& c : out)
        if (c == '/' || c == '\\')
            c = '_';
    while (out.compare(0, 2, "..") == 0)
        out.erase(0, 2);
    return out;
}

FormatSpecifier::FormatSpecifier(std::string token, std::string alt_token, unsigned description_id)
    : m_token(std::move(token)), m_altToken(std::move(alt_token)),
      m_description(CRuxResourceStrings::GetString(description_id))
{}

// Defines the constructor and GetValue of one specifier class. The expression is evaluated inside
// GetValue, so it can use the parameter source.
#define RUX_GENERAL(Name, token, alt, id, expr)                                                                        \
    Name::Name() : FormatSpecifier(token, alt, id)                                                                     \
    {}                                                                                                                 \
    std::string Name::GetValue(const IFormatSpecifierSource& source) const                                             \
    {                                                                                                                  \
        return expr;                                                                                                   \
    }

// Matching is case-sensitive, so the lower-case form is given as the alternative token. The number
// is the resource id of the description shown in the help text.
RUX_GENERAL(CounterNumber, "#C", "#c", 5000, FourDigits(source.GetCounterNumber()))
RUX_GENERAL(EchosounderControlSettings, "#E", "#e", 5001, source.GetEchosounderControlSettings())
RUX_GENERAL(JobNumber, "#J", "#j", 5002, source.GetJobNumber())
RUX_GENERAL(GridName, "#G", "#g", 5003, source.GetGridName(0))
RUX_GENERAL(Grid2Name, "#H", "#h", 5004, source.GetGridName(1))
RUX_GENERAL(LineName, "#L", "#l", 5005, source.GetLineName())
RUX_GENERAL(MaterialName, "#M", "#m", 5006, source.GetMaterialName())
RUX_GENERAL(SteeredNodeName, "#N", "#n", 5007, source.GetSteeredNodeName())
RUX_GENERAL(ProjectName, "#P", "#p", 5008, source.GetProjectName())
RUX_GENERAL(PrefixSequenceNumber, "#Q", "#q", 5009, FourDigits(source.GetPrefixSequenceNumber()))
RUX_GENERAL(StorageDatabaseFileName, "#S", "#s", 5010, source.GetStorageDatabaseFileName())
RUX_GENERAL(TriggerSystemName, "#T", "#t", 5011, source.GetTriggerSystemName())
RUX_GENERAL(UserName, "#U", "#u", 5012, source.GetUserName())
RUX_GENERAL(VesselName, "#V", "#v", 5013, source.GetVesselName())
RUX_GENERAL(XmlFileName, "#X", "#x", 5014, source.GetXmlFileName())
#undef RUX_GENERAL

FormatSpecifierDateTime::FormatSpecifierDateTime(const std::string& token, unsigned description_id)
    : FormatSpecifier(token, std::string(), description_id)
{}

// A fixed time from the source wins; otherwise the clock is read at each call, in UTC for time
// mode 1 and in local time for any other. The token itself serves as the format for FormatTime.
std::string FormatSpecifierDateTime::GetValue(const IFormatSpecifierSource& source) const
{
    const std::optional<CRUXTime> fixed = source.GetFixedTime();
    const CRUXTime t = fixed ? *fixed : (source.GetTimeMode() == 1 ? GetCurrentUtcTime() : GetCurrentLocalTime());
    return FormatTime(t, GetToken().c_str()).str();
}

FormatSpecifierSet::FormatSpecifierSet(const List& specifiers, const IFormatSpecifierSource* source)
    : m_specifiers(specifiers), m_source(source)
{}

// Without a source the template comes back unchanged. Only values are cleaned, so separators
// written in the template remain: "out/#J_#L" with job "A/B" and line "12" gives "out/A_B_12".
std::string FormatSpecifierSet::Expand(const std::string& name_template) const
{
    std::string result = name_template;
    if (!m_source)
        return result;
    for (const auto& specifier : m_specifiers)
    {
        if (!specifier)
            continue;
        const std::string value = MakeNameValue(specifier->GetValue(*m_source));
        ReplaceAll(result, specifier->GetToken(), value);
        ReplaceAll(result, specifier->GetAltToken(), value);
    }
    return result;
}

// A heading is written once, before the first specifier of its kind, so the list should be grouped
// by kind; otherwise later entries land under the wrong heading. A kind other than 0 or 1 gets no
// heading.
std::string FormatSpecifierSet::GetHelpText(bool withCarriageReturns) const
{
    std::ostringstream out;
    out << CRuxResourceStrings::GetString(4900) << '\n';
    bool general = false;
    bool dateTime = false;
    for (const auto& specifier : m_specifiers)
    {
        if (!specifier)
            continue;
        if (specifier->GetKind() == 0 && !general)
        {
            out << '\n' << CRuxResourceStrings::GetString(4901) << '\n';
            general = true;
        }
        else if (specifier->GetKind() == 1 && !dateTime)
        {
            out << '\n' << CRuxResourceStrings::GetString(4902) << '\n';
            dateTime = true;
        }
        out << specifier->GetDescription();
        if (withCarriageReturns)
            out << '\r';
        out << '\n';
    }
    return out.str();
}

} // namespace Rux::FormatSpecifier
