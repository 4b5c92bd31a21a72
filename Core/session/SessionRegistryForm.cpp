// The session's registry form: flat typed values with fixed names, counted
// lists numbered in their names, and the selection and main-line records as
// raw binary values of their fixed size.
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <set>
#include <string>
#include <utility>

#include "Core/session/Session.h"

namespace
{
// A value name numbered with its list position.
CString Name(const char* format, ...) __attribute__((format(printf, 1, 2)));
CString Name(const char* format, ...)
{
    char text[64];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return CString(text);
}

void ReadInt(ISettingsProvider& settings, const char* name, int32_t& target)
{
    DWORD value = 0;
    if (settings.ReadDWord(name, value))
        target = static_cast<int32_t>(value);
}

bool ReadBool(ISettingsProvider& settings, const char* name)
{
    bool value = false;
    return settings.ReadBool(name, value) && value;
}

// The parts whose values the section holds at its own level, by name.
struct sPartNames
{
    CSession::ePart part;
    const char* prefixes[3];
};
constexpr sPartNames kPartNames[] = {
    {CSession::ePart::LineSet, {"ProjectFilesCount", "sProjectFile ", "MRU"}},
    {CSession::ePart::Selections, {"SelectedCount", "Sel ", "Rev "}},
    {CSession::ePart::MainLines, {"MainLinesCount", "MainLine ", nullptr}},
    {CSession::ePart::Terrains, {"AdditionalTerrainCount", "Terrain ", nullptr}},
};
} // namespace

std::vector<uint8_t> CSession::KeptImage(ePart part) const
{
    if (part != ePart::LineSet)
        return PartImage(part);
    // The line set's stored values are its line databases and the recent
    // list; the lines are read from the databases later.
    std::vector<uint8_t> image;
    const auto add = [&image](const std::string& text) {
        image.insert(image.end(), text.c_str(), text.c_str() + text.size() + 1);
    };
    for (const auto& entry : LineDatabases)
        add(entry.first);
    add(std::string());
    for (const CString& path : MRU)
        add(path.str());
    return image;
}

bool CSession::KeepsStoredValue(const std::string& name) const
{
    for (const sPartNames& names : kPartNames)
        for (const char* prefix : names.prefixes)
            if (prefix && name.rfind(prefix, 0) == 0)
            {
                const auto taken = m_takenParts.find(names.part);
                return taken != m_takenParts.end() && taken->second == KeptImage(names.part);
            }
    return false;
}

void CSession::WriteRegistry(ISettingsProvider& settings) const
{
    // The modules and a second controller read this section: they see the
    // old session or the new one, never a mix.
    SettingsBatch batch(settings);
    // The fix definition empties the section it is given before it writes
    // its values, so it goes first; the order of values in a section carries
    // no meaning.
    FixDef.WriteRegistry(settings);
    settings.WriteDWord("Version", static_cast<DWORD>(kVersion));
    settings.WriteBool("StoreWaterColumnData", (OptionFlags & OptionWaterColumn) != 0);
    settings.WriteDWord("SequenceNr", static_cast<DWORD>(SequenceNr));
    settings.WriteDWord("UniqueCounter", static_cast<DWORD>(UniqueCounter));
    settings.WriteString("UserFormat", UserFormat);
    AutoSurvey.WriteRegistry(settings);
    ClosureDef.WriteRegistry(settings);
    ReplayDef.WriteRegistry(settings);

    settings.WriteDWord("ProjectFilesCount", static_cast<DWORD>(LineDatabases.size()));
    int i = 0;
    for (const auto& entry : LineDatabases)
        settings.WriteString(Name("sProjectFile %2d", i++).GetString(), CString(entry.first.c_str()));

    settings.WriteDWord("SelectedCount", static_cast<DWORD>(Selections.size()));
    for (size_t k = 0; k < Selections.size(); ++k)
    {
        const PRIORITY& entry = Selections[k];
        settings.WriteBinary(Name("Sel %3d", static_cast<int>(k)).GetString(), reinterpret_cast<const BYTE*>(&entry),
                             sizeof entry);
        const CSurveyLine* line = GetLine(entry.Index);
        settings.WriteBool(Name("Rev %3d", static_cast<int>(k)).GetString(),
                           line && line->HasFlag(CSurveyLine::FlagReversed));
    }

    settings.WriteDWord("MRUCount", static_cast<DWORD>(MRU.size()));
    for (size_t k = 0; k < MRU.size(); ++k)
        settings.WriteString(Name("MRU%02d", static_cast<int>(k)).GetString(), MRU[k]);

    settings.WriteDWord("MaxWingLineOffset", static_cast<DWORD>(MaxWingLineOffset));
    settings.WriteDWord("MainLinesCount", static_cast<DWORD>(MainLines.size()));
    for (size_t k = 0; k < MainLines.size(); ++k)
        settings.WriteBinary(Name("MainLine %2d", static_cast<int>(k)).GetString(),
                             reinterpret_cast<const BYTE*>(&MainLines[k]), sizeof(sAddMainLine));

    settings.WriteDWord("AdditionalTerrainCount", static_cast<DWORD>(Terrains.size()));
    for (size_t k = 0; k < Terrains.size(); ++k)
    {
        const CTerrainDef& t = Terrains[k];
        const int n = static_cast<int>(k);
        settings.WriteDWord(Name("Terrain %2d - Type", n).GetString(), static_cast<DWORD>(t.Type));
        settings.WriteString(Name("Terrain %2d - FileName", n).GetString(), t.FileName);
        settings.WriteString(Name("Terrain %2d - Description", n).GetString(), t.Description);
        settings.WriteDWord(Name("Terrain %2d - Layer ID", n).GetString(), static_cast<DWORD>(t.LayerId));
        settings.WriteDWord(Name("Terrain %2d - Layer Property", n).GetString(), static_cast<DWORD>(t.LayerProperty));
        settings.WriteDouble(Name("Terrain %2d - Manual", n).GetString(), t.Manual);
    }
    settings.WriteDWord("PredefinedStorageName", static_cast<DWORD>(PredefinedStorageName));
    batch.Commit();
}

