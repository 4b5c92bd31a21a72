#pragma once
// The TIN and CAD engine that holds line-database projects: numbered records
// (points, polylines, sets of points, texts, block inserts) on numbered, named
// layers, with attributes from a definitions file. One engine object is one
// working context with at most one open project; there is no process-wide
// current project.
//
// A project is an SQLite database (application id 'RULD', schema version in
// user_version) that lives in memory while it is open and is written whole on
// saving, through the atomic-save helper, so a saved project is always
// complete. While a project is open its ".plk" lock file holds an advisory
// lock: a second process reads the project but is refused writing it.
//
// Every operation returns an int status, 0 for success, and hands its values
// back through pointer arguments. Text buffers are bounded by the sizes named
// with each call.
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "libraries/cad/tm/Polyseg.h"
#include "libraries/cad/tm/TMDtm.h"
#include "libraries/cad/tm/TMPlot.h"
#include "libraries/cad/tm/TMProject.h"
#include "libraries/cad/tm/TMTypes.h"
#include "libraries/cad/tm/TMUndo.h"
#include "platform/win32/ShareLock.h"

struct sqlite3;
struct sqlite3_stmt;

namespace Rux::tm
{

class CTMEngine : private ITMProject
{
public:
    CTMEngine();
    ~CTMEngine();
    CTMEngine(const CTMEngine&) = delete;
    CTMEngine& operator=(const CTMEngine&) = delete;

    // Context settings.
    int TM_GetMaxObjects(int* records, int* points, int* layers) const;
    int TM_SetMaxObjects(int mode, int records, int points, int layers);
    int TM_SetUserSettings(int which, int value);
    int TM_SetAppVersion(int major, int minor);
    int TM_GetEngineVersion(int* version) const;
    int TM_GetDbaseVersion(int* version) const;

    // Project files.
    int TM_NewProject(const char* path, int* lockStatus);
    // An empty project without a file or lock, for working copies that are
    // discarded: it cannot be written under its own name.
    int TM_NewMemoryProject();
    int TM_ReadProject(const char* path, int* lockStatus);
    int TM_WriteProject(int mode, const char* path, int* lockStatus);
    int TM_CloseProject();
    int TM_CompressProject();
    // Ten header values of a project file read without opening it: application
    // id, schema version, application major and minor version, layers,
    // records, points, record limit, highest record number, highest point number.
    int TM_ReadProjectHeader(const char* path, int values[10]) const;
    // Notes a program keeps in a project beside its records (the settings
    // table); a note missing gives TM_ERR_NOT_FOUND.
    int TM_GetProjectNote(const char* key, std::string* value) const;
    int TM_PutProjectNote(const char* key, const std::string& value);
    // A digest of what the project holds (layers, records, attributes,
    // images; not its settings or notes), to tell whether it changed.
    int TM_ContentDigest(uint64_t* digest) const;
    int TM_IsProjectDirty(int* dirty) const;
    int TM_SetDirtyFlag(int dirty);
    int TM_GetUnitSettings(TMUnitSettings* settings) const;
    int TM_SetUnitSettings(const TMUnitSettings& settings);
    // Records are numbered from 1 without reuse until compression: the count
    // is the highest record number, so a walk from 1 to it meets every record.
    int TM_GetObjectCount(int* count) const;
    int TM_NumImages(int* count) const;
    int TM_GetImageInfo(int index, TMImageInfo* info) const;
    int TM_NewImage(double a, double c, double d, double b, int mode, int view, const char* name, int* image);

