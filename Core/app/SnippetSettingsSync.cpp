// The snippet settings kept in step with the template's side-scan sonar
// records: every side-scan sonar that the header list describes (record 173)
// has one setting, which carries the record's two values in its grid-layer
// values and is named after the system. Settings of systems that are no
// side-scan sonar are dropped. The settings go back into their block when the
// database is written, so that what the open made of them is kept.
#include "Core/app/EchosounderLists.h"
#include "Core/app/SettingsBlockImage.h"

#include <algorithm>
#include <cstring>

#include "libraries/database/HdrRecordIds.h"
#include "libraries/database/HdrRecordLayouts.h"

namespace Rux::App
{
namespace
{
constexpr int kSidescanSonarSystemType = 27;
// Of the system's name, the setting keeps this many characters.
constexpr size_t kSnippetNameLength = 11;

CString SnippetNameOf(const sSysDef& system)
{
    const size_t length = strnlen(system.name, std::min(sizeof system.name, kSnippetNameLength));
    return CString(std::string(system.name, length).c_str());
}
} // namespace

void CEchosounderLists::UpdateSnippetSettings()
{
    CSnippetSettingsArray kept;
    for (int i = 0; i < m_snippetSettings.GetSize(); ++i)
    {
        const CSnippetSettings& setting = m_snippetSettings.GetAt(i);
        const sSysDef* system = m_lists.systems.FindById(setting.m_nSystemId);
        if (system != nullptr && system->type == kSidescanSonarSystemType)
            kept.Add(setting);
    }
    m_snippetSettings.Copy(kept);

    for (const sHdrEntry* entry : m_lists.header.EntriesOf(HdrId::SideScanSonar_iH9201))
    {
        // A record cut short gives zeros for what it lacks.
        const HdrRecordView<sHdrSideScanRecord> record(*entry);
        const int systemId = record.Whole(record->systemId);
        const int value2 = record.Whole(record->inSurveyUnits);
        const int value3 = record.Whole(record->range);
        const sSysDef* system = m_lists.systems.FindById(systemId);
        if (system == nullptr)
            continue;
        CSnippetSettings* setting = m_snippetSettings.FindById(systemId);
        if (setting == nullptr)
        {
            CSnippetSettings added;
            added.m_nSystemId = systemId;
            const sSnippetGridLayer layer = added.Get();
            added.Set(SnippetNameOf(*system), layer.id, value2, value3);
            m_snippetSettings.Add(added);
            continue;
        }
        const sSnippetGridLayer layer = setting->Get();
        if (layer.value2 != value2 || layer.value3 != value3)
            setting->Set(SnippetNameOf(*system), layer.id, value2, value3);
    }
    m_snippetSettingsCount = m_snippetSettings.GetSize();
}

void CEchosounderLists::StoreSnippetSettings()
{
    // As the other lists: an untouched template without settings keeps
    // having no block.
    if (m_snippetSettings.GetSize() == 0 && !m_lists.settingsBlocks.Find(kDbBlockSnippetDefs))
        return;
    CMemFile file;
    m_snippetSettings.WriteDatabaseBlock(file);
    m_lists.settingsBlocks.Set(kDbBlockSnippetDefs, SettingsBlockData(file));
}
void CEchosounderLists::ReadSnippetSettings()
{
    m_snippetSettings.Clear();
    ReadSettingsBlock(m_lists.settingsBlocks, kDbBlockSnippetDefs,
                      [&](CFile& f) { m_snippetSettings.ReadDatabaseBlock(f); });
    m_snippetSettingsCount = m_snippetSettings.GetSize();
}

} // namespace Rux::App
