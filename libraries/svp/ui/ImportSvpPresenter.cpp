/*
 * Turns a chosen profile file into preview texts and then into a processed profile, and keeps the
 * format choice and the options consistent on the way. FormatList reads the user formats that
 * FormatSelection and ParseFile index into, so it has to run before them. SetFile or
 * SetMonitorFolder names the file, UpdateStatus parses it and fills the texts, and Import asks its
 * questions from that same analysis before it changes the parsed profile. The built-in choice is
 * held in currentFormat and the user-defined one in selectedUserFormat, which wins when it is 0 or
 * more.
 */
#include "libraries/svp/ui/ImportSvpPresenter.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "libraries/core/RUXRegistry.h"
#include "libraries/svp/ProfileReaders.h"
#include "libraries/svp/UserFormats.h"
#include "libraries/util/SoundVelocityFileName.h"
#include "platform/suite/UnitLibrary.h"

namespace Rux::Svp::ui
{
namespace fs = std::filesystem;
using Format::ASCII::CategoryInfo;
using Format::ASCII::CCategoryContainer;
using Format::ASCII::CLayout;

namespace
{
constexpr const char* kRegistrySubName = "Import Svp Dialog";
// Item data up to this value is a built-in id and anything above it a user format, so
// kUserFormatBase has to stay exactly one higher; a new built-in id above 20 moves both.
constexpr int kBuiltInMax = 20;
constexpr int kUserFormatBase = 21;
constexpr size_t kManyEntries = 2000;

std::string Limits(const char* vertical, double lo, double hi, double lo2, double hi2)
{
    char text[1024];
    std::snprintf(text, sizeof text, "%s: %.2f - %.2f, %s: %.1f - %.1f", vertical, lo, hi, "Velocity", lo2, hi2);
    return text;
}
} // namespace

// The empty string for an unlisted id makes FormatList and FormatSelection skip it. The ids have
// gaps, so a position in the list is not an id.
std::string BuiltInFormatName(int id)
{
    switch (id)
    {
    case 1: return "ASCII, AML, GMI (depth, speed)";
    case 3: return "AML SeaCast (date, time, depth, temperature, speed)";
    case 4: return "SeaBird (depth, speed, temperature, salinity)";
    case 5: return "Marimatech (count, depth, speed)";
    case 8: return "AML SmartView (time, depth, speed)";
    case 9: return "Datalog (date,time,cond,temp,depth,sal,dens,speed)";
    case 10: return "Comma Separated (depth,speed,temp,sal,cond,dens,pres)";
    case 11: return "ASCII (speed, depth)";
    case 13: return "CSV (date, time, speed, depth, temperature)";
    case 15: return "Valeport 000 format (automatic detection)";
    case 16: return "Valeport MiniSvp (pressure, temperature, speed)";
    case 17: return "AML SmartTalk scientific (date, time, pressure, speed)";
    case 18: return "Sippican XBT (depth, temperature, speed)";
    case 19: return "AML BaseX format (date, time, speed, pressure, battery)";
    case 20: return "Valeport binary format (time tick, speed, pressure, temperature)";
    default: return std::string();
    }
}

CCategoryContainer SvpCategories()
{
    using namespace Format::ASCII;
    CCategoryContainer c;
    c.SetCategory(0, {Date, "Date"});
    c.SetCategory(1, {Time, "Time"});
    const char* names[] = {"Depth", "Velocity", "Temperature", "Salinity", "Conductivity", "Density", "Pressure"};
    for (int i = 0; i < 7; ++i)
        c.SetCategory(2 + i, {Real, names[i]});
    return c;
}

std::string UnusableFormatsText(const std::vector<CLayout>& layouts)
{
    std::vector<std::string> failing;
    for (const CLayout& l : layouts)
        if (!IsUserFormatUsable(l))
            failing.push_back(l.Description);
    if (failing.empty())
        return std::string();
    const bool one = failing.size() == 1;
    std::string text = std::string("The user defined format") + (one ? ":" : "s:") + "\n\n";
    for (const std::string& name : failing)
        text += name + "\n";
    text += "\n";
    text += std::string(one ? "Is " : "Are ") + "not valid because no data is given to obtain depth or velocity.";
    return text;
}

std::string PickPreviewFile(const std::vector<std::string>& files)
{
    for (const std::string& f : files)
        if (IsProfileFileName(f))
            return f;
    return files.empty() ? std::string() : files.front();
}

std::vector<std::string> FilesOfFolder(const std::string& folder)
{
    std::vector<std::string> files;
    std::error_code ec;
    // The error_code overloads keep a missing or unreadable folder from throwing; it gives an
    // empty list instead.
    if (folder.empty() || !fs::is_directory(folder, ec))
        return files;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec))
            files.push_back(it->path().string());
    // Directory iteration has no defined order, and PickPreviewFile takes the first match.
    std::sort(files.begin(), files.end());
    return files;
}