    // Layers.
    int TM_NumLayers(int* count) const;
    int TM_GetLayerName(int layer, char name[TM_LAYER_NAME_MAX + 1]) const;
    int TM_SetLayerName(int layer, const char* name);
    int TM_NewLayer(int colour, int colour2, int value5, int displayed, int locked, int value9, int value10,
                    const char* name, int* layer);
    int TM_SetCurrentLayer(const char* name);
    int TM_GetLayerIndex(const char* name, int* layer) const;
    int TM_GetLayerInfo(int layer, double* d1, double* d2, int* colour, int* colour2, int* value5, int* linked,
                        int* displayed, int* locked, int* value9, int* value10, int* value11) const;
    int TM_SetLayerInfo(double d1, double d2, int layer, int colour, int colour2, int value5, int linked, int displayed,
                        int locked, int value9, int value10, int value11);
    int TM_GetLayerIsolate(int* on, int* layer) const;
    int TM_SetLayerIsolate(int on, int layer);
    // DTMs: the Delaunay triangulation of a layer's points (records of type
    // 1), thinned by the link rule of the link settings (first real the
    // widest corner angle in radians, second the longest link). A DTM lives
    // in memory with the open project and stays valid until the layer's
    // points or the link settings change. Its handle is its lowest point
    // number. Layer -1 is the current layer.
    int TM_CheckDtm(int layer, int* valid) const;
    int TM_CheckDtm(int layer, int* first, int* handle, int* third, int* valid) const;
    // Fewer than three distinct points, or only collinear ones, give
    // TM_ERR_ARGUMENT and no DTM.
    int TM_DtmLink(int layer, int* handle);
    // found 0 and TM_NO_ELEVATION outside the DTM (and in a degenerate
    // triangle); a, b and c are the point numbers of the triangle met.
    int TM_GetDtmElevation(int handle, double e, double n, int* a, int* b, int* c, int* other, int* found,
                           double* elevation) const;
    int TM_GetContourSettings(TMContourSettings* settings) const;
    int TM_SetContourSettings(const TMContourSettings& settings);
    // Contours of the linked DTM of a layer at base + k * interval, by
    // marching over its triangles, as polylines (elevation in the header) on
    // the target layer. A DTM that is not linked or a non-positive interval
    // gives TM_ERR_ARGUMENT; at most 100000 levels.
    int TM_GenerateContours(int unused, int layer, int target, int unused2);
    // The points linked to a point of a DTM, in ascending point number, k from 1.
    int TM_NumLinksAtPnt(int point, int* count) const;
    int TM_LinkPnt(int point, int k, int* linked) const;
    // onEdge 1 when the point lies on the outer edge of its linked DTM (or of
    // a hole in it): fewer triangles meet there than links. A point in no
    // triangle of the layer's DTM gives TM_ERR_NOT_FOUND.
    int TM_DtmEdge(int layer, int point, int* onEdge) const;
    // Profiles of the linked DTMs of the layers named (a layer name, or "*"
    // for every layer) along the section from (e0, n0) to (e1, n1): one new
    // polyline on the DTM's layer per stretch of the section inside the DTM,
    // its control points (distance from the section's start, elevation) at
    // every crossing of a triangle edge, its status bit 0x80 set and the new
    // records marked. Gives the number of polylines made, the first new
    // record and the section's length; returns 0, or a negative status on
    // failure (no linked DTM among the layers named, a section of no length).
    int TM_QuickProfile(int unused, const char* layers, double e0, double n0, double e1, double n1, int* first,
                        int* count, double* length);
    int TM_GetLinkSettings(TMLinkSettings* settings) const;
    int TM_SetLinkSettings(const TMLinkSettings& settings);
    // kind 0 points, 1 polylines, 2 texts, 3 sets, 4 every other type.
    int TM_DeleteObjectsOnLayer(int kind, int layer);
    // Deletes an empty layer above 0; the layers above it move down by one.
    int TM_DeleteLayer(int layer);

    // Selection: mode 3 replaces the marks, mode 0 keeps only marked records that match.
    int TM_SelectByType(int type, int unused, int mode, int unused2);
    int TM_SelectByLayer(const char* layerName, int mask, int unused, int mode, int unused2);
    int TM_SelectByView(int view, int mask, int unused, int mode, int unused2);
    int TM_SelectFlagCount(int unused, int unused2, int* count) const;
    int TM_Search4SelectRec(int unused, int unused2, int start, int direction, int* record) const;

    // Record status: 3 clears every mark; 7 keeps the marks of the records
    // made by the latest conversion.
    int TM_ChangeRecStatus(int code, int unused, int unused2);
    // Converts a polyline into a SET (type 5) of new points on the layer, at
    // the polyline's elevation (0 without one); the polyline stays and the new
    // records are marked.
    int TM_ConvertRec(int record, int type, double value, int unused, int layer);
    // The record nearest to (e, n) within dx, dy: points and the members and
    // control points of sets and polylines; found 0 when none.
    int TM_SearchObject(double e, double n, double z, double dx, double dy, int view, int* found) const;

