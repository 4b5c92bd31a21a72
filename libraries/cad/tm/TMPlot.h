#pragma once
// The plots of a project's views, a part of the engine (TMEngine.h): the world
// window mapped onto the pixel viewport, clipped to the clip rectangle, and
// the registered drawing routines called for the records of a view on
// displayed layers; with the extents of a view and the display and grid
// settings kept in the project.
#include "libraries/cad/tm/TMProject.h"
#include "libraries/cad/tm/TMTypes.h"

namespace Rux::tm
{

class CTMPlotter
{
public:
    explicit CTMPlotter(ITMProject& project);

    // The engine's calls of the same names (P3RegisterCallbacksGraphic,
    // TM_SetClip, ...), with the meanings its header gives.
    int RegisterCallbacks(TMGraphicCallbacks callbacks);
    int SetClip(int left, int top, int right, int bottom);
    int SetViewport(int x0, int y0, int x1, int y1);
    int SetWorld(double west, double north, double east, double south);
    int PlotWindow(double x1, double y1, double x2, double y2, int view, int layer);
    int ViewExtents(int view, double* west, double* south, double* east, double* north, double* aspect,
                    int* flag) const;
    int DisplaySettings(TMDisplaySettings* settings) const;
    int SetDisplaySettings(const TMDisplaySettings& settings);
    int GridSettings(int view, double* spacing1, double* spacing2, double* real3, double* real4, int* shown,
                     int* value1, int* value2) const;
    int SetGridSettings(int view, double spacing1, double spacing2, double real3, double real4, int shown, int value1,
                        int value2);

private:
    // Pixel of a world position under the current world and viewport.
    void ToPixel(double x, double y, double* px, double* py) const;
    void PlotSegment(double x0, double y0, double x1, double y1, bool* penDown, int* lastX, int* lastY);

    ITMProject& m_project;
    TMGraphicCallbacks m_graphics;
    int m_clip[4] = {0, 0, 0, 0};     // left, top, right, bottom
    int m_viewport[4] = {0, 0, 0, 0}; // x0, y0, x1, y1
    double m_world[4] = {0, 1, 1, 0}; // west, north, east, south
};

} // namespace Rux::tm
