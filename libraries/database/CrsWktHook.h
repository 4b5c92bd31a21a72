#pragma once
// The WKT form of a survey's coordinate system (record 272) is generated from its geodetic
// records by the geodetic front end, which sits above this library. The program installs that
// generator at start; an upgrade or open that finds no record 272 asks it through here. With
// none installed nothing is generated.
#include "libraries/database/HdrList.h"

// Adds record 272 from the list's geodetic records; false when the list had one already.
// May throw when the system cannot be written.
using EnsureCrsWktFunction = bool (*)(CHdrList& list);

// Installs the generator (null: none); returns the one it replaces.
EnsureCrsWktFunction SetEnsureCrsWktFunction(EnsureCrsWktFunction function);

// Runs the installed generator. An error while generating never stops the caller: it is logged
// and the list is left as it was, with false returned, as it is when no generator is installed.
bool EnsureCrsWktThroughHook(CHdrList& list);
