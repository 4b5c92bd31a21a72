#pragma once
// CTMProjectFile: one open line-database project. Owners make one on a path,
// test m_nStatus, read or change records, save and delete it. The records
// and the engine context are its CTMProjectData; the work on them is done by
// its parts, which it holds and hands out: the DTMs (Dtm()), the set geometry
// with the repair pass (SetGeometry()), the CAD exchange (Exchange()), view
// ports and plotting (Plotting()) and the record lists (RecordLists()). The
// calls that code outside this library makes stay here and forward to them.
// Opening repairs what it finds broken, and saving repairs again before it
// writes.
#include <cstdint>
#include <memory>

#include "libraries/cad/TMDtm.h"
#include "libraries/cad/TMExchange.h"
#include "libraries/cad/TMPlotting.h"
#include "libraries/cad/TMProjectData.h"
#include "libraries/cad/TMRecordLists.h"
#include "libraries/cad/TMRecords.h"
#include "libraries/cad/TMSetGeometry.h"
#include "libraries/cad/tm/TMPlotDevice.h"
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

    // Records listed by name; CTMRecordLists says which.
    CTMRecordLists& RecordLists() { return m_recordLists; }
    using ListCtrlRow = CTMRecordLists::ListCtrlRow;
    static BOOL CheckFileSize(const char* path) { return CTMRecordLists::CheckFileSize(path); }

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

    CTMDtm m_dtm{*this};
    CTMSetGeometry m_setGeometry{*this, m_dtm};
    CTMExchange m_exchange{*this, m_setGeometry};
    CTMPlotting m_plotting{*this};
    CTMRecordLists m_recordLists{*this};
};
