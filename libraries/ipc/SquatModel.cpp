/*
 * Computes how far a vessel sinks at a given speed, using a Froude formula, a Barras formula, a
 * second-order polynomial or a speed table. SetUp or one of the setters clears the object, picks
 * the model and stores its coefficients, and this must happen before Evaluate. Evaluate converts
 * the survey inputs, keeps them and the results in members, and returns 1 or 0; the getters then
 * report what the last call left there. The free functions at the end classify model kinds, where
 * 100 added to a kind marks a variant.
 */
#include "libraries/ipc/SquatModel.h"

#include "platform/suite/UnitLibrary.h"

#include <cmath>

namespace
{
constexpr double kGravityTerm = 9.7976432222;
constexpr double kTableEpsilon = 1e-10;

// Accepts exactly the kinds listed, so 103 or 201 is refused even though its remainder by 100
// names a model.
bool IsKnownModel(int kind)
{
    switch (kind)
    {
    case SQUAT_FROUDE:
    case SQUAT_FROUDE_VARIANT:
    case SQUAT_BARRAS:
    case SQUAT_BARRAS_VARIANT:
    case SQUAT_POLYNOMIAL:
    case SQUAT_TABLE: return true;
    default: return false;
    }
}
} // namespace

// Assigning a fresh object resets coefficients, links, table rows and last results together, so
// nothing of the previous model survives a switch.
void CSquat::Clear()
{
    *this = CSquat();
}

void CSquat::SetFroudeValues(double A, double K, double T, double B, double C, double referenceDraught)
{
    m_froudeA = A;
    // A K or C that is zero or negative is replaced, which keeps the later division by K away from
    // zero.
    m_froudeK = K > 0.0 ? K : 10.0;
    m_froudeT = T;
    m_froudeB = B;
    m_froudeC = C > 0.0 ? C : 1.0;
    // T counts as linked when it is two thirds of the reference draught. T = 4 with a reference of
    // 6 sets the link, and EvaluateFroude then derives T from the actual draught instead.
    m_froudeLinked = referenceDraught > 0.0 && std::fabs(1.5 * T - referenceDraught) < 0.001;
}

void CSquat::SetBarrasValues(double first, double second, double T, double Cb, double referenceDraught)
{
    m_barrasFirst = first;
    m_barrasSecond = second;
    m_barrasT = T;
    m_barrasCb = Cb;
    // Here T is the full draught, so it is compared without the factor 1.5 of the Froude model.
    m_barrasLinked = referenceDraught > 0.0 && std::fabs(T - referenceDraught) < 0.001;
    // For Cb = 0.85 this gives 0.9, and K becomes 45 * 0.01 + 7.7 = 8.15. The square keeps K at
    // 7.7 or more, which the denominator in EvaluateBarras relies on.
    m_barrasCPrime = 2.0 * Cb / 3.0 + 1.0 / 3.0;
    m_barrasK = 45.0 * (1.0 - m_barrasCPrime) * (1.0 - m_barrasCPrime) + 7.7;
}

bool CSquat::SetUp(const sSquatModelRecord* record, double referenceDraught, const sSquatTableRow* rows, int rowCount)
{
    // The check comes before Clear, so a rejected record leaves the current model and its results
    // untouched.
    if (record == nullptr || !IsKnownModel(static_cast<int>(record->Model)))
        return false;
    Clear();
    m_model = static_cast<int>(record->Model);
    // The remainder lets 101 and 102 load their coefficients like 1 and 2, while m_model keeps the
    // full kind for Evaluate.
    switch (m_model % 100)
    {
    case SQUAT_FROUDE:
        SetFroudeValues(record->Value1, record->Value2, record->Value3, record->Value4, record->Value5,
                        referenceDraught);
        break;
    case SQUAT_BARRAS:
        SetBarrasValues(record->Value1, record->Value2, record->Value3, record->Value5, referenceDraught);
        break;
    case SQUAT_POLYNOMIAL:
        m_a1 = record->Value4;
        m_a2 = record->Value5;
        break;
    case SQUAT_TABLE:
        // A table model without rows is still set up successfully; EvaluateTable then returns 0.
        if (rows != nullptr && rowCount > 0)
            m_rows.assign(rows, rows + rowCount);
        break;
    }
    return true;
}

void CSquat::SetFroude(double A, double K, double T, double B, double C, double referenceDraught)
{
    Clear();
    m_model = SQUAT_FROUDE;
    SetFroudeValues(A, K, T, B, C, referenceDraught);
}

void CSquat::SetBarras(double first, double second, double T, double Cb, double referenceDraught)
{
    Clear();
    m_model = SQUAT_BARRAS;
    SetBarrasValues(first, second, T, Cb, referenceDraught);
}