CImportSvpPresenter::CImportSvpPresenter(const std::string& folder_, const sSvpImportSettings& settings_,
                                         const std::string& file_, double latitude_, int mode_,
                                         std::string userFormatsPath_)
    : settings(settings_), mode(mode_), folder(folder_), file(file_), latitude(latitude_),
      userFormatsPath(std::move(userFormatsPath_))
{
    // When the settings name neither a built-in nor a user format, built-in 1 is preselected. With
    // format 0 and userFormat 2, currentFormat stays 0 and selectedUserFormat decides.
    currentFormat = settings.format == 0 && settings.userFormat == -1 ? 1 : settings.format;
    selectedUserFormat = settings.userFormat;
    EnsureUserDefinedSvpFormatsFile(userFormatsPath);
}

void CImportSvpPresenter::LoadOptions(const std::string& applicationName)
{
    if (mode != kImport)
        return;
    CRUXRegistry r(applicationName.c_str(), kRegistrySubName, 2, 1);
    // A flag missing from the store leaves the setting as it was passed to the constructor.
    const auto flag = [&r](const char* name, bool& value) {
        int v = 0;
        if (r.ReadInt(name, v))
            value = v != 0;
    };
    flag("Use Depth Interval", settings.useDepthInterval);
    r.ReadDouble("Depth Interval", settings.depthInterval);
    flag("Convert Pressure To Depth", settings.convertPressureToDepth);
    flag("Apply Pressure Offset", settings.applyPressureOffset);
    r.ReadDouble("Pressure Offset", settings.pressureOffset);
    flag("Recalculate Density", settings.recalculateDensity);
    flag("Reject Duplicate Depths", settings.rejectDuplicateDepths);
    flag("Enable filter down or up cast", settings.filterCast);
    int cast = settings.cast;
    if (r.ReadInt("Filter down or up cast", cast))
        settings.cast = cast == 1 ? 1 : 0;
}

// Writes the same names that LoadOptions reads; a name changed in one must change in the other, or
// the option is no longer remembered. Format and folder are not stored here.
void CImportSvpPresenter::SaveOptions(const std::string& applicationName) const
{
    CRUXRegistry r(applicationName.c_str(), kRegistrySubName, 2, 1);
    r.WriteInt("Use Depth Interval", settings.useDepthInterval ? 1 : 0);
    r.WriteDouble("Depth Interval", settings.depthInterval);
    r.WriteInt("Convert Pressure To Depth", settings.convertPressureToDepth ? 1 : 0);
    r.WriteInt("Apply Pressure Offset", settings.applyPressureOffset ? 1 : 0);
    r.WriteDouble("Pressure Offset", settings.pressureOffset);
    r.WriteInt("Recalculate Density", settings.recalculateDensity ? 1 : 0);
    r.WriteInt("Reject Duplicate Depths", settings.rejectDuplicateDepths ? 1 : 0);
    r.WriteInt("Enable filter down or up cast", settings.filterCast ? 1 : 0);
    r.WriteInt("Filter down or up cast", settings.cast);
}

// Also refreshes m_builtInCount and m_userFormats, which the index calculations elsewhere rely on.
// Ids without a name are left out, so id 3 stands at index 1.
std::vector<FormatEntry> CImportSvpPresenter::FormatList()
{
    std::vector<FormatEntry> list;
    for (int id = 1; id <= kBuiltInMax; ++id)
        if (!BuiltInFormatName(id).empty())
            list.push_back({BuiltInFormatName(id) + "*", id});
    m_builtInCount = int(list.size());
    ReadUserDefinedSvpFormats(userFormatsPath, m_userFormats);
    // The item data carries the user format's index: the third one gets 21 + 2 = 23, which
    // ChooseFormat turns back into 2.
    for (size_t i = 0; i < m_userFormats.size(); ++i)
        list.push_back({m_userFormats[i].Description, kUserFormatBase + int(i)});
    list.push_back({"<Add or edit customized formats>", -1});
    return list;
}

// Gives the list position, not the item data. User formats follow the built-in ones, so with 15
// built-in entries user format 1 is at 16, while built-in id 4 is at 2. A user index beyond the
// formats read, or an unlisted id, falls back to the first entry.
int CImportSvpPresenter::FormatSelection() const
{
    if (selectedUserFormat >= 0)
        return size_t(selectedUserFormat) < m_userFormats.size() ? m_builtInCount + selectedUserFormat : 0;
    int index = 0;
    for (int id = 1; id <= kBuiltInMax; ++id)
        if (!BuiltInFormatName(id).empty())
        {
            if (id == currentFormat)
                return index;
            ++index;
        }
    return 0;
}

