#pragma once
// CTMPlotting: view ports and plotting of a line-database project, its
// display settings and the engine's undo. A plot maps the world window of
// the project's m_viewPort onto the device's pixels through the engine; the
// pen indexes of the engine take their colours from the project's 64-entry
// colour table, which starts as the EGA colours four times over and can be
// loaded from the colour map and palette of "tmodwin.ini" in the
// installation folder.
#include <cstdint>

#include "libraries/cad/tm/TMPlotDevice.h"
#include "platform/mfc/CString.h"
#include "platform/win32/Types.h"

class CTMProjectData;
namespace Rux::tm
{
class CTMEngine;
}

class CTMPlotting
{
public:
    explicit CTMPlotting(CTMProjectData& project);
    CTMPlotting(const CTMPlotting&) = delete;
    CTMPlotting& operator=(const CTMPlotting&) = delete;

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

private:
    void BeginPlot(Rux::tm::ITMPlotDevice& device, const Rux::tm::TMRect& r, BOOL keepAspect);
    void PlotPen(int index);
    void PlotPoint(int x, int y, bool cross);

    CTMProjectData& m_project;
    Rux::tm::CTMEngine& m_engine;
    Rux::tm::ITMPlotDevice* m_plotDevice = nullptr; // set for the length of a plot
    int32_t m_nUndoCommand = 0;
};
