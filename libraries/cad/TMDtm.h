#pragma once
// CTMDtm: the DTMs of a line-database project's layers (a negative layer is
// the current one): checking and linking a layer's DTM, elevations, the sets
// behind a triangle, the link and contour settings, contours and quick
// profiles. A DTM handle is 0 or more for a linked DTM, -1 for none. It works
// on the project's data, where the engine's status and the layers known to
// have or lack a DTM are kept.
#include <vector>

#include "libraries/cad/TMRecords.h"
#include "platform/win32/Types.h"

class CTMProjectData;
namespace Rux::tm
{
class CTMEngine;
}

class CTMDtm
{
public:
    explicit CTMDtm(CTMProjectData& project);

    BOOL CheckDtm(int layer, int* handle = nullptr);
    BOOL LinkDtm(int layer, int* handle);
    BOOL LinkDtmOrReport(int layer);
    BOOL IsDtmValid(int layer);
    BOOL HasDtmLayer(int layer);
    // Elevation 0 when the engine has none there.
    BOOL GetDtmElevation(int handle, double easting, double northing, double* elevation, int* pointA = nullptr,
                         int* pointB = nullptr, int* pointC = nullptr);
    BOOL GetDtmTriangleSets(double easting, double northing, double* elevation, int layer, int* sets = nullptr);
    int GetPointSetRecord(int point);
    // The object (a SET) that holds a point, -1 when none or on an engine error.
    int GetPointOwner(int point);
    // The first link setting is an angle in radians, the second a distance;
    // without keep the first and ninth integer settings are cleared.
    void SetLinkSettings(double angle, double distance, BOOL keep);
    int GetLinkSettings(double* angle, double* distance);
    // Contours of a layer's DTM on the layer "CONT", made afresh: interval
    // (first contour real) and base level (third).
    BOOL GenerateContours(int layer, double angle, double distance, double interval, double base);
    int SetContourSettings(double interval, double base);
    int GetContourSettings(double* interval, double* base);
    // Whether a point of a layer's linked DTM lies on the DTM's edge (onEdge 1).
    BOOL GetDtmEdge(int layer, int point, int* onEdge = nullptr);
    // Quick profiles along the section of a profile across every linked DTM.
    // The profile polylines the engine makes are collected as vertices and
    // deleted; the first three fill the profile's array (emptied first),
    // QuickProfileList gives one profile per polyline.
    BOOL QuickProfile(sQuickProfile& profile);
    BOOL QuickProfileSelected(sQuickProfile& profile);
    BOOL QuickProfileLines(sQuickProfile& profile);
    std::vector<sQuickProfile> QuickProfileList(double startEasting, double startNorthing, double endEasting,
                                                double endNorthing);
    BOOL AppendPlineToProfile(int record, sQuickProfile& profile, BOOL emptyFirst);

private:
    CTMProjectData& m_project;
    Rux::tm::CTMEngine& m_engine;
};
