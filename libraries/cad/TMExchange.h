#pragma once
// CTMExchange: CAD drawings read into and written from a line-database
// project. A DXF or DGN path given at construction becomes a project beside
// it, named like the drawing with the extension "pro"; an existing project
// of that name is never overwritten. DXF is read (R12 to R2018) and written
// (R12) by this system; DWG and DGN drawings are not supported here and give
// the status -1 with a message saying so.
#include "platform/win32/Types.h"

class CTMProjectData;
class CTMSetGeometry;
namespace Rux::tm
{
class CTMEngine;
}

class CTMExchange
{
public:
    CTMExchange(CTMProjectData& project, CTMSetGeometry& setGeometry);

    // A drawing named by the project's path becomes the project: TRUE when
    // the path names one (the status tells whether it was read).
    BOOL NewProjectFromDwg();
    BOOL NewProjectFromDgn();
    BOOL ImportDwg(int dxf, const char* source);
    BOOL ImportDgn(const char* source, const char* second, int option1, int option2, int option3, int option4);
    BOOL ExportDwg(int dxf, const char* target, int option, int quiet);
    BOOL ExportDgn(const char* target, const char* second, const char* third);

private:
    CTMProjectData& m_project;
    CTMSetGeometry& m_setGeometry;
    Rux::tm::CTMEngine& m_engine;
};