int CSession::ReadRegistry(ISettingsProvider& settings)
{
    Clear();
    m_unreadValues.clear();
    m_takenParts.clear();
    DWORD version = 0;
    if (!settings.ReadDWord("Version", version))
        return 0;
    const auto unread = [this](ePart part, const CString& name, const std::string& why) {
        m_unreadValues.push_back({name.str(), why, part});
    };
    // A list's entries are written without gaps: its count is taken only as
    // far as they are there (a count of a million reads no million values).
    const auto counted = [&](ePart part, const char* countName, int32_t count, int32_t found) {
        if (count < 0 || found < count)
            unread(part, countName,
                   "it counts " + std::to_string(count) + " values where the store holds " + std::to_string(found));
    };
    // A record of the wrong size is taken as far as it goes, as before, and
    // told.
    const auto sized = [&](ePart part, const CString& name, size_t size) {
        UINT stored = 0;
        if (settings.GetBinarySize(name.GetString(), stored) && stored != size)
            unread(part, name,
                   "it holds " + std::to_string(stored) + " bytes where its record takes " + std::to_string(size));
    };

    // The option that is written is read back as well.
    if (ReadBool(settings, "StoreWaterColumnData"))
        OptionFlags |= OptionWaterColumn;
    ReadInt(settings, "SequenceNr", SequenceNr);
    ReadInt(settings, "UniqueCounter", UniqueCounter);
    if (!settings.ReadString("UserFormat", UserFormat))
        UserFormat = "#V";

    AutoSurvey.ReadRegistry(settings);
    AutoSurvey.StartRecording = 0;
    AutoSurvey.StopRecording = 0;
    FixDef.ReadRegistry(settings);
    ClosureDef.ReadRegistry(settings);
    ReplayDef.ReadRegistry(settings);

    int32_t count = 0;
    ReadInt(settings, "ProjectFilesCount", count);
    int found = 0;
    for (CString path; found < count && settings.ReadString(Name("sProjectFile %2d", found).GetString(), path); ++found)
        AddLineDatabase(path, false, false);
    counted(ePart::LineSet, "ProjectFilesCount", count, found);

    // The reversed flags belong to the stored entries' lines: they are taken
    // by identity, so an entry dropped below does not shift them onto others.
    count = 0;
    ReadInt(settings, "SelectedCount", count);
    std::set<std::pair<std::string, int32_t>> reversed;
    found = 0;
    for (int i = 0; i < count; ++i, ++found)
    {
        PRIORITY entry{}; // a shorter stored value fills only its leading bytes
        if (!settings.ReadBinary(Name("Sel %3d", i).GetString(), reinterpret_cast<BYTE*>(&entry), sizeof entry))
            break;
        sized(ePart::Selections, Name("Sel %3d", i), sizeof entry);
        entry.File[sizeof entry.File - 1] = '\0';
        Selections.push_back(entry);
        if (ReadBool(settings, Name("Rev %3d", i).GetString()))
            reversed.emplace(CString(GetName(entry.File).c_str()).MakeLower().str(), entry.Record);
    }
    counted(ePart::Selections, "SelectedCount", count, found);
    ValidateSelections();
    for (const PRIORITY& entry : Selections)
    {
        CSurveyLine* line = GetLine(entry.Index);
        if (line && reversed.count({CString(GetName(entry.File).c_str()).MakeLower().str(), entry.Record}) &&
            !line->HasFlag(CSurveyLine::FlagReversed))
            line->Reverse(false);
    }

    count = 0;
    ReadInt(settings, "MRUCount", count);
    found = 0;
    for (CString path; found < count && settings.ReadString(Name("MRU%02d", found).GetString(), path); ++found)
        MRU.push_back(path);
    counted(ePart::LineSet, "MRUCount", count, found);
    ReadInt(settings, "MaxWingLineOffset", MaxWingLineOffset);

    if (version > 3)
    {
        count = 0;
        ReadInt(settings, "MainLinesCount", count);
        if (count < 0 || count > kMainLines)
            unread(ePart::MainLines, "MainLinesCount",
                   "it counts " + std::to_string(count) + " main lines where a session has at most " +
                       std::to_string(kMainLines));
        for (int i = 0; i < count && i < kMainLines; ++i)
        {
            sAddMainLine record{};
            if (settings.ReadBinary(Name("MainLine %2d", i).GetString(), reinterpret_cast<BYTE*>(&record),
                                    sizeof record))
            {
                sized(ePart::MainLines, Name("MainLine %2d", i), sizeof record);
                record.File[sizeof record.File - 1] = '\0';
                record.Label[sizeof record.Label - 1] = '\0';
                MainLines[static_cast<size_t>(i)] = record;
            }
        }
        UpdateCurrentRouteInfo();
    }

    count = 0;
    ReadInt(settings, "AdditionalTerrainCount", count);
    if (count < 0 || count > kTerrains)
        unread(ePart::Terrains, "AdditionalTerrainCount",
               "it counts " + std::to_string(count) + " terrains where a session has at most " +
                   std::to_string(kTerrains));
    for (int i = 0; i < count && i < kTerrains; ++i)
    {
        CTerrainDef t;
        DWORD type = 0;
        if (!settings.ReadDWord(Name("Terrain %2d - Type", i).GetString(), type))
            continue;
        t.Type = static_cast<int32_t>(type);
        settings.ReadString(Name("Terrain %2d - FileName", i).GetString(), t.FileName);
        settings.ReadString(Name("Terrain %2d - Description", i).GetString(), t.Description);
        ReadInt(settings, Name("Terrain %2d - Layer ID", i).GetString(), t.LayerId);
        ReadInt(settings, Name("Terrain %2d - Layer Property", i).GetString(), t.LayerProperty);
        double manual = t.Manual;
        if (settings.ReadDouble(Name("Terrain %2d - Manual", i).GetString(), manual))
        {
            if (std::isfinite(manual))
                t.Manual = manual;
            else
                unread(ePart::Terrains, Name("Terrain %2d - Manual", i), "it is not a number");
        }
        Terrains[static_cast<size_t>(i)] = t;
    }
    ReadInt(settings, "PredefinedStorageName", PredefinedStorageName);
    // Each part with a value that could not be read as it was taken: while
    // it stays so, the section keeps what is stored for it.
    for (const sUnreadValue& value : m_unreadValues)
        m_takenParts.emplace(value.part, KeptImage(value.part));
    return 1;
}

void CSession::PublishStorageNaming(ISettingsProvider& settings) const
{
    const int p = PredefinedStorageName;
    settings.WriteDWord("LineDbName", (p == 0 || p == 1 || p == 3) ? 1 : 0);
    settings.WriteDWord("PrefixDbName", (p == 1 || p == 2) ? 1 : 0);
    settings.WriteDWord("SequenceNr", static_cast<DWORD>(SequenceNr));
    settings.WriteDWord("UniqueCounter", static_cast<DWORD>(UniqueCounter));
}