// Keeps the two kinds of choice exclusive in the settings: a user format sets format to 0, a
// built-in one sets userFormat to -1. currentFormat keeps the last built-in id while a user format
// is selected. Values below 1 change nothing.
void CImportSvpPresenter::ChooseFormat(int data)
{
    if (data > kBuiltInMax)
    {
        selectedUserFormat = data - kUserFormatBase;
        settings.format = 0;
        settings.userFormat = selectedUserFormat;
    }
    else if (data >= 1)
    {
        currentFormat = data;
        settings.format = data;
        selectedUserFormat = -1;
        settings.userFormat = -1;
    }
}

void CImportSvpPresenter::AfterUserFormatsEdited(int editorIndex, const Tell& tell)
{
    ReadUserDefinedSvpFormats(userFormatsPath, m_userFormats);
    int index = editorIndex;
    // Without user formats the first position after the built-in ones is the edit entry, so -1
    // steps back to the last built-in format.
    if (m_userFormats.empty() && index == 0)
        index = -1;
    const std::string unusable = UnusableFormatsText(m_userFormats);
    if (!unusable.empty() && tell)
        tell(unusable);
    const std::vector<FormatEntry> list = FormatList();
    // The entry at built-ins + index: a user format, or the last built-in one when the index is -1.
    const int at = std::clamp(m_builtInCount + index, 0, int(list.size()) - 1);
    // An index past the last user format lands on the edit entry, whose -1 leaves the former
    // choice in place. With 15 built-in and 2 user formats, index 1 gives position 16 and index 2
    // the edit entry at 17.
    const int data = list[size_t(at)].data;
    if (data != -1)
        ChooseFormat(data);
}

void CImportSvpPresenter::SetFile(const std::string& path)
{
    analysis = ProfileAnalysis();
    profile.Reset();
    file = path;
    const size_t slash = path.find_last_of("/\\");
    // Both separators are accepted: "data/cast1.txt" gives "data", and a bare file name gives an
    // empty folder.
    folder = slash == std::string::npos ? std::string() : path.substr(0, slash);
    settings.folder = folder;
}

void CImportSvpPresenter::SetMonitorFolder(const std::string& path)
{
    settings.folder = path;
    const std::vector<std::string> files = FilesOfFolder(path);
    filesInFolder = int(files.size());
    file = PickPreviewFile(files);
}

// Clears all results first, so each early return leaves an empty profile and parsed false. A user
// format is read with format number 0 and its layout, a built-in one with its id and an empty
// layout. A user index outside m_userFormats fails, which is also the case before FormatList has
// filled them.
bool CImportSvpPresenter::ParseFile()
{
    profile.Reset();
    analysis = ProfileAnalysis();
    parsed = false;
    separateCasts = false;
    if (file.empty())
        return false;
    static const CLayout none;
    const bool user = selectedUserFormat >= 0;
    if (user && size_t(selectedUserFormat) >= m_userFormats.size())
        return false;
    const CLayout& layout = user ? m_userFormats[size_t(selectedUserFormat)] : none;
    parsed = ReadAndAnalyseProfile(file, profile, analysis, user ? 0 : currentFormat, layout, GetConvToMeters());
    separateCasts = parsed && profile.HasBothCasts();
    return parsed;
}

