#pragma once
// CTMProjectFile: one open line-database project. Planned lines, anchor
// positions, fix marks and other drawing objects live there as engine records
// on named layers: points, polylines, sets of points (lines and routes, each
// point carrying its KP, radii and the number of its set as attributes),
// texts and block inserts. Owners make one on a path, test m_nStatus, read or
// change records, save and delete it. The object owns its engine context; the
// status of the latest engine call stays in m_nStatus, messages are composed
// in m_strMessage and shown only when the caller asks for them.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "libraries/cad/tm/TMEngine.h"
#include "libraries/cad/tm/TMPlotDevice.h"
#include "platform/mfc/CString.h"
#include "platform/win32/Types.h"

// The information of one engine record.
struct sTMRecInfo
{
    int32_t record;
    int32_t type;
    int32_t layer; // below 0: the current layer when a record is made
    int32_t colour;
    int32_t value5;
    int32_t link;
    int32_t value7;
    int32_t value8;
    int32_t status;
    int32_t count; // points of a SET, control points of a PLINE, characters of a TEXT
    char name[81];
    char hyperlink[256];
    char comment[256];
};
static_assert(offsetof(sTMRecInfo, colour) == 12 && offsetof(sTMRecInfo, name) == 40 &&
              offsetof(sTMRecInfo, hyperlink) == 121 && offsetof(sTMRecInfo, comment) == 377);

// The point attributes; also the raw buffer of the definition "Point".
struct sTMPointAttr
{
    double kp; // kilometres
    double radius1;
    double radius2;
    int32_t setrec; // the SET the point belongs to, 0 for none
    double attr1;
    double attr2;
};
static_assert(sizeof(sTMPointAttr) == 48 && offsetof(sTMPointAttr, setrec) == 24 &&
              offsetof(sTMPointAttr, attr1) == 32 && offsetof(sTMPointAttr, attr2) == 40);

// The line attributes of a SET; also the raw buffer of the definition "Line".
struct sTMLineAttr
{
    int32_t scaled; // set on every read from kpscalefactor
    double kpscalefactor;
    int32_t radiuspoints;
};
static_assert(sizeof(sTMLineAttr) == 24 && offsetof(sTMLineAttr, kpscalefactor) == 8 &&
              offsetof(sTMLineAttr, radiuspoints) == 16);

struct sTMLinkAttr
{
    char hyperlink[256];
    char comment[256];
};
static_assert(sizeof(sTMLinkAttr) == 512);

struct sTMPoint
{
    int32_t record;
    double easting;
    double northing;
    double height;
    sTMPointAttr attr;
    int32_t radiusPoint; // 1 when the point stands in its set with a negative number
};
static_assert(offsetof(sTMPoint, easting) == 8 && offsetof(sTMPoint, attr) == 32 && sizeof(sTMPoint) == 88);

// One segment of a polyline or set; 96 bytes, the record of a route's section.
struct sTMSegment
{
    int32_t record;
    int32_t index; // from 1
    double startEasting;
    double startNorthing;
    double startHeight;
    double endEasting;
    double endNorthing;
    double endHeight;
    double startKP; // kilometres
    double endKP;
    double radius;
    double attr1;
    double attr2;
};
static_assert(sizeof(sTMSegment) == 96 && offsetof(sTMSegment, startEasting) == 8 &&
              offsetof(sTMSegment, startKP) == 56 && offsetof(sTMSegment, attr2) == 88);

// One vertex of a profile line: the polyline it came from, its control
// point (from 1) and that point's two coordinates (distance along the
// section and elevation).
struct sProfileAttr
{
    int32_t record;
    int32_t index;
    double x;
    double y;
};
static_assert(sizeof(sProfileAttr) == 24 && offsetof(sProfileAttr, x) == 8);

// A quick profile: the section from start to end and the vertices collected
// along it.
struct sQuickProfile
{
    double startEasting = 0, startNorthing = 0, endEasting = 0, endNorthing = 0;
    std::vector<sProfileAttr> points;
};

struct sTMLayerInfo
{
    int32_t layer;
    char name[17];
    int32_t colour;
    int32_t colour2;
    BOOL displayed;
    BOOL locked;
    BOOL isolated;
    BOOL current;
    int32_t objects;
    BOOL dtmValid;
};

