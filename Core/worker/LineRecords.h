#pragma once
// The line information records: the current line (record 0) and up to nine
// additional main lines, as the worker hands them to the modules. The record
// is written unchanged into module settings buffers, so its layout is fixed.
#include <cstddef>
#include <cstdint>

class CSurveyLine;

namespace Rux::App
{
#pragma pack(push, 4)
struct sSteeredLine
{
    char path[260];
    char name[81];
    uint8_t pad341[3];
    int32_t sectionCount;
    int32_t kind; // 0 point, 1 line, 2 route
    int32_t flag4;
    uint8_t pad356[4];
    double startEasting;
    double startNorthing;
    double endEasting;
    double endNorthing;
    uint8_t index;
    char label[15];
    double value1;
    double value2;
    double radius;
    double startKPkm;
    double endKPkm;
    int32_t colour;
    int32_t currentSection;
    int32_t recordNumber;
    uint8_t pad460[4];
};
#pragma pack(pop)
static_assert(sizeof(sSteeredLine) == 464);
static_assert(offsetof(sSteeredLine, name) == 260);
static_assert(offsetof(sSteeredLine, sectionCount) == 344);
static_assert(offsetof(sSteeredLine, startEasting) == 360);
static_assert(offsetof(sSteeredLine, index) == 392);
static_assert(offsetof(sSteeredLine, label) == 393);
static_assert(offsetof(sSteeredLine, value1) == 408);
static_assert(offsetof(sSteeredLine, endKPkm) == 440);
static_assert(offsetof(sSteeredLine, colour) == 448);
static_assert(offsetof(sSteeredLine, recordNumber) == 456);

// Fills one record from its line. Without a line an online record is
// cleared and named "Noname" with the kind of its main-line entry; a replay
// record keeps what it had. mainLineLabel is the additional main line's label
// (records 1 to 9).
void FillLineRecord(sSteeredLine& record, int index, const CSurveyLine* line, const char* mainLineLabel,
                    size_t labelLength, int mainLineKind, bool online);
// The nearest 16-colour palette index of a stored RGBA colour (red lowest).
int32_t LineColourIndex(int32_t rgba);
} // namespace Rux::App
