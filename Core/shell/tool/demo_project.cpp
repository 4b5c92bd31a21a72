// Writes a demonstration installation and project that the Controller can be
// started on with the stand-in modules:
//
//   rux-demo-project --out DIR --schema DIR
//
//   DIR/install/            the installation: the driver catalogue (the
//                           template's GNSS driver and the generic logger)
//                           with its schema, and the driver programs' files
//   DIR/machine/            the machine-wide data folder
//   DIR/project/Database/Demo.db
//                           the survey: a vessel with a GNSS receiver whose
//                           pseudo-ranges give the default computation
//   DIR/project/Project.rps the project settings' place (the project folder)
//
// An existing database is kept, so that what an operator changed survives the
// next start. Exits 0 on success.
#include "Core/app/tests/doc_template.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

namespace
{
namespace fs = std::filesystem;

const char* const kDemoCatalogue = R"({"version": 2, "drivers": [
  {"id": 100001, "description": "GNSS receiver", "executable": "Gnss.exe", "driver_type": "serial",
   "driver_specific_settings": "<settings/>"},
  {"id": 150133, "description": "ASCII Logger", "executable": "Logger.exe"}
]}
)";

int DemoUsage()
{
    std::cerr << "usage: rux-demo-project --out DIR --schema DIR\n";
    return 2;
}
} // namespace

int main(int argc, char** argv)
{
    std::string out, schema;
    for (int i = 1; i + 1 < argc; i += 2)
    {
        const std::string key = argv[i];
        if (key == "--out")
            out = argv[i + 1];
        else if (key == "--schema")
            schema = argv[i + 1];
        else
            return DemoUsage();
    }
    if (out.empty() || schema.empty() || argc % 2 == 0)
        return DemoUsage();
    try
    {
        const fs::path root(out);
        fs::create_directories(root / "install/Drivers");
        fs::create_directories(root / "machine");
        fs::create_directories(root / "project/Database");
        fs::copy(schema, root / "install/Drivers/Schema",
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        std::ofstream(root / "install/Drivers/drivers.io.json") << kDemoCatalogue;
        for (const char* program : {"Gnss.exe", "Logger.exe"})
            if (!fs::exists(root / "install" / program))
                std::ofstream(root / "install" / program) << "";
        const fs::path database = root / "project/Database/Demo.db";
        if (!fs::exists(database) && !doctest_template::WriteTemplate(database.string()))
        {
            std::cerr << "rux-demo-project: cannot write " << database << "\n";
            return 1;
        }
        std::cout << database.string() << "\n";
        return 0;
    }
    catch (const std::exception& e)
    {
        std::cerr << "rux-demo-project: " << e.what() << "\n";
        return 1;
    }
}
