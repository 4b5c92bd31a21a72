#pragma once
// The harness's view of the geodetic definition of an opened document: the
// names and parameter listings the reports show, and the chart datum's
// separation at the document's approximate position.
#include <json/json.h>

namespace Rux::App
{
class CControllerDoc;
class CLegacyDatum;
} // namespace Rux::App

// As the Controller does at start-up: the geoid and shift catalogues load with
// the geodetic library, and height models read them under its count.
void StartRuxCtlGeodesy();

Json::Value GeodesyJson(const Rux::App::CLegacyDatum& datum, const Rux::App::CControllerDoc& doc);
