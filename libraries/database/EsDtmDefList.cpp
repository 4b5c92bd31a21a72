/*
 * Writes, reads and repairs the echosounder/DTM block, in one of two record sizes chosen by the
 * database build. Builds above 14 store the 768-byte record as it lies in memory; older ones pass
 * through a 568-byte buffer and a converter in either direction. Reading starts each record from
 * NewRecord and hands it to the list with Adopt; range checks on colours and scales wait until
 * Validate is called.
 */
#include "libraries/database/EsDtmDefList.h"

#include <vector>

#include "libraries/database/DbBlockFile.h"
#include "libraries/database/HdrConverters.h"
#include "libraries/database/HdrList.h"

namespace
{

constexpr int kSoundVelocityRecord = 193;

} // namespace

// The wipe comes first because the bytes overlay the named fields; size and version would be lost
// otherwise. The pointer must not be null.
void InitEsDtmDef(sEsDtmDef* def)
{
    std::memset(def->bytes, 0, sizeof def->bytes);
    def->recordSize = sizeof(sEsDtmDef);
    def->version = 1;
}

int CEsDtmDefList::WriteBlock(CFile& file, int build)
{
    if (build > kLastOldLayoutBuild)
        return WriteBlockAs(file, sEsDtmDefTraits::kBlockType);
    const int64_t start = DefListDetail::BeginBlock(file);
    std::vector<uint8_t> old(kOldSize);
    for (sEsDtmDef* r : *this)
    {
        sEsDtmDefTraits::PrepareWrite(*r);
        // The buffer is reused, so bytes the converter leaves alone would carry over from the
        // previous record.
        std::fill(old.begin(), old.end(), uint8_t(0));
        ConvertEsDtm768To568(old.data(), r);
        // Stamped after the conversion so that the stored size is 568.
        const int32_t size = int32_t(kOldSize);
        std::memcpy(old.data(), &size, 4);
        file.Write(old.data(), UINT(kOldSize));
    }
    DefListDetail::EndBlock(file, start, sEsDtmDefTraits::kBlockType);
    return 1;
}

int CEsDtmDefList::ReadBlock(CFile& file, int build)
{
    sDbBlockHeader header;
    // An unreadable header still returns 1 and adds no records.
    if (file.Read(&header, sizeof header) != sizeof header)
        return 1;
    // Never past the file, whatever the header says.
    const uint64_t end = std::min<uint64_t>(file.GetPosition() + header.length, file.GetLength());
    const bool current = build > kLastOldLayoutBuild;
    const size_t size = current ? sizeof(sEsDtmDef) : kOldSize;
    std::vector<uint8_t> old(kOldSize);
    while (file.GetPosition() < end)
    {
        // With 1000 bytes left, the first pass takes 768 and the last 232.
        const size_t n = size_t(std::min<uint64_t>(size, end - file.GetPosition()));
        auto r = NewRecord();
        if (current)
        {
            if (file.Read(r->bytes, UINT(n)) != n)
            {
                break;
            }
        }
        else
        {
            std::fill(old.begin(), old.end(), uint8_t(0));
            if (file.Read(old.data(), UINT(n)) != n)
            {
                break;
            }
            int32_t word;
            std::memcpy(&word, old.data() + 12, 4);
            // Old records only: a word above 1000000 becomes 0, and the word at 8 is reduced to 0
            // or 1, so 5 becomes 1.
            if (word > 1000000)
            {
                word = 0;
                std::memcpy(old.data() + 12, &word, 4);
            }
            old[60] = 0;
            old[426] = 0;
            std::memcpy(&word, old.data() + 8, 4);
            if (word != 0)
            {
                word = 1;
                std::memcpy(old.data() + 8, &word, 4);
            }
            ConvertOldDefinitionRecord(r.get(), old.data());
        }
        Adopt(std::move(r));
    }
    return 1;
}

void CEsDtmDefList::Validate(const CHdrList* header)
{
    const bool soundVelocity = header && header->CountRecords(kSoundVelocityRecord) > 0;
    for (sEsDtmDef* r : *this)
    {
        // A null header counts as having no sound velocity, so refraction goes off then too.
        if (!soundVelocity)
            r->options &= ~kEsDtmOptionRefraction;
        if (r->colour1 >= 256 || r->colour2 >= 256 || r->colour3 >= 256)
            r->colour1 = r->colour2 = r->colour3 = 0;
        // Written as a negated range so that not-a-number also takes the default.
        if (!(r->scaleA > 0.0 && r->scaleA <= 10000.0))
            r->scaleA = 1.0;
        if (!(r->scaleB > 0.0 && r->scaleB <= 1000.0))
            r->scaleB = 0.5;
    }
}

sEsDtmDef* ClearEsDtmFlags(sEsDtmDef* def, BOOL keepOption7, BOOL keepBrightness, BOOL keepColinearity)
{
    if (!def)
        return def;
    if (!keepOption7)
        def->options &= ~kEsDtmOption7;
    if (!keepBrightness)
        def->tests &= ~kEsDtmTestBrightness;
    if (!keepColinearity)
        def->tests &= ~kEsDtmTestColinearity;
    return def;
}

void ResetEsDtmSelection(sEsDtmDef* def, BOOL force)
{
    if (!def)
        return;
    if (force)
    {
        def->selectionMode = 0;
        for (int32_t& w : def->selection)
            w = -1;
        return;
    }
    // Zero is a valid layer index, so four zeros are read as a selection never made and become -1,
    // none. The mode stays.
    if (def->selection[0] == 0 && def->selection[1] == 0 && def->selection[2] == 0 && def->selection[3] == 0)
        for (int32_t& w : def->selection)
            w = -1;
}
