#pragma once
// CTMSetGeometry: the geometry of a line-database project's sets. A planned
// line is a SET whose members carry KPs (km) and, at the start of an arc, a
// signed radius; a radius point (a member with a negative number) between
// the two ends of an arc holds its centre. Ranges are member numbers, -1
// meaning the first or the last member. It also repairs the records a set
// is made of, keeping the points of layers whose DTM is made of them.
#include <cstdint>
#include <map>
#include <vector>

#include "libraries/cad/TMRecords.h"
#include "platform/win32/Types.h"

class CTMDtm;
class CTMProjectData;
namespace Rux::tm
{
class CTMEngine;
}

class CTMSetGeometry
{
public:
    CTMSetGeometry(CTMProjectData& project, CTMDtm& dtm);

    // Repairs sets and points; the number of repairs made (each is logged).
    int ValidateRecords();
    BOOL UpdateRadiusPoints(int set);
    void UpdateAllRadiusPoints();
    BOOL RemoveRadiusPoints(int set);
    void RemoveAllRadiusPoints();
    BOOL RecomputeRadii(int set);
    void RecomputeAllRadii();
    BOOL ClearRadii(int set);
    void ClearAllRadii();
    int GetKpDirection(int set);
    int GetRadiusPointCount(int set);
    double GetKpScaleFactor(int set);
    // Closed: the set's line ends where it starts; with the ends check the
    // first and last member must also be the same point.
    BOOL IsSetClosed(int set, BOOL ends);
    BOOL CloseSet(int set);
    BOOL ReverseSet(int set, BOOL negateScale);
    BOOL MoveSet(int set, double dE, double dN);
    BOOL MovePoint(int point, double dE, double dN);
    BOOL RecomputeKp(int set, double startKp, int first, int last, BOOL use3D);
    BOOL ScaleKpRange(int set, double firstKp, double lastKp, int first, int last, BOOL use3D);
    BOOL ApplyKpScale(int set, double factor);
    BOOL SetKps(int set, const double* kps, int count, int first, int last);
    // A parallel copy of the set at a signed offset (positive to the right of
    // the direction of travel), named after it; the new record, 0 on failure.
    int OffsetSet(int set, double offset, const char* prefix, int first, int last);
    // A straight line across the set at a KP (metres), behind and ahead of
    // it, at an angle (degrees: a bearing, or relative to the set's
    // direction there), named prefix and KP with the decimals asked (0 to
    // 12); its KPs count from 0 where it crosses. The new record, 0 on failure.
    int CreateLineAtKp(int set, double kp, double behind, double ahead, const char* prefix, BOOL relative, double angle,
                       int decimals);
    int RemoveSmallSections(long set, double minimum, long first, long last);
    // The area a record's line encloses (closed back to its start when
    // open; arcs with their circular segments) and the length of that boundary.
    BOOL GetRecordArea(int record, double* area, double* perimeter);
    static void GetSegmentLengthAndBearing(const sTMSegment& segment, double* length, double* bearing, BOOL use3D,
                                           BOOL useRadius);
    static double GetSegmentLength(const sTMSegment& segment, BOOL use3D, BOOL useRadius);
    static double GetSegmentBearing(const sTMSegment& segment, BOOL useRadius);
    static BOOL IsKpScaled(double factor);
    static double GetKpScaleRatio(double a, double b);

private:
    // The number of members before those at the end that stand within 0.01
    // of member 1 (plan and height): the members CloseSet keeps.
    int MembersBeforeEndOnFirst(int set);
    // The closing step of ValidateRecords over the sets met (those to remove
    // left out), given how many member places name each point record.
    int CloseClosedSets(const std::vector<int32_t>& sets, const std::vector<int32_t>& remove,
                        const std::map<int, int>& places);
    std::vector<int32_t> AllSets();
    BOOL WriteRadiusPointCount(int set, int count);
    BOOL WriteKpScaleFactor(int set, double factor);

    CTMProjectData& m_project;
    CTMDtm& m_dtm;
    Rux::tm::CTMEngine& m_engine;
};
