#pragma once
// CTMProjectData: the records of one open line-database project and its
// engine context. Planned lines, anchor positions, fix marks and other
// drawing objects live there as engine records on named layers: points,
// polylines, sets of points (lines and routes, each point carrying its KP,
// radii and the number of its set as attributes), texts and block inserts.
// The status of the latest engine call stays in m_nStatus, messages are
// composed in m_strMessage and shown only when the caller asks for them.
// The parts that work on a project (its DTMs, set geometry, exchange,
// plotting and record lists) take it by reference; CTMProjectFile opens,
// saves and holds it with them.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "libraries/cad/TMRecords.h"
#include "libraries/cad/tm/TMEngine.h"
#include "platform/mfc/CString.h"
#include "platform/win32/Types.h"

// The message of a set whose member names a point that is gone.
inline constexpr const char* kTMCorruptedSet =
    "Corrupted SET record (%d) on layer %s detected\nCan not find POINT (Cp %d/%d)\nSET will be removed";

class CTMProjectData
{
public:
    virtual ~CTMProjectData();
    CTMProjectData(const CTMProjectData&) = delete;
    CTMProjectData& operator=(const CTMProjectData&) = delete;

    // Project file.
    BOOL CompressProject(BOOL showMessages);
    BOOL CheckLockFile();
    CString GetLockStatusText() const;
    BOOL IsDirty();
    CString GetProjectPath(BOOL folderOnly) const;
    void SetProjectPath(const char* path);
    int GetObjectCount();
    int GetMaxObjects();
    BOOL SetMaxObjects(int limit);
    float GetVersion(BOOL engine);
    BOOL ReadProjectHeader(float* version, int32_t* value9, int32_t* value10);
    BOOL SetView(int view);
    double GetUnitFactor();
    int SetUnitFactor(double factor);
    CString GetUnitName();
    int GetImageNames(std::vector<CString>& names);
    BOOL NewImage(const char* fileName, double a, double b, double c, double d);

    // Layers.
    int FindLayer(const char* name);
    int FindOrCreateLayer(const char* name);
    int SetSurveyLinesLayer();
    int SetCurrentLayerByName(const char* name);
    BOOL SetCurrentLayer(int index);
    void SetCurrentLayerIndex(int index);
    void ResetLayers(int index);
    int GetNumLayers();
    CString GetLayerName(int index);
    BOOL RenameLayer(int index, const char* name);
    BOOL GetLayerInfo(sTMLayerInfo& info);
    BOOL GetLayerState(int layer, int* colour, int* colour2, BOOL* displayed, BOOL* locked, BOOL* isolated,
                       BOOL* current, BOOL* dtmValid);
    BOOL SetLayerInfo(const sTMLayerInfo& info);
    BOOL SetLayerProperties(int layer, int colour, int colour2, BOOL displayed, BOOL locked, BOOL isolate,
                            BOOL makeCurrent);
    int GetLayerColour(int layer);
    BOOL SetLayerColours(int layer, int colour, int colour2);
    BOOL SetLayerLocked(int layer, BOOL value);
    BOOL SetLayerDisplayed(int layer, BOOL value);
    BOOL IsLayerLocked(int layer);
    BOOL IsLayerLinked(int layer);
    BOOL IsLayerMarked(int layer);
    BOOL IsLayerVisible(int layer);
    BOOL SetLayerLinked(int layer, BOOL value);
    int GetIsolatedLayer();
    BOOL ClearLayerIsolate();
    BOOL DeleteLayer(int index, BOOL confirm);
    BOOL DeleteLayer(const char* name, BOOL confirm);
    // List fillers for the Qt lists: rows of (text, layer index).
    struct ListRow
    {
        CString text;
        int32_t data;
    };
    int FillLayerComboBox(std::vector<ListRow>& rows, BOOL withoutLayer0);
    int FillLayerListBox(std::vector<ListRow>& rows, BOOL withoutLayer0);
    int GetLayerNames(std::vector<CString>& names, std::vector<int32_t>& indices, BOOL withoutLayer0);
    void SetNewLayerColours(int colour, int colour2);
    void GetNewLayerColours(int* colour, int* colour2) const;

