#pragma once
// Sea-water properties for sound-velocity work: depth and pressure, density
// (EOS-80), specific volume anomaly, the speed of sound by five published
// equations, salinity from sound speed and ITS-90/IPTS-68 temperatures.
// Pressure in bar unless stated, depth in metres, temperature in degrees
// Celsius, salinity in practical salinity units, latitude in degrees unless flagged.

class IUnescoGPACorrection
{
public:
    // Depth correction in metres at a pressure in bar.
    virtual double GetCorrection(double pressure) const = 0;
    virtual ~IUnescoGPACorrection() = default;
};

// Geopotential-anomaly correction from a manually entered density.
class CGPACorrectionManual : public IUnescoGPACorrection
{
public:
    CGPACorrectionManual(double density, double pressure);
    double GetCorrection(double pressure) const override;

private:
    double m_correction = 0.0;
};

class CSeaWaterCalculator
{
public:
    CSeaWaterCalculator();
    CSeaWaterCalculator(double latitude, bool radians);
    virtual ~CSeaWaterCalculator() = default;

    void SetLatitude(double latitude, bool radians);
    double GetLatitude() const { return m_latitude; }
    double GetGravity() const { return m_gravity; }
    double PressureToDepth(double pressure) const;
    double DepthToPressure(double depth) const;

private:
    double m_latitude = 45.0;
    double m_gravity = 0.0;
};

enum SoundSpeedEquation : int
{
    SoundSpeedEquationMackenzie = 1,
    SoundSpeedEquationMedwin = 2,
    SoundSpeedEquationCoppens = 3,
    SoundSpeedEquationChenMillero = 4,
    SoundSpeedEquationDelGrosso = 5,
};

double ConvertT90ToT68(double t90);
double PressureToDepth(double pressure, double latitude, bool radians = false,
                       const IUnescoGPACorrection* correction = nullptr);
double PressureToDepthByDensity(double pressure, double density, double latitude, bool radians = false);
double PressureToDepthHydrostatic(double pressure, double density, double latitude, bool radians = false);
double DepthToPressure(double depth, double latitude, bool radians = false);
double DepthToPressureWithGravity(double depth, double gravity);
double SeaWaterDensity(double salinity, double temperature, double pressure);
// Temperature ITS-90, pressure in dbar.
double SeaWaterDensityITS90(double t90, double pressureDbar, double salinity);
double PureWaterDensity(double temperature);
double SpecificVolumeAnomaly(double salinity, double temperature, double pressure);
// Depth (types 1 to 3) or pressure in bar (types 4 and 5); any other type gives 0.
double SoundSpeed(int equation, double depthOrPressure, double salinity, double temperature);
double SoundSpeedMackenzie(double depth, double salinity, double temperature);
double SoundSpeedMedwin(double depth, double salinity, double temperature);
double SoundSpeedCoppens(double depth, double salinity, double temperature);
// The UNESCO equation in its ITS-90 coefficients: the temperature on ITS-90.
double SoundSpeedChenMillero(double pressure, double salinity, double temperature);
// Del Grosso's own 1974 coefficients: the temperature on IPTS-68 (ConvertT90ToT68).
double SoundSpeedDelGrosso(double pressure, double salinity, double temperature);
// The fit takes its pressure in dbar (0.1019716213 kg/cm^2 each); never negative.
double SalinityFromSoundSpeed(double temperature, double pressureDbar, double soundSpeed);
