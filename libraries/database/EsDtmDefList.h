#pragma once
// Echosounder/DTM definitions, one 768-byte `sEsDtmDef` per echosounder
// system (database block 23; databases of build 14 or lower keep 568-byte
// records there).
#include "libraries/database/DefList.h"
#include "libraries/database/DefRecords.h"

class CHdrList;

struct sEsDtmDefTraits
{
    static constexpr uint32_t kBlockType = 23;
    static constexpr bool kPrepareIpc = false;
    static int Key(const sEsDtmDef& r) { return r.systemId; }
    static void Init(sEsDtmDef& r) { InitEsDtmDef(&r); }
    static void PrepareWrite(sEsDtmDef& r)
    {
        r.recordSize = sizeof(sEsDtmDef);
        r.version = 1;
    }
    static void AfterRead(sEsDtmDef&) {}
};

using CEsDtmDefView = TDefPtrList<sEsDtmDef>;

class CEsDtmDefList : public TDefList<sEsDtmDef, sEsDtmDefTraits>
{
public:
    // Databases up to this build keep the 568-byte layout.
    static constexpr int kLastOldLayoutBuild = 14;
    static constexpr size_t kOldSize = 568;

    using TDefList::TDefList;
    CEsDtmDefList() = default;

    int WriteBlock(CFile& file, int build);
    // The layout follows the build alone; a short last record keeps its
    // defaults for the bytes that are missing.
    int ReadBlock(CFile& file, int build);
    void Validate(const CHdrList* header);
};

sEsDtmDef* ClearEsDtmFlags(sEsDtmDef* def, BOOL keepOption7, BOOL keepBrightness, BOOL keepColinearity);
void ResetEsDtmSelection(sEsDtmDef* def, BOOL force);