    // Records, selection and names.
    static CString GetRecordTypeName(int type);
    static CString GetObjectKindName(int kind);
    BOOL IsValidRecord(int record);
    BOOL IsValidPoint(int point);
    CString GetRecordName(int record);
    BOOL SetRecordName(int record, const char* text);
    CString GetBlockName(const sTMRecInfo& info);
    BOOL GetBlockInsert(int record, sTMRecInfo& info, sTMPoint* point);
    BOOL WriteBlockInsert(sTMRecInfo& info, BOOL isNew, const sTMPoint* point);
    BOOL GetTextRecord(int record, sTMPoint& point);
    int SelectRecords(const char* layerName, int kind, int32_t** records);
    int CountRecords(const char* layerName, int kind);
    int CountPoints(const char* layerName, BOOL allPoints, BOOL visibleOnly);
    int CountLines(const char* layerName, BOOL visibleOnly);
    int CountRoutes(const char* layerName, BOOL visibleOnly);
    int FindLineByName(const char* name, const char* layerName);

    // Making records.
    BOOL NewPoint(double x, double y, double z, const char* name = nullptr, double radius = 0.0,
                  BOOL withCircle = FALSE, int layer = -1);
    BOOL NewPoint(const sTMPoint& point, const char* name = nullptr, double radius = 0.0, BOOL withCircle = FALSE,
                  int layer = -1)
    {
        return NewPoint(point.easting, point.northing, point.height, name, radius, withCircle, layer);
    }
    int NewPointRecord(sTMRecInfo& info, const sTMPoint& point);
    int FindOrNewPoint(sTMRecInfo& info, const sTMPoint& point, BOOL search);
    int NewPoints(const double* x, const double* y, const double* z, int count, int32_t* numbers, int32_t* records,
                  int layer);
    BOOL NewCircle(double x, double y, double radius, int layer);
    BOOL NewLine(double x1, double y1, double x2, double y2, const char* name, int layer);
    int NewPline(const double* xy, int count, const char* name, int layer);
    int NewLineRecord(sTMRecInfo& info, const sTMSegment& segment);
    int NewSet(const double* x, const double* y, const double* z, int count, const char* name, int layer, int colour);
    int NewSetRecord(sTMRecInfo& info, const sTMSegment& segment);
    int AddPointsToSet(int set, const double* x, const double* y, const double* z, int count);
    int AppendSetPoint(int set, const sTMRecInfo& source, sTMSegment& segment);
    BOOL NewSetOfPoints(const int32_t* points, int count, const char* name, int layer);
    // NewSet from count (x, y, z) triples one after another.
    int NewSetFromPoints(const double* xyz, int count, const char* name, int layer, int colour);
    // Gives a point the label of its name; the engine's status.
    int PutPointLabel(int point);
    // The KPs of a set's members in order (-1e300 where one cannot be read).
    std::vector<double> MemberKps(int set);
    BOOL NewText(double x, double y, double z, const char* text, int layer);
    BOOL NewText(const sTMPoint& point, const char* text, int layer)
    {
        return NewText(point.easting, point.northing, point.height, text, layer);
    }
    BOOL NewPointsSet(const double* x, const double* y, const double* z, int count, const char* name, int layer);
    BOOL ConvertPlineToSet(int record, double conversionValue, BOOL toConvertedLayer, int* setRecord);
    BOOL SearchObject(double easting, double northing, int* found, int searchValue);

    // Attributes.
    BOOL HasAttribute(int definition, int record);
    BOOL ReadPointAttributes(int record, sTMPointAttr& attr);
    BOOL ReadPointAttributes(int record, double* kp, double* radius1, double* radius2, int32_t* setrec, double* attr1,
                             double* attr2);
    BOOL WritePointAttributes(int record, const sTMPointAttr& attr);
    BOOL WritePointAttributes(int record, double kp, double radius1, double radius2, int32_t setrec, double attr1,
                              double attr2);
    BOOL ReadLineAttributes(int record, sTMLineAttr& attr);
    BOOL WriteLineAttributes(int record, const sTMLineAttr& attr);
    BOOL ReadLinkAttributes(int record, sTMLinkAttr& attr);
    BOOL WriteLinkAttributes(int record, const sTMLinkAttr& attr);