    // Records.
    int TM_ValidRec(int record, int unused) const;
    int TM_ValidPoint(int point) const;
    // The label of a point (by point number): five reals (the first its
    // height) and six integers of its placement and style, kept with the
    // point's record.
    int TM_PutPtLabel(int point, double r1, double r2, double r3, double r4, double r5, int i1, int i2, int i3, int i4,
                      int i5, int i6);
    int TM_GetPtLabel(int point, TMPointLabel* label) const;
    int TM_GetRecName(int record, int size, char* name) const;
    int TM_PutRecName(int record, int length, const char* name);
    int TM_GetRecInfo(int record, int* type, int* layer, int* colour, int* value5, int* link, int* value7, int* value8,
                      int* status, int* count) const;
    // item 1 colour, 8 linked record, 32 value 7, 128 status bit 0x80, 1024 layer.
    int TM_SetRecInfo(int record, int item, int value);
    int TM_DeleteRecs(int record);
    int TM_CopyRec(int record, int* copy);

    // Points.
    int TM_NewPtRec(double x, double y, double z, int layer, int view, int flag, int* point, int* record);
    int TM_PtNum2PtRec(int point, int* record) const;
    int TM_PtRec2PtNum(int record, int* point) const;
    int TM_GetPtXyz(int point, double* x, double* y, double* z) const;
    int TM_PutPtXyz(int point, double x, double y, double z);
    int TM_FirstAvailablePt(int* point) const;
    // Stores k (1 to 10) points numbered by the decimal texts of names (17
    // characters each) on the layer; stored, numbers and records receive what was made.
    int TM_PutPtArray(const double* x, const double* y, const double* z, const char names[][17], int k, int layer,
                      int view, int unused, int unused2, int flag, int unused3, int unused4, const char texts[][81],
                      int* stored, int* numbers, int* records);

    // Sets: ordered member point numbers, negative for radius points.
    int TM_NewSetRec(int layer, int view, int count, const int* points, int* record);
    // Inserts the point before member position (1 to count + 1; 0 is the
    // front, anything above the count the end).
    int TM_SetAddPt(int unused, int set, int position, int point);
    int TM_SetDelPt(int unused, int set, int first, int last);
    // Reverses the order of the members first to last.
    int TM_SetReverseElems(int unused, int set, int first, int last);
    int TM_GetSetPoint(int set, int index, int* point) const;
    // The lowest-numbered SET that lists the point among its members (as a
    // point or a radius point); TM_ERR_NOT_FOUND when no set does.
    int TM_GetPointOwner(int point, int* set) const;
    int TM_GetBegStation(int record, double* station) const;
    int TM_SetBegStation(int record, double station);

    // Polylines: control points from 1, a header of first value, start chainage and elevation.
    int TM_NewPlineRec(int layer, int view, int count, const double* xy, int* record);
    int TM_CreatePlineCircle(double x, double y, double radius, int view, int layer, int* record);
    int TM_PlineGetHeader(int record, int* first, double* chainage, double* elevation) const;
    int TM_PlineSetHeader(int record, int first, double chainage, double elevation);
    int TM_PlineGetCp(int record, int index, double* e, double* n) const;
    int TM_PlineMoveCp(double e, double n, int record, int index);
    int TM_PlineAddCp(double e, double n, int record, int index);
    int TM_PlineDeleteCp(int record, int index);
    int TM_PlineReverse(int record, int first, int last);
    // Plane direction (radians clockwise from north) and distance.
    static int TM_Inverse(double e1, double n1, double e2, double n2, double* direction, double* length);

    // Texts and block inserts.
    int TM_NewTextRec(const TMTextSettings& settings, int layer, int colour, int view, int length, const char* text,
                      int* record);
    int TM_GetTextRec(int record, int size, TMTextSettings* settings, char* text) const;
    int TM_ModifyTextRec(int record, const TMTextSettings& settings, int length, const char* text);
    int TM_NewBlockInsert(const TMBlockInsert& insert, int layer, int colour, int view, int* record);
    int TM_GetBlockInsert(int record, TMBlockInsert* insert) const;
    int TM_ModifyBlockInsert(int record, const TMBlockInsert& insert);

