#pragma once
// The open project as the engine's parts see it. The engine (TMEngine.h) is
// the front its callers use; its DTMs, its plots and its undo journal are parts
// of their own, each holding its own state, and each reaches the project's
// database, settings and records only through this face, which the engine
// implements and hands to each part when it builds it.
#include <string>

#include "libraries/cad/tm/Polyseg.h"
#include "libraries/cad/tm/TMTypes.h"

struct sqlite3;
struct sqlite3_stmt;

namespace Rux::tm
{

class ITMProject
{
public:
    virtual bool IsOpen() const = 0;
    // The open project's connection, for statements made for one use.
    virtual sqlite3* Database() const = 0;
    // A statement kept for the open project; the caller resets it after use.
    virtual sqlite3_stmt* Prepare(const char* sql) const = 0;
    // The layer index, -1 standing for the current layer.
    virtual int ResolveLayer(int layer) const = 0;
    virtual bool ValidLayer(int layer) const = 0;
    virtual int LayerIndex(const char* name, int* layer) const = 0;
    virtual int LinkSettings(TMLinkSettings* settings) const = 0;
    // A value of the project's settings table, and a new one written there.
    virtual std::string Setting(const char* key, const std::string& fallback) const = 0;
    virtual int PutSetting(const char* key, const std::string& value) = 0;
    // The project has changed and is to be saved.
    virtual void Touch() = 0;
    virtual int NewPolyline(int layer, int view, int count, const double* xy, int* record) = 0;
    virtual int SetPolylineHeader(int record, int first, double chainage, double elevation) = 0;
    // A record made by an operation: its status bit 0x80 set and the record marked.
    virtual void MarkMade(int record) = 0;
    virtual void ClearMarks() = 0;
    // The line of a polyline or set record, arcs about its radius points included.
    virtual int RecordLine(int record, Polyseg* line) = 0;

protected:
    ~ITMProject() = default;
};

} // namespace Rux::tm
