/*
 * Moves points between two ellipsoids by a similarity, out = s * R * (in - c) + t + c, held as one
 * set of values for each direction. SetParameters and SetSimilarity load the forward set and let
 * BuildRotation make both matrices; they also reset the centre, so SetCentre has to come after
 * them. The reverse set is derived by PrepareReverse, except under kLinearisedSigns, which uses
 * sign-changed parameters. The datum pointer on the input point, not an argument, selects the
 * direction. Geographic points pass through geocentric ones: ToCartesian, CartesianToCartesian,
 * ToGeographic.
 */
#include "libraries/geodesy/datum/DatumShift.h"

#include <cmath>
#include <cstring>
#include <ostream>

#include "libraries/database/HdrGeodeticRecords.h"
#include "libraries/geodesy/classic/Ellipsoid.h"

namespace
{
constexpr double kArcSecond = 4.84813681109536e-6;
constexpr double kMicroradian = 1e-6;

void Identity(double m[3][3])
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m[i][j] = i == j ? 1.0 : 0.0;
}

// Serves as the inverse of a rigorous rotation matrix. The two arrays must be different, since t
// is written while m is still being read.
void Transpose(const double m[3][3], double t[3][3])
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            t[j][i] = m[i][j];
}

// out must not be the same array as v, because each row reads all three elements of v.
void Multiply(const double m[3][3], const double v[3], double out[3])
{
    for (int i = 0; i < 3; ++i)
        out[i] = m[i][0] * v[0] + m[i][1] * v[1] + m[i][2] * v[2];
}
} // namespace

// Identity matrices in both directions mean no rotation until parameters are loaded.
CDatumShift::CDatumShift()
{
    Identity(m_matrix);
    Identity(m_reverseMatrix);
}

// A similarity has no projection, method code or initialisation step to accept, so this and the
// next two answer false and change nothing.
bool CDatumShift::SetProjection(const void*)
{
    return false;
}

bool CDatumShift::SetMethodCode(int)
{
    return false;
}

bool CDatumShift::Initialise()
{
    return false;
}

// Does nothing, like its counterpart below: the output point keeps the value the caller gave it.
void CDatumShift::GridToGeographic(const CGridPoint&, CGeographicPoint&)
{}

void CDatumShift::GeographicToGrid(const CGeographicPoint&, CGridPoint&)
{}

void CDatumShift::SetParameters(const sHdrDatumShiftRecord& entry)
{
    for (int i = 0; i < 3; ++i)
    {
        m_translation[i] = entry.translation[i];
        m_reverseTranslation[i] = -entry.translation[i];
    }
    // A variant outside the known range keeps the formula already set, and an unknown rotation
    // unit likewise keeps the old unit. On an object that is used again, these are the values of
    // the previous entry.
    if (entry.variant >= kRigorous && entry.variant <= kLinearisedSigns)
        m_formula = entry.variant;
    if (entry.rotationUnit == 0 || entry.rotationUnit == 1)
        m_rotationUnit = entry.rotationUnit;
    m_rotationConvention = entry.flags & kHdrCoordinateFrameFlag;
    // Coordinate frame rotations have the opposite sign, so negating the factor lets BuildRotation
    // work in the position vector convention alone. A coordinate frame rz of 2 arc seconds becomes
    // about -9.696e-6 rad.
    double factor = m_rotationUnit == 1 ? kMicroradian : kArcSecond;
    if (m_rotationConvention == 1)
        factor = -factor;
    // The record gives the scale in parts per million: 2.5 becomes 1.0000025. A value of -1000000
    // would give 0 and is ignored, because the reverse scale divides by it.
    const double scale = 1.0 + entry.scale * 1e-6;
    if (scale != 0.0)
        m_scale = scale;
    // For kLinearisedSigns the reverse is the ppm value with its sign changed: 1.0000025 gives
    // 0.9999975. The other formulas use the true reciprocal.
    m_reverseScale = m_formula == kLinearisedSigns ? 2.0 - m_scale : 1.0 / m_scale;
    // The centre is reset before BuildRotation, which may run PrepareReverse, and that depends on
    // the centre mode.
    m_centreMode = 0;
    for (int i = 0; i < 3; ++i)
        m_centre[i] = m_reverseCentre[i] = 0.0;
    BuildRotation(factor, entry.rotation[0], entry.rotation[1], entry.rotation[2]);
}

