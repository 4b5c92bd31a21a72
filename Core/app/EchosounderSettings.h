#pragma once
// The echosounder settings of an opened template: every sounding system gets
// exactly one echosounder definition (new ones with their defaults, those of
// vanished systems dropped), and the open decides which multibeam module
// variant the worker will start and which multibeam, side-scan, water-column
// and snippet observations exist.
#include <functional>
#include <string>

#include "libraries/database/EsDtmDefList.h"
#include "libraries/database/HdrList.h"
#include "libraries/database/NodeDefList.h"
#include "libraries/database/ObjDefList.h"
#include "libraries/database/ObsDefList.h"
#include "libraries/database/SysDefList.h"

namespace Rux::App
{
bool IsSoundingSystemType(int type);

struct sEchosounderResult
{
    int settingsCount = 0; // definitions other than dredging, magnetometer and ADCP, plus snippet settings
    bool dredgingPresent = false;
    bool multibeamPresent = false;
    std::string multibeamObservations, sidescanObservations, waterColumnObservations, snippetObservations;
};

// Brings the definitions in line with the systems. beamMerging tells whether
// a system's driver supports beam merging (from the driver catalogue).
sEchosounderResult BuildEchosounderDefinitions(CEsDtmDefList& definitions, const CSysDefList& systems,
                                               const CHdrList& header, const CObsDefList& observations,
                                               int snippetCount,
                                               const std::function<bool(const sSysDef&)>& beamMerging);

// The multibeam module variant: 0 none, 1 the current module, 2 the older one.
int ChooseMultibeamVariant(int entries, bool preferOld, bool oldExists, bool currentExists);

// The echosounder definitions travel in the raw settings block 23.
bool ReadEchosounderBlock(const std::vector<BYTE>& block, CEsDtmDefList& definitions);
std::vector<BYTE> WriteEchosounderBlock(CEsDtmDefList& definitions);
} // namespace Rux::App
