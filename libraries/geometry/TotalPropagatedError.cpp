/*
 * Estimates the uncertainty of one beam's sounding as a horizontal and a vertical variance.
 * ComputeFromAngle and ComputeFromVector clear the previous result, validate the settings, derive
 * the shared geometry terms and let ComputeModel add its contributions to m_H and m_V. Because it
 * adds to those fields, the reset has to come before each run. The setters convert parameters and
 * settings to internal units and set m_state to 0, which makes the next run validate again.
 */
#include "libraries/geometry/TotalPropagatedError.h"

#include <cmath>
#include <cstring>

namespace
{
constexpr double TpePi = 3.14159265358979323846;
constexpr double TpeDegToRad = TpePi / 180.0;

double Wrap(double a)
{
    return WrapInto(a, TpePi);
}
} // namespace

// Horner form: n 3 and x 0.5 give 0.5, 0.75, then 0.875. For a squared sine the endless series is
// the squared tangent; the five terms used here stay at 5 or below as the beam nears 90 degrees.
double PowerSeries(int n, double x)
{
    double r = x;
    for (int i = 1; i < n; ++i)
        r = (r + 1.0) * x;
    return r;
}

// Shifts by one turn at most: with x 180, 190 becomes -170, while 550 only comes down to 190. The
// result tells whether the value was changed.
bool WrapInto(double* value, double x)
{
    if (*value < -x)
    {
        *value += 2.0 * x;
        return true;
    }
    if (*value > x)
    {
        *value -= 2.0 * x;
        return true;
    }
    return false;
}

double WrapInto(double value, double x)
{
    WrapInto(&value, x);
    return value;
}

std::string GetErrorLimitTypeName(int type)
{
    switch (type)
    {
    case 1: return "Vertical depth limit";
    case 2: return "Horizontal position limit";
    case 3: return "Depth and position limit";
    default: return "Undefined";
    }
}

CTotalPropagatedError::CTotalPropagatedError()
{
    Reset();
}

CTotalPropagatedError::CTotalPropagatedError(const CTotalPropagatedError& other) : Rux::ISerializable()
{
    Reset();
    *this = other;
}

CTotalPropagatedError& CTotalPropagatedError::operator=(const CTotalPropagatedError& other)
{
    if (&other == this)
        return *this;
    // Only kind, parameters and settings are carried over; the results stay reset until the copy
    // is computed itself.
    Reset();
    m_kind = other.m_kind;
    std::memcpy(m_P, other.m_P, sizeof(m_P));
    std::memcpy(m_S, other.m_S, sizeof(m_S));
    return *this;
}

std::string CTotalPropagatedError::GetModelName(int kind) const
{
    switch (kind < 0 ? m_kind : kind)
    {
    case 1: return "RUX DTM Error Analysis";
    case 2: return "RUX KVT Error Analysis";
    case 3: return "CHS Error Budget Analysis";
    default: return "Undefined";
    }
}

std::string CTotalPropagatedError::GetReference(int kind) const
{
    switch (kind < 0 ? m_kind : kind)
    {
    case 1:
    case 2: return "RUX: DTM Error Analysis Computations, 2003";
    case 3:
        return "Error Budget Analysis for US Naval Oceanographic Office (NAVOCEANO) Hydrographic Survey Systems, "
               "HSRC, University of Southern Mississippi, Hattiesburg, USA, September 2001";
    default: return "Undefined";
    }
}

// Entries 1 and 2 are stored in radians, 3 to 7 and 17 as squares, the rest as squared radians, so
// ComputeModel can add variances directly. Entry 9 set to 0.05 degrees is held as about 7.6e-07.
void CTotalPropagatedError::SetParameter(int k, double x)
{
    m_state = 0;
    if (k < 0 || k >= ParameterCount)
        return;
    if (k == 0)
        m_P[0] = 0.0;
    else if (k == 1 || k == 2)
        m_P[k] = x * TpeDegToRad;
    else if ((k >= 3 && k <= 7) || k == 17)
        m_P[k] = x * x;
    else
        m_P[k] = (x * TpeDegToRad) * (x * TpeDegToRad);
}

