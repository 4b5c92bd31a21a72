/*
 * Gives each test its own directory tree under the system's temporary folder and points the
 * library's environment variables at sub-folders of it. A test first writes its model files,
 * usually text from ModelWkt passed to AddModel, and then calls StartCatalogue, which points the
 * geo2 settings at them. TearDown undoes this in reverse: the catalogue stops before its folder is
 * deleted. The environment, working directory and settings belong to the whole process, so two
 * such tests cannot run at once in one process.
 */
#pragma once
// A temporary installation for the geoid tests: shared data folders, a plugin
// folder and a small geoid-model catalogue written as model files and started
// the way the library starts it.
#include <boost/filesystem.hpp>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

#include "libraries/geo2/epsg/catalogues.h"
#include "libraries/geo2/init/geo2_init.h"
#include "libraries/geo2/init/settings.h"

namespace geoid_test
{

namespace fs = boost::filesystem;

// One catalogue model file. extra: further PARAMETER[...] items of its PARAM_MT.
inline std::string ModelWkt(int id, const std::string& name, const std::string& file, const std::string& format,
                            const std::string& extra = "", const std::string& spheroid = "")
{
    const std::string sph =
        spheroid.empty() ? "SPHEROID[\"WGS 84\",6378137,298.257223563,AUTHORITY[\"EPSG\",\"7030\"]]" : spheroid;
    std::ostringstream s;
    // PARAM_MT stays open here and is closed after extra, so extra has to begin with a comma, as
    // the optional items below do.
    s << "TRANSFORM[\"" << name << " to height\",GEOGCS[\"G\",DATUM[\"D\"," << sph
      << "],PRIMEM[\"Greenwich\",0],UNIT[\"degree\",0.0174532925199433]],"
      << "VERT_CS[\"H\",VERT_DATUM[\"V\",2005],UNIT[\"metre\",1]],PARAM_MT[\"Geoid_Height_Model\","
      << "PARAMETER[\"geoid_model_name\",\"" << name << "\"]";
    if (!file.empty())
        s << ",PARAMETER[\"geoid_model_file\",\"" << file << "\"]";
    if (!format.empty())
        s << ",PARAMETER[\"file_format\",\"" << format << "\"]";
    s << extra << "],AUTHORITY[\"RUX\",\"" << id << "\"]]";
    return s.str();
}

class GeoidInstallation : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root = fs::temp_directory_path() / fs::unique_path("rux-geoidinfo-%%%%-%%%%");
        fs::create_directories(root);
        Set("RUX_MACHINE_DATA", "machine");
        Set("RUX_COMMON_FILES", "common");
        Set("RUX_INSTALL_DIR", "install");
        Set("PROJ_DATA", "proj");
        ::unsetenv("PROJ_LIB");
        fs::create_directories(root / "install/plugins");
        fs::create_directories(root / "catalogue/Geoid");
        // Kept because a test may move into the tree, for example to show that a library there is
        // not loaded.
        oldCwd = fs::current_path();
    }
    void TearDown() override
    {
        // Leaves the tree before it is deleted, so the process does not stay in a folder that is
        // gone.
        fs::current_path(oldCwd);
        StopCatalogue();
        for (const char* name : {"RUX_MACHINE_DATA", "RUX_COMMON_FILES", "RUX_INSTALL_DIR", "PROJ_DATA"})
            ::unsetenv(name);
        fs::remove_all(root);
    }
    void Set(const char* variable, const char* folder)
    {
        fs::create_directories(root / folder);
        ::setenv(variable, (root / folder).string().c_str(), 1);
    }
    // A data file in the installation's geoid folder (kind 22).
    std::string PutGeoidFile(const std::string& name, const std::string& content = "x")
    {
        const fs::path p = root / "install/Geoid" / name;
        // The name may contain a sub-folder, which is created too.
        fs::create_directories(p.parent_path());
        std::ofstream(p.string(), std::ios::binary) << content;
        return p.string();
    }
    void AddModel(const std::string& wkt)
    {
        // The counter gives m0.wkt, m1.wkt and so on, so models with equal names or ids still get
        // separate files.
        std::ofstream((root / "catalogue/Geoid" / ("m" + std::to_string(modelFiles++) + ".wkt")).string()) << wkt;
    }
    // Starts the catalogue over the model files added so far.
    void StartCatalogue()
    {
        namespace g = Rux::geo2;
        // Clears whatever an earlier test left running. The empty settings store goes in before
        // the paths, since installing it afterwards would discard them, and the catalogues start
        // last.
        g::geo2_terminate();
        g::settings::install(g::settings_store{});
        g::settings::set_path(g::path_project, (root / "catalogue").string() + "/");
        g::settings::set_directory(g::directory_geoid, "Geoid");
        g::start_model_catalogues();
        started = true;
    }
    void StopCatalogue()
    {
        // TearDown calls this for tests that never started a catalogue, or already stopped it.
        if (!started)
            return;
        Rux::geo2::stop_model_catalogues();
        Rux::geo2::settings::install(Rux::geo2::settings_store{});
        started = false;
    }

    fs::path root, oldCwd;
    int modelFiles = 0;
    bool started = false;
};

} // namespace geoid_test
