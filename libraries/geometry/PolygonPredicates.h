#pragma once
// Predicates and overlay of closed polygon outlines (the edge from the last
// point back to the first belongs to the outline): point in area, crossings of
// segments with outlines, overlap, containment and the common convex part.
#include "libraries/geometry/RealPolygon.h"

#include <vector>

using sPolygonPoint = CRealPolygon::sRealPoint;

// 1 inside, 0 outside, `boundary` (0 or 1) when the point lies on the outline.
int PointInPolygon(const CRealPolygon& polygon, const sPolygonPoint& point, int boundary);
bool PointInPolygonWinding(const CRealPolygon& polygon, const sPolygonPoint& point);
// Appends the crossings of the segment a-b with the outline; returns the list's size.
int IntersectSegmentWithOutline(const CRealPolygon& polygon, const sPolygonPoint& a, const sPolygonPoint& b,
                                std::vector<sPolygonPoint>& points);
// Crossing class: 5 at q2, 4 at q1, 3 at p2, 2 at p1, 1 elsewhere, 0 when the segments do not meet.
int IntersectSegments(const sPolygonPoint& p1, const sPolygonPoint& p2, const sPolygonPoint& q1,
                      const sPolygonPoint& q2, sPolygonPoint& out);
bool PolygonsOverlap(const CRealPolygon& a, const CRealPolygon& b);
bool PolygonContains(const CRealPolygon& a, const CRealPolygon& b);
bool IntersectPolygons(const CRealPolygon& a, const CRealPolygon& b, CRealPolygon& result);
void OrderAsConvexPolygon(std::vector<sPolygonPoint>& points);
double PolygonDiameter(const CRealPolygon& polygon);
