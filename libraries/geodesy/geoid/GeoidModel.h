#pragma once
// The active geoid or height-level model: the one object through which the
// chart datum asks for a geoid height or level correction at a position. It
// keeps the model's definition, owns at most one evaluator per family, and
// dispatches height look-ups, imports of the source data, saves of the
// prepared model file and opening and closing of that file by the model's
// kind (the definition's calculation option). Failures are -999 or false, and
// with the report flag set one line in the program log.
#include <cstdint>
#include <memory>
#include <string>

#include "libraries/geodesy/geoid/GeoidData.h"
#include "libraries/geodesy/geoid/GeoidInfo.h"

namespace Rux
{
class IProgress;
}

class CGeoidModel
{
public:
    CGeoidModel();
    // The chart datum's form: the model for an id (a packed height-model id
    // gives its geoid or level part by class), opened when open is set.
    CGeoidModel(int id, int modelClass, int kind, const char* fileName, double factor, double offset, bool open);
    virtual ~CGeoidModel();
    CGeoidModel(const CGeoidModel&) = delete;
    CGeoidModel& operator=(const CGeoidModel&) = delete;

    bool Init(int id, int modelClass, int kind, const char* fileName, double factor, double offset, bool open);

    // Height at (x, y): offset + factor * value - z, or -999.
    virtual double GetHeight(double x, double y, double z);
    virtual double GetHeightAt(const double* point, int count);
    virtual bool Import(int id, int kind, const char* dataFile, double factor, double offset, Rux::IProgress* progress);
    virtual int64_t Save(const char* modelFile, const double* area, int fileFormat, Rux::IProgress* progress);
    virtual long ExportText(Rux::IProgress* progress);
    virtual bool Open(int id, int kind, const char* fileName, double factor, double offset, int fileFormat);
    virtual void Close(bool release);

    // Per kind. The grid file operations and the grid import are those of the
    // geoid grid files and grid import; the corridor kinds (30, 31) keep a
    // CGeoidLine in m_line and the TIN kind (32) a CGeoidTIN in m_tin.
    virtual bool ImportDll(Rux::IProgress* progress);
    virtual bool ImportGrid(Rux::IProgress* progress);
    virtual bool ImportCoef(Rux::IProgress* progress);
    virtual bool ImportLines(Rux::IProgress* progress);
    virtual bool ImportTin(Rux::IProgress* progress);
    virtual long ExportGridText(Rux::IProgress* progress);
    virtual int64_t SaveDllGrid(const double* area, int fileFormat, Rux::IProgress* progress);
    virtual int64_t SaveGrid(const double* area, int fileFormat, Rux::IProgress* progress);
    virtual int64_t SaveCoef(const double* area, int fileFormat, Rux::IProgress* progress);
    virtual int64_t SaveLines(const double* area, int fileFormat, Rux::IProgress* progress);
    virtual int64_t SaveTin(const double* area, int fileFormat, Rux::IProgress* progress);
    // A second value array on the grid's geometry (the OSTN shift grids): the
    // grid's prepared header and 4 x node count bytes; the bytes of values.
    int64_t WriteGridArray(const char* fileName, const float* values);
    // Gives the grid evaluator the area as extents and values from memory
    // (all -999 unless rows and columns match the area's counts); the node count.
    long SetGridValues(const double* area, const float* values, int rows, int columns, int fileFormat);
    virtual bool OpenDll(int fileFormat);
    virtual bool OpenGrid(int fileFormat);
    virtual bool OpenCoef(int fileFormat);
    virtual bool OpenLines(int fileFormat);
    virtual bool OpenTin(int fileFormat);
    virtual void CloseDll();
    virtual void CloseGrid();
    virtual void CloseCoef();
    virtual void CloseLines();
    virtual void CloseTin();

    void Reset();
    void ReleaseEvaluators();
    void Clear();
    void SetDefaults();
    bool IsValid() const;
    bool IsOpen() const;
    bool IsGridCoordinateModel() const;
    bool IsWgs84FileDatum() const;
    bool IsGrs80FileDatum() const;
    // whichDefault 0: the prepared model file; 2: the data file.
    bool SetFileName(int whichDefault, const char* name);
    void GetLineParameters(int out[5]) const;
    void SetLineParameters(const int in[5]);
    std::string GetFileTitle() const;
    std::string GetCalcFunction() const { return m_definition.CalcFunction; }
    std::string GetMinMaxFunction() const { return m_definition.MinMaxFunction; }
    std::string GetFileName() const { return m_fileName; }

    double GetFixedHeight(double x, double y, double z);
    double GetDllHeight(double x, double y, double z);
    double GetGridHeight(double x, double y, double z);
    // GetHeight, inline for a bilinear grid held in memory where the point
    // lies well inside the grid's limits (nothing to clamp, no longitude to
    // wrap); every other case is GetHeight's. The chart datum asks it for
    // every sounding.
    double GetHeightInline(double x, double y, double z)
    {
        if (m_kind == 10 && m_id >= 0 && m_grid)
        {
            const double* e = m_grid->m_extents;
            double h;
            // Every limit tested at once (no early outs): one branch instead of six.
            const bool inside = (x - e[0] >= 0.01 * e[2]) & (e[1] - x >= 0.01 * e[2]) & (y - e[3] >= 0.01 * e[5]) &
                                (e[4] - y >= 0.01 * e[5]) & (y > -360.0) & (y < 360.0);
            if (inside && m_grid->InMemoryBilinear(x, y, z, h))
                return m_lastHeight = h;
        }
        return GetHeight(x, y, z);
    }
    double GetCoefHeight(double x, double y, double z);
    double GetLineHeight(double x, double y, double z);
    double GetTinHeight(double x, double y, double z);

    // "C:\...\model.bin" for every file message: first backslash, "...", last backslash on.
    static std::string ShortenPath(const std::string& path);
    // Sets the range (upper >= 0: lower..max(upper, 1)) and reports a position
    // (>= 0) as its share of the range; -1 leaves a part unchanged.
    void UpdateProgress(Rux::IProgress* progress, int position, int upper, int lower);

    int m_report = 0;
    int m_class = -1;
    int m_id = -1;
    int m_kind = -1;
    std::string m_fileName;
    std::unique_ptr<CGeoidDLL> m_dll;
    std::unique_ptr<CGeoidGrid> m_grid;
    std::unique_ptr<CGeoidCoef> m_coef;
    std::unique_ptr<CGeoidFile> m_line;
    std::unique_ptr<CGeoidFile> m_tin;
    double m_factor = 1.0;
    double m_offset = 0.0;
    double m_lastHeight = 0.0;
    CGeoidInfo m_definition;
    int m_lineBufferLength = 1024;
    int m_lineParameters[5] = {1, 160, 1010, 10, 1};
    int m_progressLower = 0;
    int m_progressUpper = 100;

private:
    void Report(const std::string& text) const;
    // The boundary rule on one coordinate; false when it is out of limits.
    bool ClampToLimits(double& c, double min, double max, double step) const;
    // Step 3 of Import and Open: the file name; false when it ends empty.
    bool ChooseFileName(int previousKind, const char* name, bool dataFile);
};
