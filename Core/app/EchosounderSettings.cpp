/*
 * Brings the stored echosounder definitions in line with the template's systems, chooses the
 * multibeam module variant and converts the definitions from and to their settings block. The
 * rebuild first filters and copies the stored definitions, then adds default ones for systems left
 * without, and only then counts entries and gathers observation names. Many fields are reached by
 * byte offset through PutEs and GetEs, so an offset and its value type must match wherever they
 * are used. Reading and writing the block share one build number, which has to stay the same on
 * both sides.
 */
#include "Core/app/EchosounderSettings.h"

#include <algorithm>
#include <cstring>

#include "Core/app/SettingsBlockImage.h"
#include "platform/mfc/MemFile.h"

namespace Rux::App
{
namespace
{
constexpr int kEsChartDatumRecord = 228;
constexpr size_t kEsChartDatumOffset = 1168;
constexpr uint32_t kEsBlockType = 23;
constexpr int kEsCurrentBuild = 18;

// The template type decides how many bytes are written, so callers name it explicitly. Copying
// bytes also works at offsets that are not aligned for the type. Offset plus size must stay inside
// the record.
template <typename T> void PutEs(sEsDtmDef& d, size_t offset, T value)
{
    std::memcpy(d.bytes + offset, &value, sizeof(T));
}
template <typename T> T GetEs(const sEsDtmDef& d, size_t offset)
{
    T v{};
    std::memcpy(&v, d.bytes + offset, sizeof(T));
    return v;
}

// Gives 0 when the record is absent or shorter than 1172 bytes (offset 1168 plus the 4 bytes
// read), so a short record is never read past its end.
int32_t ChartDatumValue(const CHdrList& header)
{
    const sHdrEntry* e = header.FindEntry(kEsChartDatumRecord, 1);
    if (!e || e->Size < kEsChartDatumOffset + 4)
        return 0;
    int32_t v = 0;
    std::memcpy(&v, e->data() + kEsChartDatumOffset, 4);
    return v;
}

// The system's name, trimmed, in at most 11 characters of the 17-byte field.
void PutEsName(sEsDtmDef& d, const char* name, size_t length)
{
    // The source field may fill its whole length without a terminating zero, so the scan is
    // bounded by the length.
    std::string text(name, strnlen(name, length));
    const size_t b = text.find_first_not_of(" \t");
    text = b == std::string::npos ? std::string() : text.substr(b);
    // For an empty text the search gives npos, and npos + 1 wraps to 0, so the text stays empty.
    text = text.substr(0, text.find_last_not_of(" \t") + 1);
    text = text.substr(0, 11);
    // Clearing all 17 bytes first leaves at least 6 zeros behind the text, so it is terminated and
    // no old characters remain.
    std::memset(d.bytes + 504, 0, 17);
    std::memcpy(d.bytes + 504, text.data(), text.size());
}

// Stored names are cut to the same 11 characters as new ones by zeroing bytes 515 to 520; unlike
// PutEsName, this does not trim blanks.
void CutEsName(sEsDtmDef& d)
{
    std::memset(d.bytes + 504 + 11, 0, 17 - 11);
}

void UpdateCommonFields(sEsDtmDef& d, int32_t chartDatum, bool merging, bool isNew)
{
    PutEs<int32_t>(d, 12, chartDatum);
    const int32_t mergeValue = GetEs<int32_t>(d, 16);
    // With merging supported, a stored 450 stays, while a stored 0 or a new definition gets 300.
    // Without support the value becomes 0, whatever was stored.
    PutEs<int32_t>(d, 16, merging ? (isNew || mergeValue == 0 ? 300 : mergeValue) : 0);
    bool allZero = true;
    for (size_t i = 0; i < 4; ++i)
        allZero = allZero && GetEs<int32_t>(d, 472 + 4 * i) == 0;
    // Only four zeros together count as unset: 0, 0, 0, 0 becomes four times -1, but 0, 0, 5, 0 is
    // left alone. A new definition, zeroed beforehand, gets -1 here.
    if (allZero)
        for (size_t i = 0; i < 4; ++i)
            PutEs<int32_t>(d, 472 + 4 * i, -1);
}

void InitNewDefinition(sEsDtmDef& d, const sSysDef& system)
{
    // Must come first: the fields not set below, and the options read back further down, rely on
    // starting at zero.
    std::memset(d.bytes, 0, sizeof d.bytes);
    PutEs<int32_t>(d, 0, 768);
    PutEs<int16_t>(d, 4, 1);
    PutEs<int32_t>(d, 8, system.id);
    PutEs<double>(d, 264, 2.0);
    PutEs<double>(d, 280, 2.0);
    PutEs<double>(d, 272, 20.0);
    PutEs<double>(d, 288, 50.0);
    PutEs<double>(d, 296, -75.0);
    PutEs<double>(d, 304, 75.0);
    PutEs<double>(d, 312, 5.0);
    PutEs<double>(d, 360, 3.0);
    PutEs<double>(d, 392, 0.05);
    PutEs<double>(d, 400, 20.0);
    PutEs<double>(d, 424, 1.0);
    PutEs<double>(d, 432, 0.5);
    PutEsName(d, system.name, sizeof system.name);
    uint32_t options = GetEs<uint32_t>(d, 760);
    options |= 0x1000u | 0x4000u;
    options &= ~(0x4u | 0x8u | 0x10u | 0x20u | 0x40u | 0x8000u);
    PutEs<uint32_t>(d, 760, options);
}

void AppendName(std::string& text, const char* name, size_t length)
{
    if (!text.empty())
        text += ", ";
    text.append(name, strnlen(name, length));
}
} // namespace

// Type 27 is not among these, so such a system gets no definition, although its type 63
// observations are still listed as side-scan ones.
bool IsSoundingSystemType(int type)
{
    return type == 1 || type == 20 || type == 26 || type == 29 || type == 35 || type == 45;
}

sEchosounderResult BuildEchosounderDefinitions(CEsDtmDefList& definitions, const CSysDefList& systems,
                                               const CHdrList& header, const CObsDefList& observations,
                                               int snippetCount, const std::function<bool(const sSysDef&)>& beamMerging)
{
    sEchosounderResult result;
    const int32_t chartDatum = ChartDatumValue(header);
    auto systemOf = [&](int id) -> const sSysDef* {
        for (const sSysDef* s : systems)
            if (s->id == id)
                return s;
        return nullptr;
    };

    // Kept or dropped. A stored list may name one system twice: its first
    // definition is the system's, a later one is dropped.
    CEsDtmDefList::Records kept;
    auto alreadyKept = [&](int systemId) {
        return std::any_of(kept.begin(), kept.end(), [&](const auto& k) { return k->systemId == systemId; });
    };
    for (sEsDtmDef* d : definitions)
    {
        const sSysDef* system = systemOf(d->systemId);
        if (!system || !IsSoundingSystemType(system->type) || alreadyKept(d->systemId))
            continue;
        auto copy = CEsDtmDefList::NewCopy(*d);
        CutEsName(*copy);
        // An empty function counts as no merging support; it is tested first because calling it
        // would throw.
        UpdateCommonFields(*copy, chartDatum, beamMerging && beamMerging(*system), false);
        // The older-layout flag follows the single-beam frequency mode.
        uint32_t options = GetEs<uint32_t>(*copy, 760);
        // The flag is derived anew each time, so a stored 0x8000 does not survive unless the
        // 16-bit field at 658 holds 2.
        options = GetEs<uint16_t>(*copy, 658) == 2 ? options | 0x8000u : options & ~0x8000u;
        PutEs<uint32_t>(*copy, 760, options);
        kept.push_back(std::move(copy));
    }
    // The list is emptied only after the loop has finished walking it, and the copies then take
    // the old records' place in their original order.
    definitions.RemoveAll();
    definitions.AppendAll(std::move(kept));

    // One definition per sounding system.
    for (const sSysDef* system : systems)
    {
        if (!IsSoundingSystemType(system->type))
            continue;
        bool found = false;
        // The search includes definitions added earlier in this loop, so a system id that occurs
        // twice still gets one definition.
        for (const sEsDtmDef* d : definitions)
            found = found || d->systemId == system->id;
        if (!found)
        {
            auto d = CEsDtmDefList::NewRecord();
            InitNewDefinition(*d, *system);
            UpdateCommonFields(*d, chartDatum, beamMerging && beamMerging(*system), true);
            definitions.AddTail(d.release());
        }
        if (system->type == 29)
            result.dredgingPresent = true;
        if (system->type == 20)
            result.multibeamPresent = true;
    }

    // Counted after the missing definitions were added, so new ones are included. Systems of types
    // 1, 20 and 29 with two snippet settings give 2 + 2 = 4.
    for (const sEsDtmDef* d : definitions)
    {
        const sSysDef* system = systemOf(d->systemId);
        if (system && system->type != 29 && system->type != 35 && system->type != 45)
            ++result.settingsCount;
    }
    result.settingsCount += snippetCount;

    for (const sObsDef* o : observations)
    {
        const sSysDef* system = systemOf(o->systemId);
        // An observation of an unknown system gets type 0, so a type 63 one is skipped; types 96
        // and 98 are listed whatever their system.
        const int systemType = system ? system->type : 0;
        if (o->type == 63 && systemType == 20)
            AppendName(result.multibeamObservations, o->name, sizeof o->name);
        else if (o->type == 63 && systemType == 27)
            AppendName(result.sidescanObservations, o->name, sizeof o->name);
        else if (o->type == 96)
            AppendName(result.waterColumnObservations, o->name, sizeof o->name);
        else if (o->type == 98)
            AppendName(result.snippetObservations, o->name, sizeof o->name);
    }
    return result;
}

int ChooseMultibeamVariant(int entries, bool preferOld, bool oldExists, bool currentExists)
{
    if (entries <= 0)
        return 0;
    // A preferred but absent older module falls back to the current one. The older one is never
    // chosen unasked, so the result is 0 when it alone exists.
    if (preferOld && oldExists)
        return 2;
    return currentExists ? 1 : 0;
}

bool ReadEchosounderBlock(const std::vector<BYTE>& block, CEsDtmDefList& definitions)
{
    // The memory file works on this buffer, so the image must live until the read is done.
    std::vector<BYTE> image = SettingsBlockImage(kEsBlockType, block);
    CMemFile file(image.data(), UINT(image.size()));
    definitions.RemoveAll();
    return definitions.ReadBlock(file, kEsCurrentBuild) != 0;
}

std::vector<BYTE> WriteEchosounderBlock(CEsDtmDefList& definitions)
{
    CMemFile file;
    definitions.WriteBlock(file, kEsCurrentBuild);
    return SettingsBlockData(file);
}
} // namespace Rux::App
