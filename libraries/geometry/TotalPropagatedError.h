#pragma once
// Error-budget model of an echosounder: from error parameters, installation
// settings and the geometry of one beam it gives the horizontal and vertical
// variance of a sounding (the total propagated error). Storable.
#include "libraries/core/Archive.h"

#include <cstdint>
#include <string>

class CTotalPropagatedError : public Rux::ISerializable
{
public:
    static constexpr int ParameterCount = 18;
    static constexpr int SettingCount = 7;

    CTotalPropagatedError();
    CTotalPropagatedError(const CTotalPropagatedError& other);
    CTotalPropagatedError& operator=(const CTotalPropagatedError& other);
    ~CTotalPropagatedError() override = default;

    void serialize_to(Rux::IArchive& archive, int32_t flags) const override;
    void serialize_from(Rux::IArchive& archive) override;
    void save(Rux::IArchive& archive, int32_t flags = 0) const { serialize_to(archive, flags); }
    void load(Rux::IArchive& archive) { serialize_from(archive); }

    // Name and literature reference of a model kind; a negative kind means
    // this object's own kind.
    std::string GetModelName(int kind = -1) const;
    std::string GetReference(int kind = -1) const;

    void SetParameter(int k, double x);
    double GetParameter(int k) const;
    void SetSetting(int k, double x);
    double GetSetting(int k) const;
    void SetMountingAngles(double s4, double s5, double s6);

    void Reset();
    void ResetResults();
    void ResetGeometry();
    void Invalidate() { m_state = 0; }
    int Validate();
    bool IsValid();
    int IsAvailable() const { return 1; }

    double ComputeFromAngle(double range, double beamAngle, bool transducerFrame);
    double ComputeFromVector(double b1, double b2, double b3);
    double GetVerticalVariance(double b1, double b2, double b3);
    double GetHorizontalVariance(double b1, double b2, double b3);
    void SetGeometryFromAngle(double range, double beamAngle, bool transducerFrame);
    void SetGeometryFromVector(double b1, double b2, double b3);
    double Compute();
    double ComputeModel1() { return ComputeModel(1); }
    double ComputeModel2() { return ComputeModel(2); }

    int GetKind() const { return m_kind; }
    int GetState() const { return m_state; }
    double GetHorizontal() const { return m_H; }
    double GetVertical() const { return m_V; }

private:
    double ComputeModel(int model);
    double StartComputation(int kind);

    int32_t m_kind = 0;
    int32_t m_state = 0;
    int32_t m_parameterCount = ParameterCount;
    int32_t m_settingCount = SettingCount;
    double m_P[ParameterCount] = {};
    double m_S[SettingCount] = {};
    double m_r = 0, m_r2 = 0, m_at = 0, m_av = 0, m_u = 1, m_B = 1, m_w = 1, m_T = 0;
    double m_sr2 = 0, m_sa2 = 0, m_H = 0, m_V = 0;
};

std::string GetErrorLimitTypeName(int type);

struct sErrorLimitType
{
    int type = 0;
    bool Set(int value)
    {
        if (value < 1 || value > 3)
            return false;
        type = value;
        return true;
    }
    bool operator==(const sErrorLimitType& o) const { return type == o.type; }
    bool operator!=(const sErrorLimitType& o) const { return type != o.type; }
};

// x + x^2 + ... + x^n; x for n below 2.
double PowerSeries(int n, double x);
// One step of wrapping into [-x, x].
bool WrapInto(double* value, double x);
double WrapInto(double value, double x);
