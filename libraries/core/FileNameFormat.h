#pragma once
// File-name format specifiers: tokens such as "#L" or "%Y" in a name template
// stand for values of the running session. A specifier set expands templates
// and writes the help text that lists its tokens.

#include "libraries/core/RUXTime.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Rux::FormatSpecifier
{

// Where the values come from; the session objects implement it.
class IFormatSpecifierSource
{
public:
    virtual int GetCounterNumber() const = 0;
    virtual std::string GetEchosounderControlSettings() const = 0;
    virtual std::string GetGridName(int index) const = 0; // 0 the first grid, 1 the second
    virtual std::string GetJobNumber() const = 0;
    virtual std::string GetLineName() const = 0;
    virtual std::string GetMaterialName() const = 0;
    virtual std::string GetSteeredNodeName() const = 0;
    virtual std::string GetProjectName() const = 0;
    virtual int GetPrefixSequenceNumber() const = 0;
    virtual std::string GetStorageDatabaseFileName() const = 0;
    virtual std::string GetTriggerSystemName() const = 0;
    virtual std::string GetUserName() const = 0;
    virtual std::string GetVesselName() const = 0;
    virtual std::string GetXmlFileName() const = 0;
    virtual int GetTimeMode() const = 0; // 1 UTC, anything else local time
    virtual std::optional<CRUXTime> GetFixedTime() const = 0;
    virtual ~IFormatSpecifierSource() = default;
};

class FormatSpecifier
{
public:
    FormatSpecifier(std::string token, std::string alt_token, unsigned description_id);
    virtual std::string GetValue(const IFormatSpecifierSource& source) const = 0;
    virtual ~FormatSpecifier() = default;
    virtual int GetKind() const { return 0; }

    std::string GetToken() const { return m_token; }
    std::string GetAltToken() const { return m_altToken; }
    const std::string& GetDescription() const { return m_description; }

private:
    std::string m_token;
    std::string m_altToken;
    std::string m_description;
};

#define RUX_GENERAL_FORMAT_SPECIFIER(Name)                                                                             \
    class Name : public FormatSpecifier                                                                                \
    {                                                                                                                  \
    public:                                                                                                            \
        Name();                                                                                                        \
        std::string GetValue(const IFormatSpecifierSource& source) const override;                                     \
    };

RUX_GENERAL_FORMAT_SPECIFIER(CounterNumber)
RUX_GENERAL_FORMAT_SPECIFIER(EchosounderControlSettings)
RUX_GENERAL_FORMAT_SPECIFIER(JobNumber)
RUX_GENERAL_FORMAT_SPECIFIER(GridName)
RUX_GENERAL_FORMAT_SPECIFIER(Grid2Name)
RUX_GENERAL_FORMAT_SPECIFIER(LineName)
RUX_GENERAL_FORMAT_SPECIFIER(MaterialName)
RUX_GENERAL_FORMAT_SPECIFIER(SteeredNodeName)
RUX_GENERAL_FORMAT_SPECIFIER(ProjectName)
RUX_GENERAL_FORMAT_SPECIFIER(PrefixSequenceNumber)
RUX_GENERAL_FORMAT_SPECIFIER(StorageDatabaseFileName)
RUX_GENERAL_FORMAT_SPECIFIER(TriggerSystemName)
RUX_GENERAL_FORMAT_SPECIFIER(UserName)
RUX_GENERAL_FORMAT_SPECIFIER(VesselName)
RUX_GENERAL_FORMAT_SPECIFIER(XmlFileName)
#undef RUX_GENERAL_FORMAT_SPECIFIER

// A date or time part; the token is itself a strftime conversion.
class FormatSpecifierDateTime : public FormatSpecifier
{
public:
    FormatSpecifierDateTime(const std::string& token, unsigned description_id);
    std::string GetValue(const IFormatSpecifierSource& source) const override;
    int GetKind() const override { return 1; }
};

#define RUX_DATETIME_FORMAT_SPECIFIER(Name, token, id)                                                                 \
    class Name : public FormatSpecifierDateTime                                                                        \
    {                                                                                                                  \
    public:                                                                                                            \
        Name() : FormatSpecifierDateTime(token, id) {}                                                                 \
    };

RUX_DATETIME_FORMAT_SPECIFIER(JulianDay, "%j", 5500)
RUX_DATETIME_FORMAT_SPECIFIER(DayNumber, "%d", 5501)
RUX_DATETIME_FORMAT_SPECIFIER(MonthNumber, "%m", 5502)
RUX_DATETIME_FORMAT_SPECIFIER(YearNumberNoCentury, "%y", 5503)
RUX_DATETIME_FORMAT_SPECIFIER(YearNumberWithCentury, "%Y", 5504)
RUX_DATETIME_FORMAT_SPECIFIER(WeekdayNameAbbreviated, "%a", 5505)
RUX_DATETIME_FORMAT_SPECIFIER(WeekdayName, "%A", 5506)
RUX_DATETIME_FORMAT_SPECIFIER(MonthNameAbbreviated, "%b", 5507)
RUX_DATETIME_FORMAT_SPECIFIER(MonthName, "%B", 5508)
RUX_DATETIME_FORMAT_SPECIFIER(HoursIn24Format, "%H", 5512)
RUX_DATETIME_FORMAT_SPECIFIER(HoursIn12Format, "%I", 5513)
RUX_DATETIME_FORMAT_SPECIFIER(Minutes, "%M", 5514)
RUX_DATETIME_FORMAT_SPECIFIER(Seconds, "%S", 5515)
RUX_DATETIME_FORMAT_SPECIFIER(AmPmIndicator, "%p", 5516)
RUX_DATETIME_FORMAT_SPECIFIER(WeekdayNumber, "%w", 5519)
RUX_DATETIME_FORMAT_SPECIFIER(WeekNumberStartingMonday, "%W", 5520)
RUX_DATETIME_FORMAT_SPECIFIER(WeekNumberStartingSunday, "%U", 5521)
#undef RUX_DATETIME_FORMAT_SPECIFIER

class FormatSpecifierSet
{
public:
    using List = std::vector<std::shared_ptr<FormatSpecifier>>;

    FormatSpecifierSet(const List& specifiers, const IFormatSpecifierSource* source);

    std::string Expand(const std::string& name_template) const;
    std::string GetHelpText(bool withCarriageReturns = false) const;
    const List& GetSpecifiers() const { return m_specifiers; }

private:
    List m_specifiers;
    const IFormatSpecifierSource* m_source;
};

// A value made safe to stand inside a file name: it cannot add folders.
std::string MakeNameValue(const std::string& value);

} // namespace Rux::FormatSpecifier