void CImportSvpPresenter::UpdateStatus(bool placeholder)
{
    std::error_code ec;
    if (mode == kMonitor)
        fileText = settings.folder.empty() || !fs::is_directory(settings.folder, ec) ? "Please select a folder"
                                                                                     : settings.folder;
    else
        fileText = file.empty() ? "Please select file first" : file;
    statusWarning = entriesWarning = false;
    if (placeholder)
    {
        statusText = "---";
        entriesText.clear();
        contentsText = "---";
        limitsText.clear();
        return;
    }
    if (!ParseFile())
    {
        statusText = "ERROR - Format not recognized or no entries found";
        statusWarning = true;
        entriesText.clear();
        contentsText = "---";
        limitsText.clear();
    }
    else
    {
        if (!analysis.velocityOk)
        {
            statusText = "ERROR - Invalid sound velocity";
            statusWarning = true;
        }
        else if (analysis.depthOk)
        {
            statusText = "OK";
        }
        else if (analysis.pressureOk)
        {
            statusText = "OK - Invalid depth but this can be re-calculated from pressure";
            statusWarning = true;
            // The depth can then only come from the pressure, so the conversion is switched on for
            // the operator, and ConfirmImport does not ask about the depth.
            settings.convertPressureToDepth = true;
        }
        else
        {
            statusText = "ERROR - Invalid depth";
            statusWarning = true;
        }
        const size_t n = profile.samples.size();
        // The monitor counts files here instead of samples. In import mode 2000 samples pass
        // without a warning and 2001 give one, which does not stop the import.
        if (mode == kMonitor)
            entriesText = "Files in folder: " + std::to_string(filesInFolder);
        else if (n > kManyEntries)
        {
            entriesText = std::to_string(n) + ". WARNING - more than 2000 entries";
            entriesWarning = true;
        }
        else
            entriesText = std::to_string(n);
        const std::pair<bool, const char*> columns[] = {
            {analysis.velocityOk, "Velocity"},         {analysis.depthOk, "Depth"},
            {analysis.temperatureOk, "Temperature"},   {analysis.salinityOk, "Salinity"},
            {analysis.conductivityOk, "Conductivity"}, {analysis.densityOk, "Density"},
            {analysis.pressureOk, "Pressure"}};
        contentsText.clear();
        for (const auto& [ok, name] : columns)
            if (ok)
                contentsText += (contentsText.empty() ? "" : ", ") + std::string(name);
        // Pressure takes the place of depth only when the depth is bad and the pressure good; with
        // both bad the depth limits are shown.
        const bool byDepth = analysis.depthOk || !analysis.pressureOk;
        const int vertical = byDepth ? kColumnDepth : kColumnPressure;
        limitsText = Limits(byDepth ? "Depth" : "Pressure", profile.GetColumnStatistic(vertical, kStatisticMinimum),
                            profile.GetColumnStatistic(vertical, kStatisticMaximum),
                            profile.GetColumnStatistic(kColumnVelocity, kStatisticMinimum),
                            profile.GetColumnStatistic(kColumnVelocity, kStatisticMaximum));
    }
    // Only a failed parse disables the import. A bad velocity or depth leaves it enabled, because
    // ConfirmImport lets the operator go on.
    if (mode == kImport)
        importEnabled = parsed;
}

bool CImportSvpPresenter::ConfirmImport(const Ask& ask) const
{
    // Without a callback a Yes/No question counts as No and the other boxes as confirmed, so such
    // an import stops at an invalid velocity but goes on with default values.
    const auto asked = [&ask](const std::string& text, Buttons b) { return ask ? ask(text, b) : b != kYesNo; };
    if (!analysis.velocityOk && !asked("Invalid sound velocity, ignore and continue import?", kYesNo))
        return false;
    if (!analysis.depthOk && !settings.convertPressureToDepth &&
        !asked("Invalid depth, ignore and continue import?", kYesNo))
        return false;
    if (settings.convertPressureToDepth)
    {
        if (!analysis.pressureOk)
        {
            asked("Invalid Pressure, import can not be completed", kOk);
            return false;
        }
        if (!analysis.temperatureOk || !analysis.salinityOk)
        {
            const std::string required =
                ", this is required for pressure to depth conversion, continue import with default value(s)?";
            std::string text;
            // Valid salinity here means that the temperature is the bad one. The middle case needs
            // no default value, since the salinity is worked out from the other three columns.
            if (analysis.salinityOk)
                text = "Invalid Temperature" + required;
            else if (analysis.temperatureOk && analysis.pressureOk && analysis.velocityOk)
                text = "Invalid salinity, this is required for pressure to depth conversion. The salinity will be "
                       "calculated from temperature, pressure and velocity values.";
            else
                text = "Invalid Salinity" + required;
            if (!asked(text, kOkCancel))
                return false;
        }
    }
    return true;
}

bool CImportSvpPresenter::Import(const Ask& ask, const std::string& applicationName)
{
    if (!ConfirmImport(ask))
        return false;
    // The cast filter is offered only for a profile with a down- and an up-cast;
    // a choice remembered from another import must not cut a single cast.
    Rux::Svp::sSvpImportSettings options = settings;
    options.filterCast = settings.filterCast && separateCasts;
    // The options are applied first, so that the range check sees the converted depths, and the
    // flags are set last for the samples that remain. The steps work on the profile member itself,
    // so a repeated import needs a new parse.
    ApplyImportOptions(profile, options, latitude, MetersToUnits(1.0));
    profile.RemoveOutOfRange(GetConvToMeters(), true);
    profile.SetRangeFlags(GetConvToMeters());
    // Stores settings and not the narrowed options, so a cast filter dropped for this profile
    // stays on for the next one.
    SaveOptions(applicationName);
    return true;
}

// Also clears settings.folder and settings.userFormat; currentFormat, selectedUserFormat and the
// parsed data keep their values.
void CImportSvpPresenter::Reset()
{
    settings = sSvpImportSettings();
}
} // namespace Rux::Svp::ui
