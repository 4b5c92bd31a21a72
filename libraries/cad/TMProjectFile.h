#pragma once
// CTMProjectFile: one open line-database project. Owners make one on a path,
// test m_nStatus, read or change records, save and delete it. The records
// and the engine context are its CTMProjectData; opening repairs what it
// finds broken, and saving repairs again before it writes.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "libraries/cad/TMDtm.h"
#include "libraries/cad/TMProjectData.h"
#include "libraries/cad/TMRecords.h"
#include "libraries/cad/tm/TMPlotDevice.h"
#include "platform/mfc/CString.h"
#include "platform/win32/Types.h"

class CTMProjectFile : public CTMProjectData
{
public:
    CTMProjectFile(const char* path, BOOL loadAttribDefs, BOOL showMessages, BOOL createSurveyLinesLayer);
    // An empty project held in memory only, with the survey-lines layer
    // current: a scratch space for the engine's geometry, never saved.
    static std::unique_ptr<CTMProjectFile> NewInMemory(BOOL loadAttribDefs);
    ~CTMProjectFile() override;

    BOOL SaveProject(const char* path, int writeMode, BOOL showMessages);
    // Repairs sets and points; the number of repairs made (each is logged).
    int ValidateRecords();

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
    static double GetKpScaleRatio(double a, double b);

    // DTMs of layers; CTMDtm says what they do.
    CTMDtm& Dtm() { return m_dtm; }
    BOOL CheckDtm(int layer, int* handle = nullptr) { return m_dtm.CheckDtm(layer, handle); }
    BOOL LinkDtm(int layer, int* handle) { return m_dtm.LinkDtm(layer, handle); }
    BOOL IsDtmValid(int layer) { return m_dtm.IsDtmValid(layer); }
    BOOL GetDtmElevation(int handle, double easting, double northing, double* elevation, int* pointA = nullptr,
                         int* pointB = nullptr, int* pointC = nullptr)
    {
        return m_dtm.GetDtmElevation(handle, easting, northing, elevation, pointA, pointB, pointC);
    }
    int GetPointOwner(int point) { return m_dtm.GetPointOwner(point); }
    void SetLinkSettings(double angle, double distance, BOOL keep) { m_dtm.SetLinkSettings(angle, distance, keep); }

private:
    CTMProjectFile() = default;
    // The number of members before those at the end that stand within 0.01
    // of member 1 (plan and height): the members CloseSet keeps.
    int MembersBeforeEndOnFirst(int set);
    // The closing step of ValidateRecords over the sets met (those to remove
    // left out), given how many member places name each point record.
    int CloseClosedSets(const std::vector<int32_t>& sets, const std::vector<int32_t>& remove,
                        const std::map<int, int>& places);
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

    void PlotPen(int index);
    void PlotPoint(int x, int y, bool cross);

    Rux::tm::ITMPlotDevice* m_plotDevice = nullptr; // set for the length of a plot

    CTMDtm m_dtm{*this};
};
