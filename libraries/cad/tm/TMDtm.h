#pragma once
// The linked DTMs of a project's layers, a part of the engine (TMEngine.h): the
// Delaunay triangulation of a layer's points thinned by the link rule, the
// point location that elevations, link walks, profiles and contours use, and
// the contour settings. A DTM lives in memory with the open project and stays
// valid while the layer's points and the link settings are those it was linked
// from; the part reads them through the project it is given.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "libraries/cad/tm/TMProject.h"
#include "libraries/cad/tm/TMTypes.h"

namespace Rux::tm
{

class CTMDtms
{
public:
    explicit CTMDtms(ITMProject& project);
    ~CTMDtms();
    CTMDtms(const CTMDtms&) = delete;
    CTMDtms& operator=(const CTMDtms&) = delete;

    // Forgets every DTM (the project closed, or its layers were renumbered).
    void Clear();

    // The engine's calls of the same names (TM_CheckDtm, TM_DtmLink, ...), with
    // the meanings its header gives.
    int Check(int layer, int* first, int* handle, int* third, int* valid) const;
    int Link(int layer, int* handle);
    int Elevation(int handle, double e, double n, int* a, int* b, int* c, int* other, int* found,
                  double* elevation) const;
    int NumLinksAtPoint(int point, int* count) const;
    int LinkAtPoint(int point, int k, int* linked) const;
    int OnEdge(int layer, int point, int* onEdge) const;
    int QuickProfile(const char* layers, double e0, double n0, double e1, double n1, int* first, int* count,
                     double* length);
    int ContourSettings(TMContourSettings* settings) const;
    int SetContourSettings(const TMContourSettings& settings);
    int GenerateContours(int layer, int target);

private:
    struct Dtm;
    std::string Fingerprint(int layer, Dtm* fill = nullptr) const;
    const Dtm* Find(int handle) const;
    const Dtm* OfPoint(int point, size_t* vertex) const;

    ITMProject& m_project;
    std::vector<std::shared_ptr<const Dtm>> m_dtms;
};

} // namespace Rux::tm
