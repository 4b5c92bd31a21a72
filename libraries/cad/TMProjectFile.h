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
#include "libraries/cad/TMExchange.h"
#include "libraries/cad/TMPlotting.h"
#include "libraries/cad/TMProjectData.h"
#include "libraries/cad/TMRecords.h"
#include "libraries/cad/TMSetGeometry.h"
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

    // CAD drawings in and out; CTMExchange says what it reads and writes.
    CTMExchange& Exchange() { return m_exchange; }

    // View ports and plotting; CTMPlotting says how a plot is made.
    CTMPlotting& Plotting() { return m_plotting; }
    void Plot(Rux::tm::ITMPlotDevice& device, const Rux::tm::TMRect* rect, BOOL keepAspect)
    {
        m_plotting.Plot(device, rect, keepAspect);
    }
    void ZoomExtents(double factor) { m_plotting.ZoomExtents(factor); }
    uint32_t GetColour(int index) const { return m_plotting.GetColour(index); }

    // Set geometry; CTMSetGeometry says what it does.
    CTMSetGeometry& SetGeometry() { return m_setGeometry; }
    int ValidateRecords() { return m_setGeometry.ValidateRecords(); }
    BOOL UpdateRadiusPoints(int set) { return m_setGeometry.UpdateRadiusPoints(set); }
    void UpdateAllRadiusPoints() { m_setGeometry.UpdateAllRadiusPoints(); }
    BOOL RemoveRadiusPoints(int set) { return m_setGeometry.RemoveRadiusPoints(set); }
    BOOL CloseSet(int set) { return m_setGeometry.CloseSet(set); }
    BOOL ScaleKpRange(int set, double firstKp, double lastKp, int first, int last, BOOL use3D)
    {
        return m_setGeometry.ScaleKpRange(set, firstKp, lastKp, first, last, use3D);
    }
    int OffsetSet(int set, double offset, const char* prefix, int first, int last)
    {
        return m_setGeometry.OffsetSet(set, offset, prefix, first, last);
    }
    int RemoveSmallSections(long set, double minimum, long first, long last)
    {
        return m_setGeometry.RemoveSmallSections(set, minimum, first, last);
    }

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
    // The listed records of a kind: number, display name and layer.
    struct Listed
    {
        int32_t record;
        CString name;
        int32_t layer;
    };
    std::vector<Listed> ListRecords(int kind, bool nameless, bool closedRoutes);

    CTMDtm m_dtm{*this};
    CTMSetGeometry m_setGeometry{*this, m_dtm};
    CTMExchange m_exchange{*this, m_setGeometry};
    CTMPlotting m_plotting{*this};
};
