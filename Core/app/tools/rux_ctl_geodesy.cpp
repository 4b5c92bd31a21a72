/*
 * Builds a JSON picture of a document's geodetic definition and registers the start and stop
 * callbacks for the geodetic catalogues. Names are read through static getters over the
 * definition, parameter listings come from the engine through one shared row collector, and the
 * chart datum part is evaluated at a single position. The document supplies only that position;
 * all else comes from the datum.
 */
#include "Core/app/tools/rux_ctl_geodesy.h"

#include "Core/app/ControllerDoc.h"
#include "Core/app/DocumentSettings.h"
#include "Core/app/LegacyDatum.h"
#include "libraries/geo2/epsg/catalogues.h"
#include "libraries/geo2/init/geo2_init.h"
#include "libraries/geodesy/chart/ChartDatum.h"
#include "libraries/geodesy/datum/DatumNames.h"
#include "libraries/geodesy/datum/GeodeticLibrary.h"
#include "libraries/geodesy/geoid/GeoidInfo.h"

void StartRuxCtlGeodesy()
{
    Rux::geo2::set_model_list_hooks(Rux::geo2::start_model_catalogues, Rux::geo2::stop_model_catalogues);
    SetGeoidCatalogueStart(AcquireGeodeticLibrary, ReleaseGeodeticLibrary);
}

namespace
{
// Calls row for each index and keeps the pairs it reports as present. A result of 0 skips the
// index without ending the loop, so array positions need not equal row numbers: if row 2 of 8
// gives 0, entry 2 holds row 3.
template <class F> Json::Value Rows(int count, F row)
{
    Json::Value rows(Json::arrayValue);
    for (int i = 0; i < count; ++i)
    {
        CString label, value;
        if (row(i, label, value) == 0)
            continue;
        Json::Value r;
        r["label"] = label.GetString();
        r["value"] = value.GetString();
        rows.append(r);
    }
    return rows;
}
} // namespace

Json::Value GeodesyJson(const Rux::App::CLegacyDatum& datum, const Rux::App::CControllerDoc& doc)
{
    const sDatumTrafoDef& def = datum.Definition();
    const CDatumTrafo& engine = datum.Engine();
    Json::Value out;
    Json::Value names(Json::arrayValue);
    for (int slot = 0; slot < CountDatums(def.datums); ++slot)
        names.append(CDatumTrafo::GetDatumName(&def, slot));
    out["datumNames"] = names;
    out["spheroidName"] = CDatumTrafo::GetSpheroidName(&def, 0);
    out["transformationName"] = CDatumTrafo::GetTransformationName(&def, 0);
    out["projectionName"] = CDatumTrafo::GetProjectionName(&def);
    out["gridName"] = CDatumTrafo::GetGridName(&def);
    out["verticalModelName"] = GetVerticalModelName(&def);
    // The count is an upper limit, as absent rows are dropped by Rows.
    out["datumParameters"] = Rows(
        8, [&](int row, CString& label, CString& value) { return GetDatumParameter(engine, 0, row, label, value); });
    out["shiftParameters"] = Rows(
        15, [&](int row, CString& label, CString& value) { return GetShiftParameter(engine, 1, row, label, value); });

    // The chart datum of the survey datum at the approximate position (degrees).
    CChartDatum chart(&def, 0, 0);
    const double lat = doc.Settings().RegistrySettings().latApproximatePosition;
    const double lon = doc.Settings().RegistrySettings().lonApproximatePosition;
    double point[3] = {lat, lon, 0.0};
    Json::Value c;
    // Read before ComputeSeparation runs, so this is the id as construction left it.
    c["heightModelId"] = chart.State().heightModelId;
    c["latitude"] = lat;
    c["longitude"] = lon;
    // Keep this ahead of the geoid, level and status reads below, which query the same chart
    // object after the computation.
    c["separation"] = chart.ComputeSeparation(point, 0, 0, 0, 0, false, kSeparationOnly);
    c["geoid"] = chart.GeoidValue();
    c["level"] = chart.LevelValue();
    c["status"] = chart.Status();
    out["chartDatum"] = c;
    return out;
}
