#pragma once
// The single-beam part of the echosounder definitions, from the template's
// "Singlebeam" records.
#include <functional>

#include "libraries/database/EsDtmDefList.h"
#include "libraries/database/HdrList.h"
#include "libraries/database/NodeDefList.h"
#include "libraries/database/ObjDefList.h"
#include "libraries/database/ObsDefList.h"
#include "libraries/database/SysDefList.h"

namespace Rux::App
{
// Single-beam echosounders take their frequencies and transducer draft from
// the template's single-beam records; every definition's sound-velocity
// observation must name a sound-velocity observation. draftAllowed says
// whether a system's draft may be set (none: always).
void ApplySinglebeamRecords(CEsDtmDefList& definitions, const CSysDefList& systems, const CHdrList& header,
                            const CNodeDefList& nodes, const CObjDefList& objects, const CObsDefList& observations,
                            const std::function<bool(const sSysDef&)>& draftAllowed);
} // namespace Rux::App