    // Attributes. Definitions come from a definitions file; values are named
    // (double, int, string) or one raw buffer per definition.
    int TM_LoadAttribDefFile(const char* path);
    int TM_GetNumAttribDefs(int* count) const;
    int TM_AttribIndexName(int index, char name[64]) const;
    int TM_RecHasAttribute(int definition, int record, int* found) const;
    int TM_GetDblAttrib(int definition, const char* name, int record, int occurrence, double* value) const;
    int TM_PutDblAttrib(int definition, const char* name, int record, int occurrence, double value);
    int TM_GetIntAttrib(int definition, const char* name, int record, int occurrence, int* value) const;
    int TM_PutIntAttrib(int definition, const char* name, int record, int occurrence, int value);
    int TM_GetStringAttrib(int definition, const char* name, int record, int occurrence, int size, char* text) const;
    int TM_PutStringAttrib(int definition, const char* name, int record, int occurrence, int size, const char* text);
    int TM_GetAttribBuffer(int definition, int record, int occurrence, int size, void* buffer) const;
    int TM_PutAttribBuffer(int definition, int record, int occurrence, int size, const void* buffer);

    // Polysegs: working copies of lines held by number until deleted.
    // A SET becomes straight elements between its members and arcs about its
    // radius points (a PLINE straight elements only).
    int TM_ComputePolysegRec(int record, int* polyseg);
    int TM_OffsetPolyseg(int polyseg, double offset, int* copy);
    // A new SET on the layer from the polyseg's vertices, with a radius point
    // (a negative member) at the centre of each arc.
    int TM_PolysegToRec(int polyseg, int layer, int colour, int view, int* record);
    int TM_DeletePolyseg(int polyseg);
    // closed 1 when the polyseg ends where it starts.
    int TM_IsPolysegClosed(int polyseg, int* closed) const;
    // Closes a SET by appending its first member when the last is another.
    int TM_CloseRec(int set);
    int TM_GetPolyseg(int polyseg, Polyseg* out) const;
    // An empty polyseg, and a straight element appended to one.
    int TM_NewPolyseg(int* polyseg);
    int TM_AddLine2Polyseg(int polyseg, double e0, double n0, double z0, double e1, double n1, double z1);
    // Stations run from 0 at the polyseg's start along its elements; the
    // position and unit direction of travel at a station within its length.
    int TM_LocateStationOnPolyseg(int polyseg, double station, double* e, double* n, double* z, double* dirE,
                                  double* dirN) const;
    // The enclosed area (the line closed back to its start when open) and the
    // length of that boundary.
    int TM_AreaOfPolyseg(int polyseg, double* area, double* perimeter) const;

    // Drawing. A plot maps the world window (TM_SetWorld) onto the pixel
    // viewport (TM_SetViewport), clips to the clip rectangle and calls the
    // registered routines for the records of a view on displayed layers.
    // Arcs are drawn as chords of at most 5 degrees.
    int P3RegisterCallbacksGraphic(TMGraphicCallbacks callbacks);
    int TM_SetClip(int left, int top, int right, int bottom);
    int TM_SetViewport(int x0, int y0, int x1, int y1);
    int TM_SetWorld(double west, double north, double east, double south);
    int TM_PlotWindow(double x1, double y1, double x2, double y2, int unused, int view, int unused2, int unused3,
                      int layer, int unused4, int unused5, int unused6, int unused7, int unused8, int unused9);
    // The extents of the records of a view; flag 0 when it has none.
    int TM_GetViewExtents(int view, double* west, double* south, double* east, double* north, double* aspect,
                          int* flag) const;
    int TM_GetDisplaySettings(TMDisplaySettings* settings) const;
    int TM_SetDisplaySettings(const TMDisplaySettings& settings);
    int TM_GetGridSettings(int view, double* spacing1, double* spacing2, double* real3, double* real4, int* shown,
                           int* value1, int* value2) const;
    int TM_SetGridSettings(int view, double spacing1, double spacing2, double real3, double real4, int shown,
                           int value1, int value2);

    // Undo: a journal of the changes to layers, records and attributes, kept
    // per command for the latest `commands` commands (0 turns it off). A
    // command begins at TM_SetUndoCmd; TM_UndoCommand takes back the latest
    // one that holds changes. The journal lives with the open project only.
    int TM_UndoInit(int commands);
    int TM_SetUndoCmd(int unused, int* command);
    int TM_SelectUndoRecs(int unused, int* count) const;
    int TM_UndoCommand(int unused);

