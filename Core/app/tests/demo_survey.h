#pragma once
// The demonstration survey, as the demonstration project and the tests that
// start the program on it use it: the small template (doc_template.h) with
// the computation the open builds from the GNSS receiver stored as the
// priority computation, its position filter and observation filter, and the
// tide strategies the open's tide check sets up for a survey without tide
// gauges (tides disabled, mean water level).
#include <string>
#include "Core/app/tests/doc_access.h"

#include "Core/app/ControllerDoc.h"
#include "Core/app/tests/doc_template.h"
#include "libraries/database/AdjustDef.h"

namespace demo_survey
{
// A surveyor's template computes the vessel's position: the computation is
// stored at status level 0 in the first place, so that the worker follows the
// vessel's reference node and the status view names the steered node. The
// filters and tide strategies the open gave it are stored with it.
inline bool StoreDemoSettings(const std::string& database)
{
    Rux::App::CControllerDoc doc;
    if (!doc.OnOpenDocument(database, Rux::App::sOpenOptions{Rux::App::RunModeNone, false, false}) ||
        DocAccess::computations(doc).IsEmpty())
        return false;
    sAdjustDef& first = DocAccess::computations(doc).GetAt(0)->Record();
    first.status = 0;
    first.priority = 0;
    doc.ComputationLists().Store();
    const bool saved = doc.SaveDatabase(database);
    doc.OnCloseDocument();
    return saved;
}

inline bool WriteDemoSurvey(const std::string& database, const doctest_template::sTemplateOptions& options = {})
{
    return doctest_template::WriteTemplate(database, options) && StoreDemoSettings(database);
}
} // namespace demo_survey
