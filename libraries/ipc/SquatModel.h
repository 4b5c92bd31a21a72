#pragma once
// Squat (the sinkage of a vessel moving through shallow water): the stored
// model records and the calculator that evaluates one model. Inputs and
// outputs are in the survey's units.
#include <cstdint>
#include <string>
#include <vector>

// Header record 213 "Squat Model", 32 bytes, stored byte for byte.
struct sSquatModelRecord
{
    uint32_t ObjectId; // 0: the object the model belongs to
    float Value1;      // 4: Froude A; Barras first stored value
    float Value2;      // 8: Froude K; Barras second stored value
    float Value3;      // 12: Froude T; Barras draught T
    float Value4;      // 16: Froude B; polynomial a1
    float Value5;      // 20: Froude C; Barras Cb; polynomial a2
    uint32_t Reserved; // 24
    uint32_t Model;    // 28: model kind
};
static_assert(sizeof(sSquatModelRecord) == 32);

// Header record 214, one row of a squat table, 48 bytes.
struct sSquatTableRow
{
    uint32_t Number;    // 0
    uint32_t Reserved1; // 4
    double Value;       // 8
    double Speed;       // 16
    double Squat;       // 24
    double Reserved2;   // 32
    int32_t Kind;       // 40: table kind
    uint32_t Reserved3; // 44
};
static_assert(sizeof(sSquatTableRow) == 48);

inline constexpr int SQUAT_FROUDE = 1;
inline constexpr int SQUAT_BARRAS = 2;
inline constexpr int SQUAT_POLYNOMIAL = 3;
inline constexpr int SQUAT_TABLE = 4;
inline constexpr int SQUAT_FROUDE_VARIANT = 101;
inline constexpr int SQUAT_BARRAS_VARIANT = 102;

class CSquat
{
public:
    CSquat() = default;
    virtual ~CSquat() = default;

    // False for a null record or an unknown kind; the rows are copied for the table model.
    bool SetUp(const sSquatModelRecord* record, double referenceDraught, const sSquatTableRow* rows, int rowCount);
    void SetFroude(double A, double K, double T, double B, double C, double referenceDraught);
    void SetBarras(double first, double second, double T, double Cb, double referenceDraught);
    void SetBarrasBlockCoefficient(double Cb);
    void SetPolynomial(double a1, double a2);
    void SetTable(const sSquatTableRow* rows, int rowCount);
    void Clear();

    // 1 when the situation lies within the model's range, else 0.
    int Evaluate(double speed, double depth, double draught);
    // Evaluate, then the squat in survey units (for the Froude models the depth Froude number).
    int EvaluateValue(double speed, double depth, double draught, double* value);
    bool GetSquat(double* value) const;
    bool GetFroudeNumber(double* value) const;

    int GetModel() const { return m_model; }
    bool IsLinked() const { return m_model % 100 == SQUAT_BARRAS ? m_barrasLinked : m_froudeLinked; }
    double GetDepth() const { return m_depth; }
    double GetDraught() const { return m_draught; }
    double GetDepthRatio() const { return m_depthRatio; }

private:
    int EvaluateFroude();
    int EvaluateBarras();
    int EvaluatePolynomial();
    int EvaluateTable();
    // The last squat in survey units.
    double SquatInUnits() const;
    void SetFroudeValues(double A, double K, double T, double B, double C, double referenceDraught);
    void SetBarrasValues(double first, double second, double T, double Cb, double referenceDraught);

    int m_model = 0;
    // Froude model.
    double m_froudeA = 0.0, m_froudeK = 0.0, m_froudeT = 0.0, m_froudeB = 1.0, m_froudeC = 1.0;
    bool m_froudeLinked = false;
    // Barras model.
    double m_barrasFirst = 0.0, m_barrasSecond = 0.0, m_barrasT = 0.0, m_barrasCb = 0.0;
    bool m_barrasLinked = false;
    double m_barrasCPrime = 0.0, m_barrasK = 0.0;
    // Polynomial.
    double m_a1 = 0.0, m_a2 = 0.0;
    std::vector<sSquatTableRow> m_rows;
    // Last inputs (metres; speed in knots for Barras and the polynomial) and results.
    double m_speed = 0.0, m_depth = 0.0, m_draught = 0.0;
    double m_froude = 0.0, m_cFroude = 0.0, m_cFroude2 = 0.0, m_squat = 0.0, m_depthRatio = 0.0;
};

const char* GetSquatModelName(int kind);
const char* GetSquatTableKindName(int kind);
bool IsSquatModelDefined(int kind);
bool IsFroudeOrBarrasModel(int kind);
bool IsSquatModelVariant(int kind);
bool SquatModelUsesDepth(int kind);
bool SquatModelUsesRevolution(int kind);
bool SquatModelUsesSpeed(int kind);
