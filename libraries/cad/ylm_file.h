#pragma once
// CYlmFile is the one door through which the program reads and writes geometry block files. It
// owns the CAD model of one file (a root group whose direct children are the layers), the file's
// path and the file's modification time at the last read or write, and speaks the callers' terms:
// layers, named points, lines and areas as survey lines, meshes, and flat records describing any
// primitive without exposing the model.
//
// A file that could not be read is never overwritten by this facade: after a failed Read, Write
// to that path is refused until another Read succeeds or the path changes. Saves replace the file
// atomically. Lookups by identifier go through an index rebuilt after each change of the model
// and after each handing out of a primitive the caller may change; as a tree walk would, the last
// primitive holding an identifier wins.
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "libraries/cad/mesh_height.h"
#include "libraries/cad/primitive.h"
#include "libraries/geometry/SurveyLine.h"
#include "libraries/util/ColourScale.h"

namespace Rux::geo2
{
class transform;
}

namespace Rux::ylm
{
// What a program's canvas needs to draw a model; the canvas sits above this library and registers
// the renderer.
struct render_request
{
    void* device = nullptr;
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    const void* view = nullptr;
    int option = 0;
};
using render_service = std::function<bool(const cad::group& model, const render_request& request)>;
// Replaces the program's renderer; an empty function removes it.
void register_render_service(render_service service);
} // namespace Rux::ylm

struct sYlmPrimitiveInfo
{
    int32_t id = 0;
    std::string name;
    Rux::color colour;
    bool visible = true;
    double yla1 = 0.0;
    double yla2 = 0.0;
    std::string info;
    std::string hyperlink;
    std::string iconName;
    int32_t labelPlacement = -1;
    int32_t iconPlacement = -1;
    // -1 none, 0 point, 1 two-vertex line, 2 longer line, 3 mesh, 4 group, 5 area, 6 point cloud.
    int32_t recordKind = -1;
    int32_t count = 0;
    int32_t layerId = 0;
    bool hasMesh = false;
};

struct sYlmPointInfo : sYlmPrimitiveInfo
{
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double rad1 = 0.0;
    double rad2 = 0.0;
};

class CYlmFile
{
public:
    static constexpr int32_t KindPoint = 0;
    static constexpr int32_t KindSingleLine = 1;
    static constexpr int32_t KindRoute = 2;
    static constexpr int32_t KindMesh = 3;
    static constexpr int32_t KindGroup = 4;
    static constexpr int32_t KindArea = 5;
    static constexpr int32_t KindPointCloud = 6;

    // An empty model with the layer "SURVEYLINES" in opaque yellow.
    CYlmFile();
    // Reads the file at once; IsLoaded tells the result.
    explicit CYlmFile(const std::string& path);
    virtual ~CYlmFile();
    CYlmFile(const CYlmFile&) = delete;
    CYlmFile& operator=(const CYlmFile&) = delete;

    // Files. Errors are reported on the standard error stream and by a false result.
    void Clear();
    // With a transformation, the layers referenced to WGS 84 are reprojected with it once read.
    bool Read(const std::string& path, const Rux::geo2::transform* transformation = nullptr);
    bool Write();
    bool WriteAs(const std::string& path);
    bool IsLoaded() const { return m_loaded; }
    const std::string& GetPath() const { return m_path; }
    bool IsChangedOnDisk() const;
    std::string GetFileType() const;
    bool HasConsistentFileType() const;
    bool UpdateFileType();
    // False when no renderer is registered.
    bool Render(const Rux::ylm::render_request& request) const;
    const Rux::cad::group& GetModel() const { return m_model; }

    // Layers and groups.
    int32_t AddLayer(const std::string& name, const Rux::color& colour);
    Rux::cad::group* FindLayer(const std::string& name, bool exact);
    bool ClearLayer(const std::string& name, bool exact);
    bool RemoveLayer(int32_t id);
    Rux::cad::group* GetGroup(int32_t id);
    bool ClearGroup(int32_t id);
    int32_t CountNamedGroups() const;
    int32_t GetNamedGroups(std::vector<Rux::cad::group*>& groups);