void CSquat::SetBarrasBlockCoefficient(double Cb)
{
    Clear();
    m_model = SQUAT_BARRAS;
    SetBarrasValues(0.0, 0.0, 0.0, Cb, 0.0);
}

void CSquat::SetPolynomial(double a1, double a2)
{
    Clear();
    m_model = SQUAT_POLYNOMIAL;
    m_a1 = a1;
    m_a2 = a2;
}

void CSquat::SetTable(const sSquatTableRow* rows, int rowCount)
{
    Clear();
    m_model = SQUAT_TABLE;
    if (rows != nullptr && rowCount > 0)
        m_rows.assign(rows, rows + rowCount);
}

int CSquat::Evaluate(double speed, double depth, double draught)
{
    // Each formula has its own speed unit, so the conversion is chosen per model. The variants
    // store their inputs but run no formula, which leaves their results at the zeros from Clear.
    // The polynomial and the table do not touch the stored depth and draught.
    switch (m_model)
    {
    case SQUAT_FROUDE:
    case SQUAT_FROUDE_VARIANT:
        m_speed = UnitsToMeters(speed);
        m_depth = UnitsToMeters(depth);
        m_draught = UnitsToMeters(draught);
        return m_model == SQUAT_FROUDE ? EvaluateFroude() : 0;
    case SQUAT_BARRAS:
    case SQUAT_BARRAS_VARIANT:
        m_speed = UnitsToKnots(speed);
        m_depth = UnitsToMeters(depth);
        m_draught = UnitsToMeters(draught);
        return m_model == SQUAT_BARRAS ? EvaluateBarras() : 0;
    case SQUAT_POLYNOMIAL: m_speed = UnitsToKnots(speed); return EvaluatePolynomial();
    case SQUAT_TABLE: m_speed = UnitsToMeters(speed); return EvaluateTable();
    default: return 0;
    }
}

int CSquat::EvaluateFroude()
{
    m_froude = m_cFroude = m_cFroude2 = 0.0;
    m_squat = 0.0;
    if (m_froudeK == 0.0 || m_depth == 0.0)
        return 0;
    double T = m_froudeT;
    // A linked model follows the actual draught: 9 m gives T = 6 m. Without a draught the stored T
    // is kept.
    if (m_froudeLinked && m_draught > 0.0)
        T = 2.0 * m_draught / 3.0;
    // Water deeper than 6 * T counts as exactly that deep, 36 m for T = 6. The member itself is
    // changed, so GetDepth returns the limited depth.
    if (m_depth > 6.0 * T)
        m_depth = 6.0 * T;
    m_froude = m_speed / std::sqrt(m_depth * kGravityTerm);
    m_cFroude = m_froudeC * m_froude;
    m_cFroude2 = m_cFroude * m_cFroude;
    const double numerator = m_froudeA * m_froudeB * T * m_cFroude2;
    // Below 1 the square root is real and above zero. From 1 upwards that term is dropped and the
    // simpler squat is still stored, but the 0 returned marks it as out of range.
    if (m_cFroude < 1.0)
    {
        m_squat = numerator / (m_froudeK * std::sqrt(1.0 - m_cFroude2));
        return 1;
    }
    m_squat = numerator / m_froudeK;
    return 0;
}

int CSquat::EvaluateBarras()
{
    m_squat = 0.0;
    const double draught = (m_barrasLinked && m_draught > 0.0) ? m_draught : m_barrasT;
    m_draught = draught;
    if (m_barrasCb == 0.0 || draught == 0.0)
        return 0;
    m_depthRatio = m_depth / draught;
    // At a ratio above 1 the denominator exceeds 6.7, so the power is well defined. With Cb =
    // 0.85, K = 8.15, ratio 1.2 and 10 knots the squat is about 0.80 m.
    if (m_depthRatio > 1.0)
        m_squat =
            std::pow(1.0 / (m_barrasK * m_depthRatio - 1.0), 2.0 / 3.0) * (m_barrasCb / 30.0) * std::pow(m_speed, 2.08);
    // The result is 1 only while water remains under the sunken vessel: depth 12 m against draught
    // 10 m plus 0.80 m passes. With a ratio of 1 or less the squat stays 0 and the test fails.
    return m_depth > m_squat + draught ? 1 : 0;
}

int CSquat::EvaluatePolynomial()
{
    m_squat = 0.0;
    if (m_a1 == 0.0 && m_a2 == 0.0)
        return 0;
    // With a1 = 0.01, a2 = 0.002 and 10 knots the squat is 0.2 + 0.1 = 0.3.
    m_squat = m_a2 * m_speed * m_speed + m_a1 * m_speed;
    return 1;
}