    // The path of the open project's lock file; empty when none is held.
    const std::string& LockFilePath() const { return m_lockPath; }
    bool HoldsLock() const { return m_lock && m_lock->IsHeld(); }

private:
    struct Definition
    {
        std::string name;
        int rawSize = 0;                                  // a raw buffer definition when above 0
        std::vector<std::pair<std::string, char>> values; // name, 'd' 'i' 's'
    };
    struct Record
    {
        int type = 0, layer = 0, colour = 0, value5 = 0, link = 0, value7 = 0, value8 = 0, status = 0, view = 0;
        std::string name;
    };

    // The project as the parts see it (TMProject.h).
    bool IsOpen() const override { return m_db != nullptr; }
    sqlite3* Database() const override { return m_db; }
    sqlite3_stmt* Prepare(const char* sql) const override;
    int ResolveLayer(int layer) const override;
    bool ValidLayer(int layer) const override { return layer >= 0 && layer < LayerCount(); }
    int LayerIndex(const char* name, int* layer) const override { return TM_GetLayerIndex(name, layer); }
    int LinkSettings(TMLinkSettings* settings) const override { return TM_GetLinkSettings(settings); }
    std::string Setting(const char* key, const std::string& fallback) const override;
    int PutSetting(const char* key, const std::string& value) override;
    void Touch() override { m_dirty = true; }
    int NewPolyline(int layer, int view, int count, const double* xy, int* record) override
    {
        return TM_NewPlineRec(layer, view, count, xy, record);
    }
    int SetPolylineHeader(int record, int first, double chainage, double elevation) override
    {
        return TM_PlineSetHeader(record, first, chainage, elevation);
    }
    void MarkMade(int record) override;
    void ClearMarks() override { m_marks.clear(); }
    int RecordLine(int record, Polyseg* line) override;

    int Exec(const char* sql);
    int CreateSchema();
    int CheckSchema();
    int OpenMemory();
    int LoadFile(const std::string& path);
    void CloseDatabase();
    int AcquireLock(const std::string& projectPath, int* lockStatus);
    void ReleaseLock();
    bool ReadRecord(int record, Record& out) const;
    int NewRecord(int type, int layer, int colour, int view, int* record);
    int LayerCount() const;
    int RecordCount() const;
    int PointRecord(int point) const;
    template <typename T> std::vector<T> ReadItems(const char* sql, int record, size_t groupBytes, bool* ok) const;
    template <typename T> int WriteItems(const char* sql, int record, const std::vector<T>& items);
    std::vector<int32_t> ReadMembers(int set, bool* ok) const;
    int WriteMembers(int set, const std::vector<int32_t>& members);
    std::vector<double> ReadCps(int record, bool* ok) const;
    int WriteCps(int record, const std::vector<double>& xy);
    const Definition* FindDefinition(int index) const;
    int CheckValue(int definition, const char* name, char kind) const;
    int SelectWhere(const char* where, int bind, const std::string& text, int mask, int mode);

    sqlite3* m_db = nullptr;
    mutable std::vector<std::pair<std::string, sqlite3_stmt*>> m_statements;
    std::string m_path;
    std::string m_lockPath;
    std::unique_ptr<Rux::ShareLock> m_lock;
    bool m_readOnly = false;
    bool m_dirty = false;
    int m_maxRecords = 9999999, m_maxPoints = 9999999, m_maxLayers = 500;
    int m_userSetting1 = 1;
    int m_appMajor = 0, m_appMinor = 0;
    std::string m_currentLayer;
    std::set<int32_t> m_marks;
    std::vector<Definition> m_definitions;
    std::vector<std::pair<int, Polyseg>> m_polysegs;
    int m_nextPolyseg = 1;

    // The parts, each with its own state, built on the project face above.
    CTMDtms m_dtms{*this};
    CTMPlotter m_plotter{*this};
    CTMUndoJournal m_undo{*this};
};

// Texts of the lock file: its second line while a project is open.
inline constexpr const char* TM_LOCK_TEXT_WRITE = "Locked for Write";
inline constexpr const char* TM_LOCK_TEXT_READ = "Locked for Read";

// True when a live process other than this one holds the lock of the lock
// file at path (a lock left by a process that has ended does not count).
bool IsLockFileHeld(const std::string& lockPath);
// True when some engine context of this process holds that lock file.
bool IsLockFileHeldHere(const std::string& lockPath);

} // namespace Rux::tm