// Builds the matrices of both directions from angles that the factor turns into radians with the
// sign already settled. m_formula must be set before the call, and so must translation, scale and
// centre, because the reverse set may be derived at the end.
void CDatumShift::BuildRotation(double factor, double rx, double ry, double rz)
{
    const double a = factor * rx, b = factor * ry, c = factor * rz;
    m_angles[0] = a;
    m_angles[1] = b;
    m_angles[2] = c;
    // The full product Rz * Ry * Rx. It is orthogonal, so its transpose is its inverse.
    if (m_formula == kRigorous)
    {
        const double sa = std::sin(a), ca = std::cos(a), sb = std::sin(b), cb = std::cos(b), sc = std::sin(c),
                     cc = std::cos(c);
        const double m[3][3] = {{cc * cb, sb * sa * cc - sc * ca, sb * ca * cc + sc * sa},
                                {sc * cb, sb * sa * sc + cc * ca, sb * ca * sc - cc * sa},
                                {-sb, cb * sa, cb * ca}};
        std::memcpy(m_matrix, m, sizeof m);
        Transpose(m_matrix, m_reverseMatrix);
    }
    else
    {
        // The small-angle form: sines become the angles, cosines 1, and products of angles are
        // dropped. This matrix is not quite orthogonal, so its transpose is not its exact inverse.
        const double m[3][3] = {{1.0, -c, b}, {c, 1.0, -a}, {-b, a, 1.0}};
        std::memcpy(m_matrix, m, sizeof m);
        if (m_formula == kLinearised)
        {
            // The exact inverse of the small-angle matrix, whose determinant is 1 + a² + b² + c².
            // With a = b = 0 and c = 0.001, the top left element is 1 / 1.000001. The other branch
            // uses the transpose, which equals the same matrix with the angles negated and so
            // differs from the inverse in second-order terms.
            const double g = 1.0 / (1.0 + a * a + b * b + c * c);
            const double r[3][3] = {{(1 + a * a) * g, (a * b + c) * g, (a * c - b) * g},
                                    {(a * b - c) * g, (1 + b * b) * g, (b * c + a) * g},
                                    {(a * c + b) * g, (b * c - a) * g, (1 + c * c) * g}};
            std::memcpy(m_reverseMatrix, r, sizeof r);
        }
        else
            Transpose(m_matrix, m_reverseMatrix);
    }
    // Under kLinearisedSigns the negated translation and the scale set by the caller are final, so
    // the reverse set is marked ready and PrepareReverse does not replace them.
    m_reverseReady = m_formula == kLinearisedSigns;
    PrepareIfNeeded();
}

// Takes rotations in radians in the position vector convention and the scale as a factor near 1,
// not in ppm. The scale must not be zero. The formula already set on the object stays in force.
void CDatumShift::SetSimilarity(const double (&translation)[3], const double (&rotation)[3], double scale)
{
    for (int i = 0; i < 3; ++i)
    {
        m_translation[i] = translation[i];
        m_reverseTranslation[i] = -translation[i];
    }
    m_rotationConvention = 0;
    m_scale = scale;
    m_reverseScale = m_formula == kLinearisedSigns ? 2.0 - m_scale : 1.0 / m_scale;
    m_centreMode = 0;
    for (int i = 0; i < 3; ++i)
        m_centre[i] = m_reverseCentre[i] = 0.0;
    BuildRotation(1.0, rotation[0], rotation[1], rotation[2]);
}

