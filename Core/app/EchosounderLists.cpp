// The echosounder definitions as the open builds them, with the multibeam
// module variant, the echosounders' control texts in the recording's names
// and the echosounder settings dialog's take-back; and the echosounder list
// the echosounder settings and the multibeam module work on: the database's
// echosounder definitions followed by one entry per snippet setting, so that
// both kinds are edited and sent as one list. In a batch run every database
// runs with the first database's settings.
#include "Core/app/EchosounderLists.h"

#include <cstring>
#include <filesystem>

#include "Core/app/ComputationSetup.h"
#include "Core/app/SinglebeamSettings.h"
#include "Core/app/DocumentOpenState.h"
#include "libraries/core/RUXRegistry.h"
#include "libraries/util/DataFolders.h"

namespace Rux::App
{
namespace
{
// A snippet setting's name, value and storage flag as the list entry holds
// them (the same places the snippet settings take them back from).
void EsListPutName(sEsDtmDef& record, const CString& name)
{
    std::memset(record.layerFile, 0, sizeof record.layerFile);
    const std::string text = name.str();
    std::memcpy(record.layerFile, text.data(), std::min(text.size(), sizeof record.layerFile - 1));
}

std::string EsListName(const sEsDtmDef& record)
{
    return std::string(record.layerFile, strnlen(record.layerFile, sizeof record.layerFile));
}

void EsListSetBit(int32_t& options, int32_t bit, bool on)
{
    options = on ? (options | bit) : (options & ~bit);
}
} // namespace

CEchosounderLists::CEchosounderLists(IEchosounderListsHost& host, const sLists& lists, CVelocityProfiles& profiles)
    : m_host(host), m_lists(lists), m_profiles(profiles)
{
    // Every open sets the echosounder definitions' beam-merging value from
    // the catalogue's answer for the system's driver.
    m_beamMergingSupported = [this](const sSysDef& system) { return m_host.IsBeamMergingSupported(system); };
}

void CEchosounderLists::BuildEchosounderSettings()
{
    constexpr uint32_t kEchosounderBlock = 23;
    m_esDtm.RemoveAll();
    if (const sDbRawBlock* block = m_lists.settingsBlocks.Find(kEchosounderBlock))
        ReadEchosounderBlock(block->data, m_esDtm);
    const int before = m_esDtm.GetCount();
    m_echosounders = BuildEchosounderDefinitions(m_esDtm, m_lists.systems, m_lists.header, m_lists.observations,
                                                 m_snippetSettingsCount, m_beamMergingSupported);
    // Online, a driver may ask that the draft is not taken from the template.
    const bool online = m_host.TemplateRunMode() == RunModeOnline;
    ApplySinglebeamRecords(
        m_esDtm, m_lists.systems, m_lists.header, m_lists.nodes, m_lists.objects, m_lists.observations,
        [this, online](const sSysDef& system) { return !online || m_host.DraftCorrectionAllowed(system); });
    m_host.BuildMonitorMap();
    if (before > 0 || m_esDtm.GetCount() > 0)
        m_lists.settingsBlocks.Set(kEchosounderBlock, WriteEchosounderBlock(m_esDtm));

    CRUXRegistry reg(kDocRegistryProduct, kDocRegistryComponent);
    reg.DeleteValue("Start New Multibeamer version");
    int preferOld = 0;
    if (!reg.ReadInt("Start Old Multibeamer version", preferOld))
    {
        preferOld = 0;
        reg.WriteInt("Start Old Multibeamer version", 0);
    }
    std::string install;
    GetRootFolder(kDataRootInstallation, install);
    auto programExists = [&](const std::string& name) {
        std::error_code ec;
        return !install.empty() && std::filesystem::is_regular_file(std::filesystem::path(install) / name, ec);
    };
    m_multibeamVariant =
        ChooseMultibeamVariant(m_esDtm.GetCount() + m_snippetSettingsCount, preferOld != 0,
                               programExists(m_oldMultibeamProgram), programExists(m_multibeamProgram));
}

void CEchosounderLists::RefreshEchosounderControlText()
{
    m_host.RefreshEchosounderDialog(m_esDtm);
    std::string text;
    bool reported = false;
    for (const sEchosounderControlEntry& entry : m_echosounderControls)
    {
        if (entry.history.empty())
            continue;
        reported = true;
        const std::string& latest = entry.history.back();
        if (latest.empty())
            continue;
        if (!text.empty())
            text += " ";
        text += latest;
    }
    m_host.SetNameSourceEchosounderControl(text);
    // A naming template may use the control settings: the names follow them
    // unless a recording is writing under the present names.
    if (reported && !m_host.IsRecording() && !m_host.IsPaused())
        m_host.SettleRecordingFileNames();
}

bool CEchosounderLists::ApplyEchosounderSettings(const sEchosounderSettingsCopies& copies)
{
    if (!m_echosounderSettingsOpen)
        return false;
    WorkerRequest bits = WorkerRequest::None;
    std::set<int> kinds;
    if (m_esDtm.Compare(copies.esDtm) != 0)
    {
        m_esDtm.Assign(&copies.esDtm);
        if (m_lists.settingsBlocks.Find(sEsDtmDefTraits::kBlockType) || m_esDtm.GetCount() > 0)
            m_lists.settingsBlocks.Set(sEsDtmDefTraits::kBlockType, WriteEchosounderBlock(m_esDtm));
        bits |= WorkerRequest::Echosounders;
        kinds.insert(kQualityEchosounders);
    }
    if (SnippetSettingsDiffer(m_snippetSettings, copies.snippets))
    {
        m_snippetSettings.Copy(copies.snippets);
        bits |= WorkerRequest::Echosounders;
    }
    const bool newProfile = m_profiles.SoundVelocity().profiles != copies.profiles;
    if (newProfile)
    {
        m_profiles.List() = copies.profiles;
        m_profiles.WriteProfileRecords();
        bits |= WorkerRequest::VelocityProfile;
        kinds.insert(CVelocityProfiles::kQualityVelocityProfile);
    }
    if (!Any(bits))
        return false;
    m_host.SetModified();
    m_host.FinishSettingsApply(bits, kinds, newProfile);
    if (m_host.IsComputationSetupOpen())
        m_host.EchosounderSettingsApplied(m_esDtm, m_snippetSettings);
    return true;
}

void CEchosounderLists::Clear()
{
    m_esDtm.RemoveAll();
    m_echosounders = {};
    m_multibeamVariant = 0;
    m_snippetSettings.Clear();
    m_snippetSettingsCount = 0;
}

void CEchosounderLists::RebuildEchosounderList()
{
    if (m_host.IsBatchRun())
    {
        if (m_host.BatchIndex() == 0)
        {
            m_batchEsDtm.Assign(&m_esDtm);
            m_batchSnippets.Copy(m_snippetSettings);
        }
        else
        {
            for (sEsDtmDef* def : m_esDtm)
                if (const sEsDtmDef* kept = m_batchEsDtm.FindById(def->systemId))
                    *def = *kept;
            for (int i = 0; i < m_snippetSettings.GetSize(); ++i)
            {
                CSnippetSettings& setting = m_snippetSettings.GetAt(i);
                if (const CSnippetSettings* kept = m_batchSnippets.FindById(setting.m_nSystemId))
                {
                    setting.m_nDtmStorage = kept->m_nDtmStorage;
                    setting.m_nGridLayerValue3 = kept->m_nGridLayerValue3;
                    setting.m_nGridLayerValue2 = kept->m_nGridLayerValue2;
                    setting.m_nGridLayerId = kept->m_nGridLayerId;
                    setting.m_strLayerFile = kept->m_strLayerFile;
                }
            }
        }
    }
    m_esList.Assign(&m_esDtm);
    for (int i = 0; i < m_snippetSettings.GetSize(); ++i)
    {
        const CSnippetSettings& setting = m_snippetSettings.GetAt(i);
        auto record = CEsDtmDefList::NewRecord();
        std::memset(record->bytes, 0, sizeof record->bytes);
        record->systemId = setting.m_nSystemId;
        EsListSetBit(record->options, kEsDtmOptionSnippets, setting.m_nEnabled != 0);
        EsListSetBit(record->options, kEsDtmOptionDtmStorage, setting.m_nDtmStorage != 0);
        record->selectionMode = setting.m_nGridLayerValue3;
        record->selection[0] = -1;
        record->selection[1] = -1;
        EsListPutName(*record, setting.m_strLayerFile);
        m_esList.Adopt(std::move(record));
    }
}

void CEchosounderLists::ApplyEchosounderList(const void* data)
{
    const int definitions = m_esDtm.GetCount();
    if (data == nullptr)
    {
        // The edited list goes back: the leading entries to the definitions
        // in order, the further ones to the snippet settings of their system.
        for (int i = 0; i < m_esList.GetCount(); ++i)
        {
            const sEsDtmDef* entry = m_esList.GetAt(i);
            if (i < definitions)
            {
                sEsDtmDef* def = m_esDtm.GetAt(i);
                const int32_t systemId = def->systemId;
                *def = *entry;
                def->systemId = systemId;
                continue;
            }
            if (CSnippetSettings* setting = m_snippetSettings.FindById(entry->systemId))
            {
                setting->m_strLayerFile = CString(EsListName(*entry).c_str());
                setting->m_nDtmStorage = (entry->options & kEsDtmOptionDtmStorage) ? 1 : 0;
                setting->m_nGridLayerValue3 = entry->selectionMode;
            }
        }
        return;
    }
    // Only the enabled state of snippets is refreshed into the list.
    for (int i = 0; i < m_esList.GetCount(); ++i)
    {
        sEsDtmDef* entry = m_esList.GetAt(i);
        if (i < definitions)
            EsListSetBit(entry->options, kEsDtmOptionSnippets, (m_esDtm.GetAt(i)->options & kEsDtmOptionSnippets) != 0);
        else if (const CSnippetSettings* setting = m_snippetSettings.FindById(entry->systemId))
            EsListSetBit(entry->options, kEsDtmOptionSnippets, setting->m_nEnabled != 0);
    }
}
} // namespace Rux::App
