/*
 * Checks the geoid and level models that a datum names, splits and builds the packed ids that hold
 * both numbers, and fills choice lists with models or model files. Checks start from the
 * CGeoidInfo of a number, which decides whether the file comes from the definition or from the
 * caller, and end in flags where 0 means nothing was found wrong. Geoid numbers up to 1 and level
 * numbers up to 1000 count as having no model to check in the paired checks. The datum and
 * packed-id variants unpack their input and pass it on to the same two routines.
 */
#include "libraries/geodesy/geoid/HeightModels.h"

#include <algorithm>
#include <boost/filesystem.hpp>
#include <cctype>
#include <cmath>
#include <cstring>
#include <memory>

#include "libraries/core/ProjectFolders.h"
#include "libraries/core/QLog.h"
#include "libraries/database/HdrGeodeticRecords.h"
#include "libraries/geodesy/geoid/GeoidInfo.h"
#include "libraries/geodesy/geoid/GeoidList.h"
#include "libraries/ui/base/ChoiceList.h"

namespace
{

struct HeightModelText
{
    int id;
    const char* text;
};

// The vertical-datum texts of the datum front end's message table that the checks and lists use.
constexpr HeightModelText kTexts[] = {
    {43001, "Please verify that Database Setup is using the correct vertical datums and that the required geoid "
            "model files are found.\n\nFailure to do so may result in incorrect survey positioning."},
    {43003, "Geoid file %s was not found in the Dorvu search paths."},
    {43008, "Survey Datum will be used for Chart Datum or Mean Water Level Model."},
    {43009, "Geoid Model will be used for Chart Datum or Mean Water Level Model."},
    {43010, "No height model files available"},
    {43011, "No height datum model available"},
    {43012, "No geoid height model available"},
    {43013, "No height level model available"},
    {42718, "Not Available"},
    {42756, "No Files Found"},
};

// Text 43003 with the file in place of "%s"; the file is never read as a format.
std::string FileNotFound(const std::string& file)
{
    std::string text = GetHeightModelText(43003);
    // Replaces the first placeholder alone, so a "%s" inside the file name stays as it is.
    const std::size_t at = text.find("%s");
    if (at != std::string::npos)
        text.replace(at, 2, file);
    return text;
}

std::string HeightModelLower(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The given settings, or the current project's for the time of the call.
class ProjectFor
{
public:
    // With null settings the object owns the project folders it creates, so the pointer from get()
    // must not be used after the object is gone. Settings passed in are borrowed and must outlive
    // it.
    explicit ProjectFor(const Rux::IProjectFolders* settings) : m_settings(settings)
    {
        if (!m_settings)
        {
            m_current = Rux::CreateProjectFolders();
            m_settings = m_current.get();
        }
    }
    const Rux::IProjectFolders* get() const { return m_settings; }

private:
    const Rux::IProjectFolders* m_settings;
    // Keeps the created settings alive; stays empty when the caller gave its own.
    std::shared_ptr<Rux::IProjectFolders> m_current;
};

// The configured project model extension in place of "pro"; the file found in the
// shared geoid folders or the project, or the file as it then is and false.
bool LookUpProjectFile(std::string& file, const Rux::IProjectFolders* settings)
{
    if (IsProFile(file))
    {
        const std::string ext = GetProjectGeoidFileExt();
        // Cuts the last three characters, relying on IsProFile to accept only names with that
        // ending, and appends the configured extension in its own letter case: "site.pro" with
        // "abc" becomes "site.abc".
        if (HeightModelLower(ext) != "pro")
            file = file.substr(0, file.size() - 3) + ext;
    }
    const ProjectFor project(settings);
    // The extension has already been swapped here, so a failed search leaves the caller with the
    // name that was searched for, which is the one to report.
    const std::string found = FindProjectGeoidFile(file, project.get());
    if (found.empty())
        return false;
    file = found;
    return true;
}

// Steps 1 and 2 of a model's check: its definition and the file to check.
CGeoidInfo DefinitionToCheck(int number, const std::string& given, std::string& fileToCheck,
                             const Rux::IProjectFolders* settings)
{
    CGeoidInfo d(number);
    fileToCheck.clear();
    // A model with a fixed file is checked by its definition's file, and the given name is
    // ignored. A project model takes the given name; if that is empty, fileToCheck stays empty and
    // the callers skip resolving a file.
    if (!IsProjectFileCalc(d.CalcOption))
        fileToCheck = d.GeoidFile;
    else if (!given.empty())
    {
        fileToCheck = given;
        // Only a file that was found replaces the one in the definition; otherwise fileToCheck
        // alone carries the name that failed.
        if (LookUpProjectFile(fileToCheck, settings))
            d.GeoidFile = fileToCheck;
    }
    return d;
}

// Reads a fixed-size character field that may be filled to its last byte without a terminator;
// strnlen keeps the read within size.
std::string BoundedText(const char* text, std::size_t size)
{
    return std::string(text, strnlen(text, size));
}

// The result points into the list, so it is valid only while the list lives unchanged. Geoid
// models are searched before level models.
const CGeoidInfo* FindIn(const CGeoidList& list, int id)
{
    for (const auto* models : {&list.GeoidModels, &list.LevelModels})
        for (const CGeoidInfo& d : *models)
            if (d.Id == id)
                return &d;
    return nullptr;
}

// Fills from a list; only models passing the filter are added.
template <class Filter>
bool FillFromList(CChoiceList& combo, int mode, int first, int selected, bool usableOnly, bool datumNames,
                  int placeholder, Filter keep)
{
    combo.ResetContent();
    CGeoidList list(mode, first, selected, usableOnly ? 1 : 0);
    // The list hands out ids, and the definition is looked up for its names; an id found in
    // neither vector is passed over. Each row carries the model's number as its data.
    for (int id = list.GetFirstId(); CGeoidList::IsValidId(id); id = list.GetNextId())
    {
        const CGeoidInfo* d = FindIn(list, id);
        if (!d || !keep(*d))
            continue;
        combo.AddString(datumNames ? d->DatumName : d->ShortName, id);
    }
    // An empty list gets one row with data -1. The count below includes this row, so callers
    // recognise the absence of models by the data, not by the return value.
    if (combo.GetCount() == 0)
        combo.AddString(GetHeightModelText(datumNames ? placeholder : 42718), -1);
    return combo.GetCount() > 0;
}

bool FillModels(CChoiceList& combo, int mode, int first, int selected, bool usableOnly, bool datumNames)
{
    // Mode 2 covers both kinds, 0 geoid models and 1 level models. The chosen text shows only in
    // lists of datum names; lists of short names use 42718.
    const int placeholder = mode == 2 ? 43011 : mode == 0 ? 43012 : 43013;
    return FillFromList(combo, mode, first, selected, usableOnly, datumNames, placeholder,
                        [](const CGeoidInfo&) { return true; });
}

} // namespace

const char* GetHeightModelText(int id)
{
    for (const HeightModelText& t : kTexts)
        if (t.id == id)
            return t.text;
    // An unknown id gives an empty text rather than null, so callers can append or search the
    // result without testing it.
    return "";
}

std::string GetHeightModelDatumName(int id)
{
    return CGeoidInfo(id).DatumName;
}

std::string GetHeightModelShortName(int id)
{
    return CGeoidInfo(id).ShortName;
}

std::string GetHeightModelName(int number, bool datumNames)
{
    return datumNames ? GetHeightModelDatumName(number) : GetHeightModelShortName(number);
}

std::string GetHeightModelLabel(int number, bool datumNames, const std::string& file)
{
    std::string name = GetHeightModelName(number, datumNames);
    if (file.empty())
        return name;
    // Keeps the name up to and including the first " - " and puts the file in place of the rest:
    // "ABC - Model" becomes "ABC - " followed by the file's name. A name without a dash, or one
    // that starts with it, is replaced entirely.
    const std::size_t dash = name.find(" - ");
    name = dash != std::string::npos && dash > 0 ? name.substr(0, dash + 3) : std::string();
    return name + ExtractFileName(file, false);
}

// Checks both models and gathers every finding, so one call can return several flags and several
// lines. With report 0 no text is built; 1 also writes it to the log, and other values only hand
// it out through message.
int VerifyHeightModels(int geoid, int level, const std::string& geoidFile, const std::string& levelFile,
                       const Rux::IProjectFolders* settings, std::string* message, int report)
{
    std::string text;
    int flags = 0;
    auto verify = [&](int number, const std::string& given, int unknownFlag) {
        std::string file;
        CGeoidInfo d = DefinitionToCheck(number, given, file, settings);
        // An unknown number does not end the check: the file tests below still run on whatever
        // definition CGeoidInfo gave.
        if (!d.HasId(number))
            flags |= unknownFlag;
        if (!d.IsUsable())
        {
            flags |= kHeightModelFileMissing;
            if (report != 0)
                text += FileNotFound(d.GeoidFile) + "\n";
        }
        // Resolving works on a copy, so the line below names the file as it was asked for.
        std::string resolved = file;
        if (!file.empty() && !d.ResolveFile(resolved, settings))
        {
            flags |= kHeightModelFileMissing;
            if (report != 0)
                text += FileNotFound(ExtractFileName(file, false)) + "\n";
        }
    };
    // The limits match those in CheckHeightModels: geoid 5 with level 1000 checks the geoid alone.
    if (geoid > 1)
        verify(geoid, geoidFile, kGeoidModelUnknown);
    if (level > 1000)
        verify(level, levelFile, kLevelModelUnknown);
    if (!text.empty())
    {
        if (flags & (kGeoidModelUnknown | kHeightModelFileMissing))
            text += GetHeightModelText(43008);
        else if (flags & kLevelModelUnknown)
            text += GetHeightModelText(43009);
        // The text lists the files one per line, then what will be used instead, then a blank line
        // and the general advice.
        text += std::string("\n\n") + GetHeightModelText(43001);
        if (report == 1)
            QLog::LogText(QLog::Error, text);
    }
    // Assigned even when nothing was found, so a text left over from an earlier call is cleared.
    if (message)
        *message = text;
    return flags;
}

int CheckHeightModels(int geoid, int level, const std::string& geoidFile, const std::string& levelFile,
                      const Rux::IProjectFolders* settings, int check)
{
    // Returns 0 when neither number calls for a model. Otherwise kHeightModelConsidered is set,
    // even with check 0, so a result other than 0 does not by itself mean a failure.
    if (geoid <= 1 && level <= 1000)
        return 0;
    int flags = kHeightModelConsidered;
    // Passes report 1, so failures are logged here, while the text itself is not returned.
    if (check != 0)
        flags |= VerifyHeightModels(geoid, level, geoidFile, levelFile, settings, nullptr, 1);
    return flags;
}

int CheckDatumHeightModels(const sDatumDef& d, const Rux::IProjectFolders* settings, int check)
{
    // The datum's name fields are read with their own sizes as bounds.
    return CheckHeightModels(d.geoid_model, d.level_model, BoundedText(d.geoid_name, sizeof d.geoid_name),
                             BoundedText(d.level_name, sizeof d.level_name), settings, check);
}

int CheckHeightModelsById(int packedId, const Rux::IProjectFolders* settings, int check)
{
    // A packed id holds no file names, so project models are checked without one: their usability
    // is still tested, but no file is resolved.
    return CheckHeightModels(GetGeoidModelId(packedId), GetLevelModelId(packedId), {}, {}, settings, check);
}

int VerifyHeightModelsById(int packedId, const Rux::IProjectFolders* settings, std::string* message, int report)
{
    return VerifyHeightModels(GetGeoidModelId(packedId), GetLevelModelId(packedId), {}, {}, settings, message, report);
}

int VerifyDatumHeightModels(const sDatumDef& d, const Rux::IProjectFolders* settings, std::string* message, int report)
{
    return VerifyHeightModels(d.geoid_model, d.level_model, BoundedText(d.geoid_name, sizeof d.geoid_name),
                              BoundedText(d.level_name, sizeof d.level_name), settings, message, report);
}

// Checks one number of either kind; callers below pass level numbers too, and an unknown one gives
// kGeoidModelUnknown as well. Unlike VerifyHeightModels it applies no lower limits and stops at
// the first finding, so at most one flag is returned.
int VerifyGeoidModel(int number, std::string& file, const Rux::IProjectFolders* settings, int report)
{
    std::string toCheck;
    CGeoidInfo d = DefinitionToCheck(number, file, toCheck, settings);
    // Hands back the path found, or the name with its extension swapped, even if the check fails
    // afterwards. Models with a fixed file leave the caller's name untouched.
    if (IsProjectFileCalc(d.CalcOption) && !file.empty())
        file = toCheck;
    std::string line;
    int flags = 0;
    std::string resolved = toCheck;
    if (!d.HasId(number))
        flags = kGeoidModelUnknown;
    else if (!d.IsUsable())
    {
        flags = kHeightModelFileMissing;
        line = FileNotFound(d.GeoidFile);
    }
    else if (!toCheck.empty() && !d.ResolveFile(resolved, settings))
    {
        flags = kHeightModelFileMissing;
        line = FileNotFound(ExtractFileName(toCheck, false));
    }
    // An unknown number leaves line empty and is therefore not logged; the caller learns of it
    // from the flag.
    if (report == 1 && !line.empty())
        QLog::LogText(QLog::Error, line + "\n" + GetHeightModelText(43008) + "\n\n" + GetHeightModelText(43001));
    return flags;
}

int VerifyGeoidModel(int number, const Rux::IProjectFolders* settings, int report)
{
    // The full check needs a string it may write to; an empty one also means no project file is
    // given.
    std::string none;
    return VerifyGeoidModel(number, none, settings, report);
}

int ResolveProjectModelFile(int /*number*/, std::string& file, const Rux::IProjectFolders* settings)
{
    // No file name is not an error here; the model number plays no part in the result.
    if (file.empty())
        return 0;
    return LookUpProjectFile(file, settings) ? 0 : kHeightModelFileMissing;
}

int ResolveHeightModelFiles(int geoid, int level, std::string& geoidFile, std::string& levelFile,
                            const Rux::IProjectFolders* settings)
{
    // With both names empty the result is 1 before either number is looked at, so it must be told
    // apart from the flags below.
    if (geoidFile.empty() && levelFile.empty())
        return 1;
    int flags = 0;
    // A model above the limit needs a name that can be found. Geoid 5 with a file that exists and
    // level 1200 without a name gives kLevelModelFileMissing alone. Found names are replaced by
    // their paths.
    if (geoid >= 2 && (geoidFile.empty() || !LookUpProjectFile(geoidFile, settings)))
        flags |= kHeightModelFileMissing;
    if (level > 1000 && (levelFile.empty() || !LookUpProjectFile(levelFile, settings)))
        flags |= kLevelModelFileMissing;
    return flags;
}

// Both numbers are written before the check, so they are valid even when the result is false. The
// level is not checked once the geoid has failed.
bool SplitHeightModelId(int packedId, int& geoid, int& level, bool check)
{
    geoid = GetGeoidModelId(packedId);
    level = GetLevelModelId(packedId);
    if (!check)
        return true;
    return VerifyGeoidModel(geoid, nullptr, 0) == 0 && VerifyGeoidModel(level, nullptr, 0) == 0;
}

bool ExtractGeoidModel(int packedId, int& geoid, bool check)
{
    // As in the split, the number is handed out whether or not it passes the check.
    geoid = GetGeoidModelId(packedId);
    return !check || VerifyGeoidModel(geoid, nullptr, 0) == 0;
}

bool ExtractLevelModel(int packedId, int& level, bool check)
{
    level = GetLevelModelId(packedId);
    return !check || VerifyGeoidModel(level, nullptr, 0) == 0;
}

bool ComposeHeightModelId(int& packedId, int geoid, int level, bool check)
{
    // The id is built in stages, so a failure leaves a defined value: 0 if the geoid fails, the
    // geoid with level 1000 if the level fails.
    packedId = 0;
    if (check && VerifyGeoidModel(geoid, nullptr, 0) != 0)
        return false;
    packedId = MakeHeightModelId(geoid, 1000);
    if (check && VerifyGeoidModel(level, nullptr, 0) != 0)
        return false;
    packedId = MakeHeightModelId(geoid, level);
    return true;
}

bool ReplaceGeoidModel(int& packedId, int geoid, bool check)
{
    // The level must be read before packedId is overwritten. A false return has already changed
    // packedId, which then holds the level number alone, so a caller that needs the old id keeps a
    // copy.
    const int level = GetLevelModelId(packedId);
    packedId = level;
    if (check && VerifyGeoidModel(geoid, nullptr, 0) != 0)
        return false;
    packedId = MakeHeightModelId(geoid, level);
    return true;
}

bool ReplaceLevelModel(int& packedId, int level, bool check)
{
    // Mirrors ReplaceGeoidModel: a failed check leaves the bare geoid number in packedId.
    const int geoid = GetGeoidModelId(packedId);
    packedId = geoid;
    if (check && VerifyGeoidModel(level, nullptr, 0) != 0)
        return false;
    packedId = MakeHeightModelId(geoid, level);
    return true;
}

bool FillHeightModelCombo(CChoiceList& combo, int first, int selected, bool usableOnly, bool datumNames)
{
    return FillModels(combo, 2, first, selected, usableOnly, datumNames);
}

bool FillGeoidModelCombo(CChoiceList& combo, int first, int selected, bool usableOnly, bool datumNames)
{
    return FillModels(combo, 0, first, selected, usableOnly, datumNames);
}

bool FillLevelModelCombo(CChoiceList& combo, int first, int selected, bool usableOnly, bool datumNames)
{
    return FillModels(combo, 1, first, selected, usableOnly, datumNames);
}

bool FillHeightModelComboById(CChoiceList& combo, int packedFirst, int packedSelected, bool usableOnly, bool datumNames)
{
    // Negative ids are not split; if either is negative, both go to the geoid list as they are.
    if (packedFirst < 0 || packedSelected < 0)
        return FillGeoidModelCombo(combo, packedFirst, packedSelected, usableOnly, datumNames);
    bool filled = FillGeoidModelCombo(combo, GetGeoidModelId(packedFirst), GetGeoidModelId(packedSelected), usableOnly,
                                      datumNames);
    const int levelFirst = GetLevelModelId(packedFirst), levelSelected = GetLevelModelId(packedSelected);
    if (levelFirst > 1000 || levelSelected > 1000)
        filled |= FillLevelModelCombo(combo, levelFirst, levelSelected, usableOnly, datumNames);
    return filled;
}

bool FillHeightModelComboByFileOption(CChoiceList& combo, int fileOption, int selectedGeoid, bool usableOnly,
                                      bool datumNames)
{
    // Lists both kinds of model, reduced to those with the wanted file option. The lambda may
    // capture by reference because it runs only during this call.
    return FillFromList(combo, 2, 1, selectedGeoid, usableOnly, datumNames, 43011,
                        [&](const CGeoidInfo& d) { return d.FileOption == fileOption; });
}

bool FillModelFileCombo(CChoiceList& combo, const std::string& folder, const std::vector<std::string>& extensions,
                        bool fullPaths)
{
    namespace fs = boost::filesystem;
    combo.ResetContent();
    // The folder is listed where it is; the working directory never changes.
    const fs::path dir = folder.empty() ? fs::current_path() : fs::path(folder);
    std::vector<fs::path> files;
    // With an error code, a folder that is missing or cannot be read ends the loop instead of
    // throwing; the files collected so far are still listed.
    boost::system::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (fs::is_regular_file(it->status()))
            files.push_back(it->path());
    // Directory order is unspecified, so sorting makes the rows and their numbers repeatable.
    std::sort(files.begin(), files.end());
    intptr_t data = 1;
    // Rows are grouped in the order of the extensions, which are given without a dot, and numbered
    // through from 1. For "b", "a" and the files x.a, y.b, z.b the rows are y.b = 1, z.b = 2, x.a
    // = 3. An extension given twice lists its files twice.
    for (const std::string& ext : extensions)
    {
        const std::string wanted = "." + HeightModelLower(ext);
        for (const fs::path& p : files)
            if (HeightModelLower(p.extension().string()) == wanted)
                combo.AddString(fullPaths ? p.string() : p.filename().string(), data++);
    }
    if (combo.GetCount() == 0)
        combo.AddString(GetHeightModelText(fullPaths ? 43010 : 42756), -1);
    return combo.GetCount() > 0;
}

bool FillNoGeoidModelCombo(CChoiceList& combo, bool datumNames)
{
    combo.ResetContent();
    // Number 0 stands for no geoid model, and its definition supplies the text.
    combo.AddString(GetHeightModelName(0, datumNames), 0);
    return combo.GetCount() > 0;
}

bool FillNoLevelModelCombo(CChoiceList& combo, bool datumNames)
{
    combo.ResetContent();
    // Level numbers start at 1000, which stands for no level model.
    combo.AddString(GetHeightModelName(1000, datumNames), 1000);
    return combo.GetCount() > 0;
}

double GetModelStdDev(int number)
{
    return CGeoidInfo(number).StDev;
}

double GetHeightModelStdDev(int geoid, int level)
{
    // Numbers below each range are raised to its "no model" entry, so a negative geoid counts as 0
    // and a level of 0 as 1000.
    const double g = GetModelStdDev(std::max(geoid, 0)), l = GetModelStdDev(std::max(level, 1000));
    // Combines the two as independent errors: 0.03 and 0.04 give 0.05, not 0.07.
    return std::sqrt(g * g + l * l);
}

double GetHeightModelStdDevById(int packedId)
{
    return GetHeightModelStdDev(GetGeoidModelId(packedId), GetLevelModelId(packedId));
}