double CTotalPropagatedError::GetParameter(int k) const
{
    if (k <= 0 || k >= ParameterCount)
        return 0.0;
    if (k == 1 || k == 2)
        return m_P[k] / TpeDegToRad;
    if ((k >= 3 && k <= 7) || k == 17)
        return std::sqrt(m_P[k]);
    return std::sqrt(m_P[k]) / TpeDegToRad;
}

void CTotalPropagatedError::SetSetting(int k, double x)
{
    m_state = 0;
    if (k < 0 || k >= SettingCount)
        return;
    if (k == 0)
        m_S[0] = 0.0;
    else if (k <= 3)
        m_S[k] = x;
    else
        m_S[k] = x * TpeDegToRad;
}

double CTotalPropagatedError::GetSetting(int k) const
{
    if (k <= 0 || k >= SettingCount)
        return 0.0;
    return k <= 3 ? m_S[k] : m_S[k] / TpeDegToRad;
}

void CTotalPropagatedError::SetMountingAngles(double s4, double s5, double s6)
{
    SetSetting(4, s4);
    SetSetting(5, s5);
    SetSetting(6, s6);
}

void CTotalPropagatedError::Reset()
{
    m_kind = 0;
    m_state = 0;
    m_parameterCount = ParameterCount;
    m_settingCount = SettingCount;
    std::memset(m_P, 0, sizeof(m_P));
    std::memset(m_S, 0, sizeof(m_S));
    ResetResults();
    ResetGeometry();
}

// The variances start at the squares of settings 2 and 3, which is also what m_H and m_V hold if
// validation fails.
void CTotalPropagatedError::ResetResults()
{
    m_H = m_S[2] * m_S[2];
    m_V = m_S[3] * m_S[3];
    m_sr2 = m_sa2 = m_T = 0.0;
    m_u = m_B = m_w = 1.0;
}

void CTotalPropagatedError::ResetGeometry()
{
    m_r = m_r2 = m_at = m_av = 0.0;
    m_u = m_B = 1.0;
    m_w = 1.0;
    m_T = 0.0;
}

int CTotalPropagatedError::Validate()
{
    if (m_state != 0)
        return m_state;
    m_state = 1;
    // A value below 100 is scaled in place, so 15 becomes 1500 and GetSetting(1) then returns
    // 1500.
    if (m_S[1] < 100.0)
        m_S[1] *= 100.0;
    if (m_S[1] == 0.0 || std::fabs(m_S[5]) >= TpePi / 2.0)
        m_state = 1;
    else
        m_state = 2;
    return m_state;
}

bool CTotalPropagatedError::IsValid()
{
    if (m_S[1] < 100.0)
        m_S[1] *= 100.0;
    return m_S[1] != 0.0 && std::fabs(m_S[5]) < TpePi / 2.0;
}

double CTotalPropagatedError::StartComputation(int kind)
{
    m_kind = kind;
    ResetResults();
    ResetGeometry();
    return Validate() == 2 ? 1.0 : 0.0;
}

double CTotalPropagatedError::ComputeFromAngle(double range, double beamAngle, bool transducerFrame)
{
    if (StartComputation(1) == 0.0)
        return 0.0;
    SetGeometryFromAngle(range, beamAngle, transducerFrame);
    return Compute();
}

double CTotalPropagatedError::ComputeFromVector(double b1, double b2, double b3)
{
    if (StartComputation(2) == 0.0)
        return 0.0;
    SetGeometryFromVector(b1, b2, b3);
    return Compute();
}

double CTotalPropagatedError::GetVerticalVariance(double b1, double b2, double b3)
{
    ComputeFromVector(b1, b2, b3);
    return m_V;
}