    // Records, points and segments.
    BOOL GetRecInfo(int record, sTMRecInfo& info);
    BOOL UpdateRecord(int record, const sTMRecInfo& info);
    BOOL DeleteRecord(int record);
    int CopyRecord(int record);
    BOOL ReversePline(int record);
    int GetPointCount(int record);
    int GetSegmentCount(int record, sTMRecInfo& info, int* count);
    BOOL GetPoint(int record, sTMPoint& point);
    BOOL GetPointRecord(int record, sTMRecInfo& info, sTMPoint& point);
    BOOL PutPoint(int record, const sTMPoint& point);
    BOOL UpdatePointRecord(int record, const sTMRecInfo& info, const sTMPoint& point);
    BOOL GetPlineSegment(int record, sTMSegment& segment, int index);
    BOOL GetRecInfoAndPlineSegment(int record, sTMRecInfo& info, sTMSegment& segment, int index);
    BOOL PutPlineSegment(int record, const sTMSegment& segment, int index);
    BOOL UpdatePlineSegment(int record, const sTMRecInfo& info, const sTMSegment& segment, int index);
    BOOL AddPlineCp(int record, int index);
    BOOL DeletePlineCp(int record, int index);
    BOOL GetSetPoint(int set, sTMPoint& point, int index);
    int GetSetPointNumber(int set, int index);
    BOOL PutSetPoint(int set, sTMPoint& point, int index);
    BOOL InsertSetPoint(int set, int index, BOOL radiusPoint);
    BOOL DeleteSetPoints(int set, int first, int last);
    BOOL GetSetSegment(int set, sTMSegment& segment, int index);
    BOOL PutSetSegment(int set, const sTMSegment& segment, int index);
    BOOL UpdateSetSegment(int set, const sTMRecInfo& info, const sTMSegment& segment, int index);
    // Arrays the caller frees with delete[].
    int GetRecordPoints(int record, sTMSegment** segments);
    int GetPlinePoints(int record, sTMSegment** segments);
    BOOL GetLineInfo(int record, sTMLineInfo& info);
    BOOL LinkLayerToLine(int target, int source, int record);
    BOOL SetRecordLink(sTMRecInfo& info, int linked);

    // The attribute definitions file "Varnoskel.adf": in the installation
    // folder, else in share/rux beside the running program (the build's
    // place); the installation folder's name when neither holds it.
    static std::string GetAttribDefsFile();

    // For the parts of the project: the layer a negative index means, the
    // records the engine's selection marked, the composed message shown.
    int Layer(int layer) const { return layer < 0 ? m_nCurrentLayer : layer; }
    std::vector<int32_t> Marked();
    void ShowMessage(UINT style);
    void LoadAttribDefs(BOOL load);

    // The engine, for the callers that draw or exchange projects.
    Rux::tm::CTMEngine& Engine() { return m_engine; }

    int32_t m_nStatus = 0;
    char m_szProjectFile[256] = {};
    CString m_strMessage;
    BOOL m_bAttribDefs = FALSE;
    int32_t m_nAttribPoint = -1;
    int32_t m_nAttribLine = -1;
    int32_t m_nAttribPointTML = -1;
    int32_t m_nAttribLineTML = -1;
    int32_t m_nAttribComments = -1;
    int32_t m_nAttribHyperLink = -1;
    int32_t m_nContext = 0;
    int32_t m_nLockStatus = 0;
    int32_t m_nView = 0;
    int32_t m_nCurrentLayer = 0;
    std::set<int32_t> m_setDtmLayers;
    std::set<int32_t> m_setNoDtmLayers;
    int32_t m_nNewLayerColour2 = 14;
    int32_t m_nNewLayerColour = 14;
    BOOL m_bUndoAvailable = FALSE;
    TMViewPort m_viewPort = {};
    std::vector<TMViewPort> m_arrViewPorts;
    uint32_t m_colours[64] = {};

protected:
    CTMProjectData() = default;
    // Saving in two steps, so that the owner repairs the records between
    // them: the path to save to (FALSE when it does not fit), then the write.
    BOOL TakeSavePath(const char* path);
    BOOL WriteProjectFile(int writeMode, BOOL showMessages);

    Rux::tm::CTMEngine m_engine;

private:
    // The segments of a set or polyline record, read one by one into a new array.
    int ReadSegments(int record, int type, const char* typeName,
                     BOOL (CTMProjectData::*readSegment)(int, sTMSegment&, int), sTMSegment** segments);
    int StoreBatches(const double* x, const double* y, const double* z, int count, int layer, int flag,
                     int32_t* numbers, int32_t* records, int set, int* made);
    int CountSets(const char* layerName, BOOL visibleOnly, bool lines);
    bool LayerInfoValues(int layer, double* d, int* v);
    BOOL WriteLayerValues(int layer, const double* d, const int* v);
    int Mark(const char* layerName, int mask);
};

// The lock-status texts of a project.
CString TMLockStatusText(int lockStatus);
