// The session's registry form: flat typed values with fixed names, counted
// lists numbered in their names, and the selection and main-line records as
// raw binary values of their fixed size.
#include <cstdarg>
#include <cstdio>
#include <set>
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
} // namespace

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
    DWORD version = 0;
    if (!settings.ReadDWord("Version", version))
        return 0;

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
    for (int i = 0; i < count; ++i)
    {
        CString path;
        if (settings.ReadString(Name("sProjectFile %2d", i).GetString(), path))
            AddLineDatabase(path, false, false);
    }

    // The reversed flags belong to the stored entries' lines: they are taken
    // by identity, so an entry dropped below does not shift them onto others.
    count = 0;
    ReadInt(settings, "SelectedCount", count);
    std::set<std::pair<std::string, int32_t>> reversed;
    for (int i = 0; i < count; ++i)
    {
        PRIORITY entry{}; // a shorter stored value fills only its leading bytes
        if (!settings.ReadBinary(Name("Sel %3d", i).GetString(), reinterpret_cast<BYTE*>(&entry), sizeof entry))
            continue;
        entry.File[sizeof entry.File - 1] = '\0';
        Selections.push_back(entry);
        if (ReadBool(settings, Name("Rev %3d", i).GetString()))
            reversed.emplace(CString(GetName(entry.File).c_str()).MakeLower().str(), entry.Record);
    }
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
    for (int i = 0; i < count; ++i)
    {
        CString path;
        if (settings.ReadString(Name("MRU%02d", i).GetString(), path))
            MRU.push_back(path);
    }
    ReadInt(settings, "MaxWingLineOffset", MaxWingLineOffset);

    if (version > 3)
    {
        count = 0;
        ReadInt(settings, "MainLinesCount", count);
        for (int i = 0; i < count && i < kMainLines; ++i)
        {
            sAddMainLine record{};
            if (settings.ReadBinary(Name("MainLine %2d", i).GetString(), reinterpret_cast<BYTE*>(&record),
                                    sizeof record))
            {
                record.File[sizeof record.File - 1] = '\0';
                record.Label[sizeof record.Label - 1] = '\0';
                MainLines[static_cast<size_t>(i)] = record;
            }
        }
        UpdateCurrentRouteInfo();
    }

    count = 0;
    ReadInt(settings, "AdditionalTerrainCount", count);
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
        settings.ReadDouble(Name("Terrain %2d - Manual", i).GetString(), t.Manual);
        Terrains[static_cast<size_t>(i)] = t;
    }
    ReadInt(settings, "PredefinedStorageName", PredefinedStorageName);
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