double CTotalPropagatedError::GetHorizontalVariance(double b1, double b2, double b3)
{
    ComputeFromVector(b1, b2, b3);
    return m_H;
}

void CTotalPropagatedError::SetGeometryFromAngle(double range, double beamAngle, bool transducerFrame)
{
    m_r = range;
    m_r2 = range * range;
    if (range < 0.1)
        return;
    const double a = beamAngle * TpeDegToRad;
    // m_av is m_at with setting 4 added. With setting 4 at 10 degrees, a beam angle of 60 gives
    // m_at 60 and m_av 70 in the transducer frame, otherwise 50 and 60.
    if (transducerFrame)
    {
        m_at = a;
        m_av = a + m_S[4];
    }
    else
    {
        m_av = a;
        m_at = a - m_S[4];
    }
    m_at = Wrap(m_at);
    m_av = Wrap(m_av);
    const double c5 = std::cos(m_S[5]);
    m_B = c5 * c5;
    const double ct = std::cos(m_at);
    m_w = ct * ct;
    m_u = m_B * m_w;
    m_T = PowerSeries(5, 1.0 - m_w);
}

void CTotalPropagatedError::SetGeometryFromVector(double b1, double b2, double b3)
{
    m_r2 = b1 * b1 + b2 * b2 + b3 * b3;
    m_r = std::sqrt(m_r2);
    if (m_r < 0.1)
        return;
    m_u = b3 * b3 / m_r2;
    const double c5 = std::cos(m_S[5]);
    m_B = c5 * c5;
    // m_B is this small when setting 5 is within about 0.8 degrees of a right angle. The division
    // by m_B is then avoided and the horizontal direction gives the angle.
    if (m_B < 0.0002)
    {
        m_at = Wrap(std::atan2(b1, b2) - m_S[6]);
        if (m_S[5] < 0.0)
            m_at = Wrap(m_at - TpePi);
        const double ct = std::cos(m_at);
        m_w = ct * ct;
        m_T = PowerSeries(5, 1.0 - m_w);
    }
    else
    {
        m_w = m_u / m_B;
        m_T = PowerSeries(5, 1.0 - m_w);
        // The acos of a root lies between 0 and 90 degrees, so a positive b3 turns 30 into 150,
        // and the side relative to setting 6 gives the sign. The min keeps acos in its domain.
        m_at = std::acos(std::sqrt(std::min(1.0, m_w)));
        if (b3 > 0.0)
            m_at = TpePi - m_at;
        if (Wrap(std::atan2(b1, b2) - m_S[6]) < 0.0)
            m_at = -m_at;
        m_at = Wrap(m_at);
    }
    m_av = Wrap(m_S[4] + m_at);
}

double CTotalPropagatedError::Compute()
{
    if (m_kind == 1)
        return ComputeModel1();
    if (m_kind == 2)
        return ComputeModel2();
    return 0.0;
}