int CSquat::EvaluateTable()
{
    m_squat = 0.0;
    if (m_rows.empty())
        return 0;
    const double v = m_speed;
    // Speeds outside the table take the squat of the nearest end row rather than an extrapolated
    // one. This and the search below need rows in ascending order of speed.
    if (v <= m_rows.front().Speed)
    {
        m_squat = m_rows.front().Squat;
        return 1;
    }
    if (v >= m_rows.back().Speed)
    {
        m_squat = m_rows.back().Squat;
        return 1;
    }
    for (size_t i = 0; i + 1 < m_rows.size(); ++i)
    {
        const sSquatTableRow& lo = m_rows[i];
        const sSquatTableRow& hi = m_rows[i + 1];
        if (!(lo.Speed <= v && v <= hi.Speed))
            continue;
        // Equal squats need no interpolation, and equal speeds must be caught before the last
        // branch divides by their difference. Between (2, 0.1) and (4, 0.3) a speed of 3 gives 0.1
        // + 1 * 0.2 / 2 = 0.2.
        if (std::fabs(hi.Squat - lo.Squat) < kTableEpsilon)
            m_squat = lo.Squat;
        else if (std::fabs(hi.Speed - lo.Speed) < kTableEpsilon)
            m_squat = (lo.Squat + hi.Squat) / 2.0;
        else if (std::fabs(v - lo.Speed) < kTableEpsilon)
            m_squat = lo.Squat;
        else if (std::fabs(v - hi.Speed) < kTableEpsilon)
            m_squat = hi.Squat;
        else
            m_squat = lo.Squat + (v - lo.Speed) * (hi.Squat - lo.Squat) / (hi.Speed - lo.Speed);
        break;
    }
    return 1;
}

double CSquat::SquatInUnits() const
{
    // The polynomial result is passed on unconverted, since its coefficients already yield survey
    // units; the other models compute in metres.
    return m_model == SQUAT_POLYNOMIAL ? m_squat : MetersToUnits(m_squat);
}

int CSquat::EvaluateValue(double speed, double depth, double draught, double* value)
{
    const int result = Evaluate(speed, depth, draught);
    if (value != nullptr)
    {
        if (m_model == SQUAT_FROUDE || m_model == SQUAT_FROUDE_VARIANT)
            *value = m_froude;
        else
            *value = SquatInUnits();
    }
    return result;
}

bool CSquat::GetSquat(double* value) const
{
    // Nothing is evaluated here, so before the first Evaluate the value is zero.
    if (value == nullptr || !IsKnownModel(m_model))
        return false;
    *value = SquatInUnits();
    return true;
}

bool CSquat::GetFroudeNumber(double* value) const
{
    if (value == nullptr || (m_model != SQUAT_FROUDE && m_model != SQUAT_FROUDE_VARIANT))
        return false;
    *value = m_froude;
    return true;
}

const char* GetSquatModelName(int kind)
{
    switch (kind % 100)
    {
    case SQUAT_FROUDE: return "Froude (Dutch RWS Method)";
    case SQUAT_BARRAS: return "Barras (Dutch Navy Method)";
    case SQUAT_POLYNOMIAL: return "Polynomial (Second Order)";
    case SQUAT_TABLE: return "Speed versus Squat (Table)";
    default: return "Not Defined";
    }
}

const char* GetSquatTableKindName(int kind)
{
    switch (kind)
    {
    case 1: return "Conversion from Revolution to Speed";
    case 2: return "Interpolate between speed and squat";
    default: return "Not Defined";
    }
}

bool IsSquatModelDefined(int kind)
{
    // Looser than IsKnownModel: 103 counts as defined here, but SetUp refuses it.
    const int base = kind % 100;
    return base >= 1 && base <= 4;
}

bool IsFroudeOrBarrasModel(int kind)
{
    const int base = kind % 100;
    return base == SQUAT_FROUDE || base == SQUAT_BARRAS;
}

bool IsSquatModelVariant(int kind)
{
    return kind > 100;
}

bool SquatModelUsesDepth(int kind)
{
    // Compares the full kind, not the remainder, so 201 does not qualify.
    return kind == SQUAT_FROUDE || kind == SQUAT_BARRAS || kind == SQUAT_FROUDE_VARIANT || kind == SQUAT_BARRAS_VARIANT;
}

bool SquatModelUsesRevolution(int kind)
{
    return SquatModelUsesDepth(kind);
}

bool SquatModelUsesSpeed(int kind)
{
    return IsKnownModel(kind);
}
