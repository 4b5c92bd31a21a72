#pragma once
// The grid control over a processing grid of ProcessingPage.h: the model's
// rows and cells drawn into the control, and what the operator typed read
// back. The echosounder settings page and the computation setup's
// single-beam page show their grids through these, so a cell looks and reads
// the same in both.
#include "Core/setup/echosounder/ProcessingPage.h"

class CGridCtrl;
class QPalette;

namespace Rux::Echosounder::ui
{
// Ends an edit in progress and makes the control's rows and cells those of
// the model. Cells are kept where their kind stays: an edit ends inside the
// cell whose notification brought us here. The control is as high as its rows
// and hidden without any.
void RenderProcessingGrid(const sProcessingGrid& model, CGridCtrl& grid, const QPalette& palette);
// The first column takes the given width; the others share what is left.
void FitProcessingColumns(CGridCtrl& grid, int firstColumnWidth);
// The texts, check states and modified marks of the control into the model.
void ReadProcessingGrid(const CGridCtrl& grid, sProcessingGrid& model);
} // namespace Rux::Echosounder::ui