// Mode 1 rotates and scales about the given point, mode 0 about the origin; another mode leaves
// the centre as it was. The translation must be loaded beforehand, since the reverse centre is
// built from it here. That matters for kLinearisedSigns, where PrepareReverse is skipped.
void CDatumShift::SetCentre(int mode, double x, double y, double z)
{
    m_reverseReady = m_formula == kLinearisedSigns;
    if (mode == 0)
    {
        m_centreMode = 0;
        for (int i = 0; i < 3; ++i)
            m_centre[i] = m_reverseCentre[i] = 0.0;
    }
    else if (mode == 1)
    {
        m_centreMode = 1;
        m_centre[0] = x;
        m_centre[1] = y;
        m_centre[2] = z;
        for (int i = 0; i < 3; ++i)
            m_reverseCentre[i] = m_translation[i] + m_centre[i];
    }
    PrepareIfNeeded();
}

// Solves the forward formula for the input point. About the origin this gives the translation -R⁻¹
// * t / s. With a centre the reverse turns about c + t: with scale 1, no rotation, c = 100 and t =
// 10, the value 150 goes to 160, and back as (160 - 110) - 10 + 110 = 150.
int CDatumShift::PrepareReverse()
{
    m_reverseReady = true;
    m_reverseScale = 1.0 / m_scale;
    if (m_centreMode == 0)
    {
        double v[3];
        Multiply(m_reverseMatrix, m_translation, v);
        for (int i = 0; i < 3; ++i)
        {
            m_reverseTranslation[i] = -v[i] / m_scale;
            m_reverseCentre[i] = 0.0;
        }
    }
    else if (m_centreMode == 1)
    {
        for (int i = 0; i < 3; ++i)
        {
            m_reverseTranslation[i] = -m_translation[i];
            m_reverseCentre[i] = m_centre[i] + m_translation[i];
        }
    }
    return m_centreMode;
}

void CDatumShift::PrepareIfNeeded()
{
    if (!m_reverseReady)
        PrepareReverse();
}

// The input is copied into x, y and z before out is written, so both may be the same object. out
// is tagged with the ellipsoid it now belongs to, and passing it on to CartesianToCartesian
// therefore leads back again.
void CDatumShift::Transform(const CCartesianPoint& in, CCartesianPoint& out, bool forward) const
{
    const double(&m)[3][3] = forward ? m_matrix : m_reverseMatrix;
    const double* c = forward ? m_centre : m_reverseCentre;
    const double* t = forward ? m_translation : m_reverseTranslation;
    const double s = forward ? m_scale : m_reverseScale;
    const double x = in.X - c[0], y = in.Y - c[1], z = in.Z - c[2];
    out.X = s * (m[0][0] * x + m[0][1] * y + m[0][2] * z) + t[0] + c[0];
    out.Y = s * (m[1][0] * x + m[1][1] * y + m[1][2] * z) + t[1] + c[1];
    out.Z = s * (m[2][0] * x + m[2][1] * y + m[2][2] * z) + t[2] + c[2];
    out.SetDatum(forward ? m_ellipsoidB : m_ellipsoidA);
}

// Ellipsoids are compared by address, so an equal ellipsoid in another object is not recognised.
// If the point belongs to neither side, or has no datum, out is left untouched. If both sides are
// the same object, the forward direction applies.
void CDatumShift::CartesianToCartesian(const CCartesianPoint& in, CCartesianPoint& out)
{
    const CEllipsoid* e = in.GetDatum();
    if (!e)
        return;
    if (e == m_ellipsoidA)
        Transform(in, out, true);
    else if (e == m_ellipsoidB)
    {
        PrepareIfNeeded();
        Transform(in, out, false);
    }
}