// The line-information record of a survey line, filled by GetLineInfo.
struct sTMLineInfo
{
    char fileName[260];
    char lineName[81];
    int32_t pointCount;
    int32_t lineType; // 0 point, 1 single line, 2 route
    int32_t zero;
    double startEasting, startNorthing, endEasting, endNorthing;
    double value1, value2;
    double radius;
    double startKP, endKP; // kilometres
    int32_t colour;
    int32_t pointFlag; // -1 for a point, 0 for a line or route
    int32_t record;
};

// The world window of a drawing and its size in pixels.
struct TMViewPort
{
    double west, south, east, north;
    double aspect; // given by the engine with the extents
    int32_t width; // pixels
    int32_t height;
    int32_t extents; // the engine gave extents; plotting needs it
    int32_t value1;  // set to 0 by plotting
    int32_t value2;
};
static_assert(sizeof(TMViewPort) == 64 && offsetof(TMViewPort, width) == 40 && offsetof(TMViewPort, value2) == 56);

class CTMProjectFile
{
public:
    CTMProjectFile(const char* path, BOOL loadAttribDefs, BOOL showMessages, BOOL createSurveyLinesLayer);
    // An empty project held in memory only, with the survey-lines layer
    // current: a scratch space for the engine's geometry, never saved.
    static std::unique_ptr<CTMProjectFile> NewInMemory(BOOL loadAttribDefs);
    virtual ~CTMProjectFile();
    CTMProjectFile(const CTMProjectFile&) = delete;
    CTMProjectFile& operator=(const CTMProjectFile&) = delete;

    // Project file.
    BOOL SaveProject(const char* path, int writeMode, BOOL showMessages);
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
    // Repairs sets and points; the number of repairs made (each is logged).
    int ValidateRecords();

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

    // CAD exchange. A DXF or DGN path given at construction becomes a project
    // beside it, named like the drawing with the extension "pro"; an existing
    // project of that name is never overwritten. DXF is read (R12 to R2018)
    // and written (R12) by this system; DWG and DGN drawings are not
    // supported here and give the status -1 with a message saying so.
    BOOL NewProjectFromDwg();
    BOOL NewProjectFromDgn();
    BOOL ImportDwg(int dxf, const char* source);
    BOOL ImportDgn(const char* source, const char* second, int option1, int option2, int option3, int option4);
    BOOL ExportDwg(int dxf, const char* target, int option, int quiet);
    BOOL ExportDgn(const char* target, const char* second, const char* third);

    // View ports and plotting. A plot maps the world window of m_viewPort onto
    // the device's pixels through the engine; the pen indexes of the engine
    // take their colours from this project's 64-entry colour table, which
    // starts as the EGA colours four times over and can be loaded from the
    // colour map and palette of "tmodwin.ini" in the installation folder.
    void RegisterGraphicCallbacks();
    void Plot(Rux::tm::ITMPlotDevice& device, const Rux::tm::TMRect* rect, BOOL keepAspect);
    void PlotFixedWindow(Rux::tm::ITMPlotDevice& device, const Rux::tm::TMRect* rect, BOOL keepAspect, int size);
    void ZoomExtents(double factor);
    // direction 0 north, 1 south, 2 west, 3 east; by the fraction of the window.
    void Pan(int direction, double fraction);
    void CentreView(double easting, double northing);
    void SetViewWindow(double x1, double y1, double x2, double y2);
    void PushViewPort();
    BOOL PopViewPort();
    BOOL IsViewPortEmpty() const;
    double GetViewAspect() const;
    void PixelToWorld(int x, int y, double* easting, double* northing) const;
    void WorldToPixel(double easting, double northing, int* x, int* y) const;
    void GetGridSettings(BOOL* shown, double* spacing1, double* spacing2, int* value1, int* value2);
    int SetGridSettings(BOOL shown, double spacing1, double spacing2, int value1, int value2);
    int GetPointStyle();
    void SetPointStyle(int style);
    int InitUndo(int value);
    int SetUndoPoint();
    BOOL Undo();
    static uint32_t GetDefaultColour(int index);
    uint32_t GetColour(int index) const;
    void LoadColourMap();
    static BOOL ReadIniValue(const char* section, const char* key, CString& value, const char* defaultValue);
    static CString GetProgramFolder(BOOL folderOnly, BOOL withSeparator);