double CTotalPropagatedError::ComputeModel(int model)
{
    const double S1 = m_S[1];
    if (S1 <= 0.0 || m_S[2] <= 0.0 || m_S[3] <= 0.0 || m_r < 0.1 || std::fabs(m_S[5]) >= TpePi / 2.0)
        return m_V;
    double e = 0.0, t2 = 0.0, c = 0.0;
    if (m_P[2] < TpePi)
    {
        e = std::fabs(m_av) - m_P[2];
        if (e > 0.0)
        {
            const double t = std::tan(e);
            t2 = t * t;
            // Both forms give 1 for m_T 4 and t 1. They part when e passes 90 degrees and t turns
            // negative: for t -1 the first still gives 1, the second 9.
            c = model == 1 ? m_T + t2 - 2.0 * std::sqrt(m_T * t2) : (std::sqrt(m_T) - t) * (std::sqrt(m_T) - t);
        }
    }
    // A positive parameter 7 replaces the formula. A derived value is written back there, so later
    // runs use it until parameter 7 is changed.
    if (m_P[7] > 0.0)
    {
        m_sr2 = m_P[7];
    }
    else
    {
        m_sr2 = m_P[3] * S1 * S1 * 3.125e-08 + m_P[4] * 0.125;
        m_P[7] = m_sr2;
    }
    if (m_P[8] > 0.0)
    {
        m_sa2 = m_P[8];
    }
    else
    {
        // 0.00694444 is 1/144, so this is the square of a twelfth of parameter 1; the candidate
        // below can only lower it.
        m_sa2 = m_P[1] * m_P[1] * 0.00694444;
        if (m_r2 > 0.0 && m_T > 0.0)
        {
            const double candidate = std::sqrt(m_P[4] * 0.0016 * m_P[1] * m_P[1] / (m_r2 * m_T));
            if (candidate < m_sa2)
                m_sa2 = candidate;
        }
    }
    if (m_P[5] > 0.0)
    {
        const double k = m_P[5] / (S1 * S1);
        m_sr2 += m_r2 * k;
        m_sa2 += m_T * k * 0.25;
        if (e > 0.0)
            m_sa2 += t2 * k;
    }
    if (m_P[6] > 0.0)
    {
        const double k = m_P[6] / (S1 * S1);
        m_sa2 += k * (e > 0.0 ? c : m_T);
    }
    m_H += m_sr2 * (1.0 - m_u);
    m_V += m_sr2 * m_u;
    if (m_r2 == 0.0)
        return m_V;
    const double C = m_P[12] + m_P[13] + m_P[14];
    const double D = m_P[9] + m_sa2 + m_P[10] + m_P[11];
    const double E = m_P[15] + m_P[16];
    // Angle variances times squared range become squared distances. With setting 5 at zero, m_B is
    // 1 and m_w equals m_u, so C drops out of m_V; m_u 0.25 then weights D by 0.25 in m_H and 0.75
    // in m_V.
    m_H += m_r2 * (1.0 - m_u) * E + m_r2 * m_u * C + (1.0 - (m_B - m_u)) * m_r2 * D;
    m_V += (m_w - m_u) * m_r2 * C + (m_B - m_u) * m_r2 * D;
    if (m_P[1] > 0.0)
    {
        const double h = m_P[1] * 0.5;
        m_H += h * h * 0.33333333 * m_r2;
        m_V += m_r2 * (1.0 - std::cos(h)) * (1.0 - std::cos(h)) * m_u;
    }
    if (m_P[17] > 0.0)
        m_V += m_P[17];
    return m_V;
}

// Writes the parameters as held in memory, in radians and squares. Of the settings only the count
// is written, so a load keeps the object's own m_S.
void CTotalPropagatedError::serialize_to(Rux::IArchive& ar, int32_t) const
{
    ar.write_uint8(1);
    ar.write_int32(m_kind);
    ar.write_int32(m_parameterCount);
    ar.write_int32(m_settingCount);
    ar.write_bytes(m_P, static_cast<size_t>(m_parameterCount) * 8);
}

void CTotalPropagatedError::serialize_from(Rux::IArchive& ar)
{
    uint8_t version = 0;
    ar.read_uint8(version);
    if (version != 1)
        ar.raise_error(7, "CTotalPropagatedError");
    int32_t kind = 0, parameters = 0, settings = 0;
    ar.read_int32(kind).read_int32(parameters).read_int32(settings);
    // The parameters are read into a fixed array: a count it cannot hold is a damaged stream.
    if (parameters < 0 || parameters > ParameterCount)
        ar.raise_error(7, "CTotalPropagatedError");
    double p[ParameterCount];
    // Starts from the present entries, so a stream with 10 parameters leaves entries 10 to 17
    // unchanged.
    std::memcpy(p, m_P, sizeof(p));
    ar.read_bytes(p, static_cast<size_t>(parameters) * 8);
    std::memcpy(m_P, p, sizeof(p));
    m_kind = kind;
    m_state = 0;
}