// Converts a given translation vector into the one for the opposite direction, by the rule
// PrepareReverse uses: a plain change of sign with a centre or under kLinearisedSigns, otherwise
// also rotated and scaled back.
void CDatumShift::ReverseTranslation(const CCartesianPoint& in, CCartesianPoint& out)
{
    if (m_formula == kLinearisedSigns || m_centreMode == 1)
    {
        out.X = -in.X;
        out.Y = -in.Y;
        out.Z = -in.Z;
    }
    else if (m_centreMode == 0)
    {
        const double v[3] = {in.X, in.Y, in.Z};
        double r[3];
        Multiply(m_reverseMatrix, v, r);
        out.X = -r[0] * m_reverseScale;
        out.Y = -r[1] * m_reverseScale;
        out.Z = -r[2] * m_reverseScale;
    }
    out.SetDatum(m_ellipsoidB);
}

// Compares exactly, so the smallest parameter counts as a shift. The centre need not be tested:
// without rotation and scale it is subtracted and added again.
bool CDatumShift::IsIdentity() const
{
    return m_scale == 1.0 && m_translation[0] == 0.0 && m_translation[1] == 0.0 && m_translation[2] == 0.0 &&
           m_angles[0] == 0.0 && m_angles[1] == 0.0 && m_angles[2] == 0.0;
}

// The grid shift changes the point it is given, so it works on a copy of the input. It has to come
// before the geocentric conversion; ToGeographic applies the opposite direction after its own
// conversion.
CCartesianPoint CDatumShift::ToCartesian(const CGeographicPoint& in)
{
    CGeographicPoint g = in;
    CCartesianPoint c(in.GetDatum());
    if (CEllipsoid* e = g.GetDatum())
    {
        e->ApplyGridShift(g, false);
        e->GeographicToCartesian(g, c);
    }
    return c;
}

CGeographicPoint CDatumShift::ToGeographic(const CCartesianPoint& in)
{
    CGeographicPoint g(in.GetDatum());
    if (CEllipsoid* e = in.GetDatum())
    {
        e->CartesianToGeographic(in, g);
        e->ApplyGridShift(g, true);
    }
    return g;
}

void CDatumShift::GeographicToCartesian(const CGeographicPoint& in, CCartesianPoint& out)
{
    CartesianToCartesian(ToCartesian(in), out);
}

void CDatumShift::CartesianToGeographic(const CCartesianPoint& in, CGeographicPoint& out)
{
    // Starts as a copy of the input because CartesianToCartesian may leave its output alone. A
    // point of a foreign datum is then converted on its own ellipsoid without a shift;
    // GeographicToGeographic does the same.
    CCartesianPoint moved = in;
    CartesianToCartesian(in, moved);
    out = ToGeographic(moved);
}

void CDatumShift::GeographicToGeographic(const CGeographicPoint& in, CGeographicPoint& out)
{
    const CCartesianPoint c = ToCartesian(in);
    CCartesianPoint moved = c;
    CartesianToCartesian(c, moved);
    out = ToGeographic(moved);
}

std::ostream& operator<<(std::ostream& stream, const CDatumShift& shift)
{
    auto name = [](const CEllipsoid* e) { return e && e->GetName() ? e->GetName() : ""; };
    // Undoes the sign change made in SetParameters, so coordinate frame rotations are printed with
    // the sign of the record. The output is in arc seconds even when the record used microradians:
    // 10 appears as about 2.0626.
    const double toSeconds = 180.0 / M_PI * 3600.0 * (shift.m_rotationConvention == 1 ? -1.0 : 1.0);
    stream << "Datumshift From " << name(shift.m_ellipsoidA) << " To " << name(shift.m_ellipsoidB) << std::endl;
    stream << " dX: " << shift.m_translation[0] << " dY: " << shift.m_translation[1]
           << " dZ: " << shift.m_translation[2] << "\n";
    stream << (shift.m_rotationConvention == 1 ? "Coordinate Frame Rotation: " : "Position Vector Rotation: ");
    stream << " RX: " << shift.m_angles[0] * toSeconds << "\""
           << " RY: " << shift.m_angles[1] * toSeconds << "\""
           << " RZ: " << shift.m_angles[2] * toSeconds << "\""
           << "\n";
    stream << "scale: " << (shift.m_scale - 1.0) * 1e6 << " ppm" << std::endl;
    return stream;
}
