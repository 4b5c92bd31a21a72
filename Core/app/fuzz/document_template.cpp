// A survey database opened as the document's template, as a damaged or
// hostile file could be: after the database's own load the open runs every
// step that brings the template's settings in (the computations, the fix
// definition, event templates, anchors, snippet and echosounder settings, the
// filters and heights). The open either refuses the file or gives a document
// that saves and opens again.
//
// Input: a byte choosing the run mode and the open options, then the file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "Core/app/ControllerDoc.h"
#include "Core/app/DocumentTitle.h"
#include "fuzz/TempFolder.h"
#include "libraries/core/RUXRegistry.h"
#include "platform/win32/MessageBox.h"

namespace
{
// Boxes are answered with their default button and shown nowhere.
class QuietBoxes : public Rux::IMessageBoxService
{
public:
    int Show(const Rux::MessageBoxRequest& request) override { return Rux::DefaultMessageBoxAnswer(request.style); }
};

const RuxFuzzTempFolder& Folder()
{
    static const RuxFuzzTempFolder folder("doc_template");
    static const bool set = [] {
        Rux::Registry::SetRootFile(HKEY_CURRENT_USER, folder.Path() + "/user.db");
        Rux::SetMessageBoxService(std::make_shared<QuietBoxes>());
        return true;
    }();
    (void)set;
    return folder;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > (1u << 20))
        return 0;
    const std::string path = Folder().Path() + "/Template.db";
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data + 1), std::streamsize(size - 1));
    static const int kModes[] = {Rux::App::RunModeNone, Rux::App::RunModeOnline, Rux::App::RunModeReplay,
                                 Rux::App::RunModeOnline};
    Rux::App::sOpenOptions options;
    options.templateRunMode = kModes[data[0] % 4];
    options.autoAddGenericLogger = (data[0] & 4) != 0;
    options.upgradeYesToAll = (data[0] & 8) != 0;
    {
        Rux::App::CControllerDoc doc;
        doc.Title().SetApplicationName("Controller");
        if (doc.OnOpenDocument(path, options))
        {
            (void)doc.SetRunMode(options.templateRunMode);
            const std::string copy = Folder().Path() + "/Saved.db";
            if (doc.SaveDatabase(copy))
            {
                Rux::App::CControllerDoc again;
                if (!again.OnOpenDocument(copy, options))
                    std::abort();
                again.DeleteContents();
            }
            std::remove(copy.c_str());
        }
        doc.DeleteContents();
    }
    std::remove(path.c_str());
    return 0;
}
