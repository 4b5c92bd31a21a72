#pragma once
// A polyseg is the engine's working form of a line: a chain of straight and
// circular elements, each from a start to an end vertex. A SET becomes one by
// reading its members in order: a radius point between two members turns the
// element between them into an arc about that point. Polysegs are what the
// engine offsets, and they become SET records again afterwards.
//
// Plan directions follow the survey convention: easting first, bearings
// clockwise from north. A positive radius puts the centre to the right of the
// direction of travel, a negative one to the left; a positive offset moves
// the line to the right.
#include <vector>

namespace Rux::tm
{

struct PolysegElement
{
    double e0 = 0, n0 = 0, z0 = 0; // start vertex
    double e1 = 0, n1 = 0, z1 = 0; // end vertex
    double radius = 0;             // 0 straight; signed as above
    double ce = 0, cn = 0;         // centre of an arc
};

using Polyseg = std::vector<PolysegElement>;

// The parallel of a polyseg at a signed offset. Straight neighbours meet where
// their shifted lines cross (on the bisector of their joint), arcs keep their
// centres and change their radius by the offset; ends that no longer meet are
// joined by a straight element. False when an arc would shrink to nothing or
// a value is not finite; out is then left empty.
bool OffsetPolyseg(const Polyseg& in, double offset, Polyseg& out);

// The signed radius of the arc from (e0, n0) to (e1, n1) about (ce, cn): the
// distance to the start, positive when the centre lies to the right.
double SignedArcRadius(double e0, double n0, double e1, double n1, double ce, double cn);

// The length of an element: its chord, or the (minor) arc about its centre.
double ElementLength(const PolysegElement& x);

// The position, height and unit direction of travel at a station (distance
// along the polyseg from its start, arcs measured along the arc). False for a
// station outside 0 to the length (1e-9 of slack at either end).
bool LocateStation(const Polyseg& line, double station, double* e, double* n, double* z, double* dirE, double* dirN);

// The area enclosed by the polyseg, closed by a straight element from its end
// back to its start when it is open (arcs count with their circular
// segments), and the length of that boundary. The area is positive whichever
// way the line runs.
void PolysegArea(const Polyseg& line, double* area, double* perimeter);

} // namespace Rux::tm