    // Set geometry. A planned line is a SET whose members carry KPs (km) and,
    // at the start of an arc, a signed radius; a radius point (a member with
    // a negative number) between the two ends of an arc holds its centre.
    // Ranges are member numbers, -1 meaning the first or the last member.
    BOOL UpdateRadiusPoints(int set);
    void UpdateAllRadiusPoints();
    BOOL RemoveRadiusPoints(int set);
    void RemoveAllRadiusPoints();
    BOOL RecomputeRadii(int set);
    void RecomputeAllRadii();
    BOOL ClearRadii(int set);
    void ClearAllRadii();
    int GetKpDirection(int set);
    int GetRadiusPointCount(int set);
    double GetKpScaleFactor(int set);
    // Closed: the set's line ends where it starts; with the ends check the
    // first and last member must also be the same point.
    BOOL IsSetClosed(int set, BOOL ends);
    BOOL CloseSet(int set);
    BOOL ReverseSet(int set, BOOL negateScale);
    BOOL MoveSet(int set, double dE, double dN);
    BOOL MovePoint(int point, double dE, double dN);
    BOOL RecomputeKp(int set, double startKp, int first, int last, BOOL use3D);
    BOOL ScaleKpRange(int set, double firstKp, double lastKp, int first, int last, BOOL use3D);
    BOOL ApplyKpScale(int set, double factor);
    BOOL SetKps(int set, const double* kps, int count, int first, int last);
    // A parallel copy of the set at a signed offset (positive to the right of
    // the direction of travel), named after it; the new record, 0 on failure.
    int OffsetSet(int set, double offset, const char* prefix, int first, int last);
    // A straight line across the set at a KP (metres), behind and ahead of
    // it, at an angle (degrees: a bearing, or relative to the set's
    // direction there), named prefix and KP with the decimals asked (0 to
    // 12); its KPs count from 0 where it crosses. The new record, 0 on failure.
    int CreateLineAtKp(int set, double kp, double behind, double ahead, const char* prefix, BOOL relative, double angle,
                       int decimals);
    int RemoveSmallSections(long set, double minimum, long first, long last);
    // The area a record's line encloses (closed back to its start when
    // open; arcs with their circular segments) and the length of that boundary.
    BOOL GetRecordArea(int record, double* area, double* perimeter);
    static void GetSegmentLengthAndBearing(const sTMSegment& segment, double* length, double* bearing, BOOL use3D,
                                           BOOL useRadius);
    static double GetSegmentLength(const sTMSegment& segment, BOOL use3D, BOOL useRadius);
    static double GetSegmentBearing(const sTMSegment& segment, BOOL useRadius);
    static BOOL IsKpScaled(double factor);

    // Records of a kind for the dialogs' lists: 0 points outside sets, 1
    // lines (sets of one segment), 2 routes, -1 every set, -3 closed routes,
    // any other value every record. Nameless records are listed as
    // "noname (layer=...) (rec=...)" when wanted, else left out.
    int GetRecordNames(std::vector<CString>& names, std::vector<uint32_t>& records, int kind, const void* nameless);
    // Rows with the record number as data; an empty list holds one row
    // " No <kind> found" with data -1. enabled tells whether it holds records.
    int FillRecordComboBox(std::vector<ListRow>& rows, int kind, const void* nameless, BOOL* enabled = nullptr);
    int FillRecordListBox(std::vector<ListRow>& rows, int kind, const void* nameless, BOOL* enabled = nullptr);
    // A report list: its column titles (the kind name, and "Layer" with the
    // layer column) and rows of name, layer name and record number.
    struct ListCtrlRow
    {
        CString text;
        CString layer;
        int32_t data;
    };
    int FillRecordListCtrl(std::vector<CString>& columns, std::vector<ListCtrlRow>& rows, int kind, BOOL layerColumn,
                           const void* nameless);
    // True to go on: the file is at most 2.5 MB, cannot be read, or the user
    // accepts the warning.
    static BOOL CheckFileSize(const char* path);
    // The attribute definitions file "Varnoskel.adf": in the installation
    // folder, else in share/rux beside the running program (the build's
    // place); the installation folder's name when neither holds it.
    static std::string GetAttribDefsFile();
    static double GetKpScaleRatio(double a, double b);