    // Primitives.
    Rux::cad::primitive* FindPrimitive(int32_t id);
    bool GetPrimitiveInfo(int32_t id, sYlmPrimitiveInfo& record);
    void GetPrimitives(int32_t recordKind, std::vector<sYlmPrimitiveInfo>& records);
    bool SetPrimitiveInfo(int32_t id, const sYlmPrimitiveInfo& record);

    // Points.
    int32_t AddPoint(int32_t groupId, const sYlmPointInfo& point);
    bool AddPoints(int32_t groupId, const std::vector<sYlmPointInfo>& points);
    bool GetPoint(int32_t id, sYlmPointInfo& point);
    bool SetPoint(int32_t id, const sYlmPointInfo& point);
    bool FindPoint(int32_t groupId, const std::string& name, bool exact, sYlmPointInfo& point);
    bool RemovePoint(int32_t groupId, const std::string& name, bool exact);
    bool RemovePointById(int32_t groupId, int32_t pointId);
    bool GetPointAsSurveyLine(int32_t id, CSurveyLine& line, sYlmPointInfo* point = nullptr);

    // Lines and areas.
    int32_t AddLine(int32_t groupId, const CSurveyLine& line);
    int32_t AddPolyline(int32_t groupId, const double* x, const double* y, const double* z, int n,
                        const std::string& name, const Rux::color& colour);
    bool GetLine(int32_t id, CSurveyLine& line, sYlmPrimitiveInfo* record = nullptr);
    bool GetArea(int32_t id, std::vector<CSurveyLine>& lines, sYlmPrimitiveInfo* record = nullptr);
    bool RemoveLineById(int32_t groupId, int32_t id);
    bool RemoveAreaById(int32_t groupId, int32_t id);

    // Meshes, point clouds and heights. A layer's meshes are the meshes whose top-level group it is.
    bool FindLayerMesh(int32_t layerId, int32_t& meshId);
    bool GetLayerMeshes(int32_t layerId, std::vector<int32_t>& meshIds);
    // The first mesh whole, or all meshes merged (no properties, identifier 0).
    bool GetLayerMesh(int32_t layerId, Rux::cad::triangle_mesh& mesh, bool firstOnly);
    // Height indexes are built once per mesh and kept until the model changes.
    bool GetMeshHeight(int32_t meshId, double x, double y, double& z);
    bool GetLayerHeight(int32_t layerId, double x, double y, double& z);
    bool FindLayerPointCloud(int32_t layerId, int32_t& cloudId);
    bool GetPointCloud(int32_t id, std::vector<Rux::cad::point3>& points);
    int32_t GetPointCloudSize(int32_t id);

private:
    struct index_entry
    {
        Rux::cad::primitive* last = nullptr; // the last holder in traversal order
        int occurrences = 0;
        int32_t layerId = 0; // of the first holder
    };

    void Changed()
    {
        m_indexValid = false;
        m_meshHeights.clear();
        m_layerHeights.clear();
    }
    bool LayerQualifies(int32_t layerId);
    const index_entry* Lookup(int32_t id);
    void AssignIds();
    Rux::cad::primitive* Primitive(int32_t id);
    template <class T> T* Find(int32_t id) { return dynamic_cast<T*>(Primitive(id)); }
    Rux::cad::point_3d* FindPointChild(Rux::cad::group& g, const std::string& name, bool exact);
    bool RecordOf(const Rux::cad::primitive& p, sYlmPrimitiveInfo& record);

    bool m_loaded = false;
    bool m_readFailed = false; // the file at m_path could not be read: never overwrite it
    Rux::cad::group m_model;
    std::string m_path;
    bool m_statusValid = false;
    int64_t m_modified = 0; // nanoseconds of the file's modification time

    bool m_indexValid = false;
    std::unordered_map<uint32_t, index_entry> m_index;
    std::unordered_map<int32_t, Rux::cad::mesh_height_index> m_meshHeights;
    std::unordered_map<int32_t, Rux::cad::mesh_height_index> m_layerHeights;
};
