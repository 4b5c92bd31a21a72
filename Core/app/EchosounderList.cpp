// The echosounder list the echosounder settings and the multibeam module work
// on: the database's echosounder definitions followed by one entry per
// snippet setting, so that both kinds are edited and sent as one list. In a
// batch run every database runs with the first database's settings.
#include "Core/app/ControllerDoc.h"

#include <cstring>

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

void CControllerDoc::RebuildEchosounderList()
{
    if (m_sessionCommands.IsBatchRun())
    {
        if (m_sessionCommands.Batch().batchIndex == 0)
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

void CControllerDoc::ApplyEchosounderList(const void* data)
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