    // DTMs of layers (a negative layer is the current one). A DTM handle is
    // 0 or more for a linked DTM, -1 for none.
    BOOL CheckDtm(int layer, int* handle = nullptr);
    BOOL LinkDtm(int layer, int* handle);
    BOOL LinkDtmOrReport(int layer);
    BOOL IsDtmValid(int layer);
    BOOL HasDtmLayer(int layer);
    // Elevation 0 when the engine has none there.
    BOOL GetDtmElevation(int handle, double easting, double northing, double* elevation, int* pointA = nullptr,
                         int* pointB = nullptr, int* pointC = nullptr);
    BOOL GetDtmTriangleSets(double easting, double northing, double* elevation, int layer, int* sets = nullptr);
    int GetPointSetRecord(int point);
    // The object (a SET) that holds a point, -1 when none or on an engine error.
    int GetPointOwner(int point);
    // The first link setting is an angle in radians, the second a distance;
    // without keep the first and ninth integer settings are cleared.
    void SetLinkSettings(double angle, double distance, BOOL keep);
    int GetLinkSettings(double* angle, double* distance);
    // Contours of a layer's DTM on the layer "CONT", made afresh: interval
    // (first contour real) and base level (third).
    BOOL GenerateContours(int layer, double angle, double distance, double interval, double base);
    int SetContourSettings(double interval, double base);
    int GetContourSettings(double* interval, double* base);
    // Whether a point of a layer's linked DTM lies on the DTM's edge (onEdge 1).
    BOOL GetDtmEdge(int layer, int point, int* onEdge = nullptr);
    // Quick profiles along the section of a profile across every linked DTM.
    // The profile polylines the engine makes are collected as vertices and
    // deleted; the first three fill the profile's array (emptied first),
    // QuickProfileList gives one profile per polyline.
    BOOL QuickProfile(sQuickProfile& profile);
    BOOL QuickProfileSelected(sQuickProfile& profile);
    BOOL QuickProfileLines(sQuickProfile& profile);
    std::vector<sQuickProfile> QuickProfileList(double startEasting, double startNorthing, double endEasting,
                                                double endNorthing);
    BOOL AppendPlineToProfile(int record, sQuickProfile& profile, BOOL emptyFirst);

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
    int32_t m_nUndoCommand = 0;
    BOOL m_bUndoAvailable = FALSE;
    TMViewPort m_viewPort = {};
    std::vector<TMViewPort> m_arrViewPorts;
    uint32_t m_colours[64] = {};

private:
    // The segments of a set or polyline record, read one by one into a new array.
    int ReadSegments(int record, int type, const char* typeName,
                     BOOL (CTMProjectFile::*readSegment)(int, sTMSegment&, int), sTMSegment** segments);
    CTMProjectFile() = default;
    void LoadAttribDefs(BOOL load);
    void ShowMessage(UINT style);
    int Layer(int layer) const { return layer < 0 ? m_nCurrentLayer : layer; }
    // The number of members before those at the end that stand within 0.01
    // of member 1 (plan and height): the members CloseSet keeps.
    int MembersBeforeEndOnFirst(int set);
    // The closing step of ValidateRecords over the sets met (those to remove
    // left out), given how many member places name each point record.
    int CloseClosedSets(const std::vector<int32_t>& sets, const std::vector<int32_t>& remove,
                        const std::map<int, int>& places);
    int StoreBatches(const double* x, const double* y, const double* z, int count, int layer, int flag,
                     int32_t* numbers, int32_t* records, int set, int* made);
    int CountSets(const char* layerName, BOOL visibleOnly, bool lines);
    bool LayerInfoValues(int layer, double* d, int* v);
    BOOL WriteLayerValues(int layer, const double* d, const int* v);
    int Mark(const char* layerName, int mask);
    // The listed records of a kind: number, display name and layer.
    struct Listed
    {
        int32_t record;
        CString name;
        int32_t layer;
    };
    std::vector<Listed> ListRecords(int kind, bool nameless, bool closedRoutes);
    std::vector<int32_t> AllSets();
    BOOL WriteRadiusPointCount(int set, int count);
    BOOL WriteKpScaleFactor(int set, double factor);
    std::vector<int32_t> Marked();

    void PlotPen(int index);
    void PlotPoint(int x, int y, bool cross);

    Rux::tm::CTMEngine m_engine;
    Rux::tm::ITMPlotDevice* m_plotDevice = nullptr; // set for the length of a plot
};

// The lock-status texts of a project.
CString TMLockStatusText(int lockStatus);
