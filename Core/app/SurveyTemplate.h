#pragma once
// The survey template: the lists an open database holds (its header list,
// history, systems, objects, observations, nodes and settings blocks) and the
// computations built from them. The document owns one and fills it at open;
// its parts take references to the lists they share, the worker takes copies
// in its run plan, and everyone else reads them through the document's const
// view and changes them only through the document's operations.
#include "Core/app/DatabaseFile.h"
#include "libraries/database/AdjDefList.h"

namespace Rux::App
{
struct sSurveyTemplate
{
    CHdrList header;
    CHisList history;
    CSysDefList systems;
    CObjDefList objects;
    CObsDefList observations;
    CNodeDefList nodes;
    CDbSettingsBlocks settingsBlocks;
    CAdjDefList computations;

    // The lists the database file reads and writes (all but the computations,
    // which live in a settings block).
    sTemplateLists FileLists() { return {header, history, systems, objects, observations, nodes, settingsBlocks}; }
};
} // namespace Rux::App
