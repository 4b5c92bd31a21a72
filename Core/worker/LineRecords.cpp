/*
 * Copies a survey line into a fixed-layout record of plain bytes. FillLineRecord takes the names,
 * section geometry and colour from the line, and its texts go through PutLineText, which bounds
 * them and fills the rest of the field with zeros. A missing line takes a short path that depends
 * on whether the run is online. The record's kind has to be set before PutLineLabel reads it.
 */
#include "Core/worker/LineRecords.h"

#include <algorithm>
#include <cstring>

#include "libraries/palette/Palette.h"
#include "libraries/geometry/SurveyLine.h"

namespace Rux::App
{
namespace
{
// Clears the whole field first, so that nothing of a longer earlier text stays behind the new one.
// At most size - 1 bytes are copied, which leaves a terminating zero: a 90-character name in the
// 81-byte field keeps 80.
void PutLineText(char* field, size_t size, const char* text, size_t length)
{
    std::memset(field, 0, size);
    std::memcpy(field, text, std::min(strnlen(text, length), size - 1));
}

void PutLineLabel(sSteeredLine& record, int index, const char* mainLineLabel, size_t labelLength)
{
    if (index == 0)
    {
        const char* label = record.kind == 0   ? "Current Point"
                            : record.kind == 1 ? "Current Line"
                            : record.kind == 2 ? "Current Route"
                                               : "";
        PutLineText(record.label, sizeof record.label, label, sizeof record.label);
    }
    else
    {
        // The field has 15 bytes, 14 for characters and one for the zero. A null label becomes an
        // empty one.
        PutLineText(record.label, sizeof record.label, mainLineLabel ? mainLineLabel : "",
                    std::min<size_t>(labelLength, 14));
    }
}
} // namespace

int32_t LineColourIndex(int32_t rgba)
{
    // Unsigned, so the shifts bring in no sign bits. 0x000000FF gives red 1.0 and 0 for the rest.
    const uint32_t v = uint32_t(rgba);
    Rux::color c;
    c.red = float(v & 0xffu) / 255.0f;
    c.green = float((v >> 8) & 0xffu) / 255.0f;
    c.blue = float((v >> 16) & 0xffu) / 255.0f;
    c.alpha = float((v >> 24) & 0xffu) / 255.0f;
    return int32_t(Rux::ega_color_index(c));
}

void FillLineRecord(sSteeredLine& record, int index, const CSurveyLine* line, const char* mainLineLabel,
                    size_t labelLength, int mainLineKind, bool online)
{
    record.index = uint8_t(index);
    if (!line)
    {
        if (!online)
            return;
        std::memset(static_cast<void*>(&record), 0, sizeof record);
        // The clearing above wiped the index too, so it is set again.
        record.index = uint8_t(index);
        PutLineText(record.name, sizeof record.name, "Noname", 6);
        record.kind = mainLineKind;
        PutLineLabel(record, index, mainLineLabel, labelLength);
        return;
    }
    PutLineText(record.path, sizeof record.path, line->GetFileName().c_str(), line->GetFileName().size());
    PutLineText(record.name, sizeof record.name, line->GetLineName().c_str(), line->GetLineName().size());
    record.kind = line->GetLineType();
    record.recordNumber = line->GetRecordNumber();
    record.sectionCount = line->GetSectionCount();
    record.flag4 = line->HasFlag(CSurveyLine::FlagIncreasingKP) ? 1 : 0;
    record.currentSection = line->GetCurrentSectionIndex();
    double start[3] = {}, end[3] = {}, startKP = 0, endKP = 0, v1 = 0, v2 = 0;
    if (line->GetSectionGeometry(record.currentSection, start, end, &startKP, &endKP, &v1, &v2))
    {
        record.startEasting = start[0];
        record.startNorthing = start[1];
        record.endEasting = end[0];
        record.endNorthing = end[1];
        // A KP of 12500 is stored as 12.5.
        record.startKPkm = startKP * 0.001;
        record.endKPkm = endKP * 0.001;
        record.value1 = v1;
        record.value2 = v2;
        const CSection* section = line->GetSection(record.currentSection);
        record.radius = section ? section->GetRadius() : 0.0;
    }
    // Only the colour of a YLM file is turned into a palette index; that of another line is taken
    // as it is.
    record.colour = line->IsYlmFile() ? LineColourIndex(line->GetColour()) : line->GetColour();
    PutLineLabel(record, index, mainLineLabel, labelLength);
}
} // namespace Rux::App
