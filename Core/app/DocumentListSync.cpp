// The open-time steps of the template's observation filters, height
// definitions and snippet settings: one observation filter per observation,
// one height definition per height system (switched on while something gives
// heights), and the snippet settings counted as echosounder entries.
#include "Core/app/ControllerDoc.h"

#include <cstring>

#include "platform/mfc/MemFile.h"

namespace Rux::App
{
namespace
{
// Brings the template's dependent lists into line with its observations, systems and header
// records. The filter and height steps first add missing entries, then drop those whose
// observation or system is gone; the heights are then switched on or off by the observations of
// their system. The snippet settings are read afresh from their raw settings block.
constexpr int kSyncGnssHeightRecord = 78;
constexpr int kSyncRovDepthType = 51;
constexpr int kSyncLaybackType = 97;
constexpr int kSyncHeightAidingType = 40;
} // namespace

void CControllerDoc::ReadSnippetSettings()
{
    m_snippetSettings.Clear();
    if (const sDbRawBlock* block = m_settingsBlocks.Find(kDbBlockSnippetDefs))
    {
        // The reader gets the block with its type and length in front, which the stored data
        // lacks. For 20 bytes of data the image is 28 bytes long and its length field says 20.
        std::vector<BYTE> image(8 + block->data.size());
        const uint32_t type = kDbBlockSnippetDefs;
        const uint32_t length = uint32_t(block->data.size());
        std::memcpy(image.data(), &type, 4);
        std::memcpy(image.data() + 4, &length, 4);
        if (!block->data.empty())
            std::memcpy(image.data() + 8, block->data.data(), block->data.size());
        CMemFile file(image.data(), UINT(image.size()));
        m_snippetSettings.ReadDatabaseBlock(file);
        // The vector owns the buffer, so the file lets go of it before both are destroyed.
        file.Detach();
    }
    m_snippetSettingsCount = m_snippetSettings.GetSize();
}

void CControllerDoc::SyncObservationFilters()
{
    for (const sObsDef* obs : m_observations)
    {
        if (m_observationFilters.FindByObsId(obs->id))
            continue;
        auto filter = CObsFiltDefList::NewRecord();
        filter->obsId = obs->id;
        filter->obsAge = m_registry.maximumFilterPredictionTime;
        filter->skewing = 0.0;
        m_observationFilters.Adopt(std::move(filter));
    }
    // Going backwards keeps a removal from shifting entries not yet visited.
    for (int i = m_observationFilters.GetCount() - 1; i >= 0; --i)
        if (!m_observations.FindById(m_observationFilters.GetAt(i)->obsId))
            m_observationFilters.RemoveAt(i);
}

void CControllerDoc::SyncHeights()
{
    const int records = m_header.CountRecords(kSyncGnssHeightRecord);
    for (int n = 1; n <= records; ++n)
    {
        const sHdrEntry* entry = m_header.FindEntry(kSyncGnssHeightRecord, n);
        // The system id occupies bytes 12 to 15, so a shorter entry cannot be read.
        if (!entry || entry->Size < 16)
            continue;
        int32_t systemId = 0;
        std::memcpy(&systemId, static_cast<const BYTE*>(entry->data()) + 12, 4);
        if (m_heights.FindById(systemId))
            continue;
        auto height = CHeightDefList::NewRecord();
        height->systemId = systemId;
        // New heights start switched off; the last loop turns on those that are wanted.
        height->enabled = 0;
        m_heights.Adopt(std::move(height));
    }
    for (int i = m_heights.GetCount() - 1; i >= 0; --i)
        if (!m_systems.FindById(m_heights.GetAt(i)->systemId))
            m_heights.RemoveAt(i);
    for (sHeightDef* height : m_heights)
    {
        bool wanted = false;
        for (const sObsDef* obs : m_observations)
        {
            if (obs->systemId != height->systemId)
                continue;
            // These two types count by being present, while a height aiding observation counts
            // only if it is active in at least one computation.
            if (obs->type == kSyncRovDepthType || obs->type == kSyncLaybackType)
                wanted = true;
            else if (obs->type == kSyncHeightAidingType)
                for (int c = 0; c < m_computations.GetCount() && !wanted; ++c)
                    wanted = m_computations.GetAt(c)->IsObservationActive(obs);
            if (wanted)
                break;
        }
        // Only the values 0 and 1 are switched; another value is left as it stands.
        if (height->enabled == 0 && wanted)
            height->enabled = 1;
        else if (height->enabled == 1 && !wanted)
            height->enabled = 0;
    }
}
} // namespace Rux::App
