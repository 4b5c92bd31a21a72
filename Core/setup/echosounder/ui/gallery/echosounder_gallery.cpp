// Writes pictures of the echosounder settings dialog into a folder: each
// group of the bar open, each page of a multibeam system's sheet, and the
// small dialogs of the profile commands. Run by scripts/screenshots.
#include "Core/dialogs/ui/DiaQuickBlockingSetup.h"
#include "Core/setup/echosounder/QuickBlocking.h"
#include "Core/setup/echosounder/ui/DiaEchoSounderSettings.h"
#include "Core/setup/echosounder/ui/DiaExportSVP.h"
#include "Core/setup/echosounder/ui/DiaRemoveSVP.h"
#include "libraries/ui/PropertyCtrl.h"
#include "libraries/ui/ShortcutBarCtrl.h"
#include "libraries/ui/base/GridRows.h"
#include "platform/suite/qt/OffscreenApplication.h"
#include "platform/win32/Registry.h"

#include <string>
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>

using namespace Rux::Echosounder;
using namespace Rux::Echosounder::ui;

namespace
{
// Shows the widget and lets pending events run, so that layout and first paint are done before the
// grab. The picture format follows from the suffix of the name. A failed write is only reported on
// stderr: the run goes on and the exit code stays 0. The widget is left visible; hiding it is up
// to the caller.
void Save(QWidget& w, const QString& dir, const QString& name)
{
    w.show();
    QApplication::processEvents();
    if (!w.grab().save(QDir(dir).filePath(name)))
        std::fprintf(stderr, "cannot write %s\n", qPrintable(name));
}

// A survey with a multibeam, a single-beam and a side-scan system; the
// multibeam's echosounder steers depth, sector and quality windows and has
// a controllable device.
class DemoHost : public IEchosounderSettingsHost
{
public:
    // Builds all the demo data once. The records hang together by system id: the echosounder
    // definition and the device both refer to system 1, the multibeam, while systems 2 and 3 have
    // neither.
    DemoHost()
    {
        const struct
        {
            int id, type;
            const char* name;
        } systems[] = {{1, 20, "Multibeam 7125"}, {2, 1, "Singlebeam 210"}, {3, 27, "Sidescan 4200"}};
        for (const auto& s : systems)
        {
            auto r = CSysDefList::NewRecord();
            std::memset(static_cast<void*>(r.get()), 0, sizeof(sSysDef));
            r->id = s.id, r->type = s.type;
            // strncpy writes no terminator when the text fills the length given; the last byte,
            // zero from the memset, ends the name in that case.
            std::strncpy(r->name, s.name, sizeof(r->name) - 1);
            // After release the pointer r is empty and no longer frees the record, so r must not
            // be used past this line.
            m_systems.AddTail(r.release());
        }
        auto d = CEsDtmDefList::NewRecord();
        std::memset(d->bytes, 0, sizeof d->bytes);
        d->systemId = 1;
        d->minDepth = 2, d->maxDepth = 60, d->minAngle = -65, d->maxAngle = 65;
        const int32_t quality[2] = {2, 255};
        // Both numbers go in with one copy: 2 at kQualityMinOffset and 255 in the four bytes after
        // it.
        std::memcpy(d->bytes + kQualityMinOffset, quality, sizeof quality);
        // Sets bits 2, 4, 7 and 15, together 32916.
        d->options = 4 | 16 | 128 | (1 << 15);
        d->despikeMethod = 5, d->despikeParameter = 1.28, d->despikeDirection = 2;
        m_copies.esDtm.AddTail(d.release());
        m_copies.devices.entries.resize(1);
        // A reference into the entries, so their number must not change while the rows are being
        // added.
        auto& device = m_copies.devices.entries[0];
        device.deviceId = 11;
        device.systemIds = {1};
        const char* names[] = {"Gain", "Power", "Range", "Pulse length"};
        const int values[] = {12, 210, 75, 60};
        for (int i = 0; i < 4; ++i)
        {
            auto row = std::make_unique<QGridRowInt>();
            row->m_strId = CString(std::to_string(i).c_str());
            row->m_strName = names[i];
            row->SetValueInt(values[i]);
            // The container takes the row over; row is empty after the move and a new one is made
            // for each setting.
            device.rows.Add(std::move(row));
        }
        for (int p = 0; p < 2; ++p)
        {
            Rux::Svp::CVelocityProfile profile;
            profile.name = p ? "CTD cast 2" : "CTD cast 1";
            profile.SetTime(1.7e9 + 7200.0 * p);
            profile.latitude = 51.95, profile.longitude = 4.05;
            // 21 samples from depth 0 to 40 in steps of 2. In the first profile the velocity falls
            // from 1492 to 1484 and the temperature from 14 to 10; the second profile has the same
            // temperatures but runs 1 higher in velocity, so the two can be told apart.
            for (int i = 0; i <= 20; ++i)
            {
                Rux::Svp::CVelocityProfileItem s;
                s.depth = i * 2.0;
                s.velocity = 1492.0 - i * 0.4 + p;
                s.temperature = 14.0 - i * 0.2;
                s.salinity = 34.8;
                s.flags = Rux::Svp::CVelocityProfileItem::kDepthValid | Rux::Svp::CVelocityProfileItem::kVelocityValid;
                profile.AppendSample(s);
            }
            m_copies.profiles.AddProfile(profile, p == 1);
        }
    }
    const CSysDefList& Systems() const override { return m_systems; }
    sEchosounderWorkingCopies Copies() const override { return m_copies; }
    int RunMode() const override { return 2; }
    sHostPosition CurrentPosition() const override { return {51.95, 4.05, 588000.0, 5756000.0}; }
    Rux::App::sSvpSettingsBlock SvpSettings() const override { return {}; }
    // The setters and apply calls of this host drop what they are given, and the getters beside
    // them return defaults, so nothing done in the dialog changes the demo data through them.
    void SetSvpSettings(const Rux::App::sSvpSettingsBlock&) override {}
    Rux::App::sSvpMonitorSettings MonitorSettings() const override { return {}; }
    void SetMonitorSettings(const Rux::App::sSvpMonitorSettings&) override {}
    bool ReadDeviceList(CDeviceControlContainer&) override { return true; }
    void ApplyDeviceControl(const CDeviceControlContainer&) override {}
    // Reports success without applying anything.
    bool ApplyEchosounderSettings(const sEchosounderWorkingCopies&) override { return true; }
    void DialogClosed() override {}
    // The same answer for each system: a session with a single line, and drivers that offer
    // quality and beam merging.
    sProcessingContext ProcessingContext(const sSysDef&) override
    {
        sProcessingContext c;
        c.drivers.quality = c.drivers.beamMerging = true;
        c.hasSession = true;
        c.lines = {{"/survey/LineData/Harbour.ylmarea", "Harbour basin", 3, 2, 6}};
        return c;
    }

private:
    CSysDefList m_systems;
    sEchosounderWorkingCopies m_copies;
};
} // namespace

int main(int argc, char** argv)
{
    // Taken as help only when it is the sole argument; otherwise the first argument is the folder.
    // Answered before the application object exists, so help needs no Qt start.
    if (argc == 2 && std::string(argv[1]) == "--help")
    {
        std::printf("usage: echosounder_gallery [FOLDER]\n\nWrites pictures of the echosounder settings dialog into "
                    "FOLDER (the current folder without one).\n");
        return 0;
    }
    // Qt needs the application object before the first widget, so it comes ahead of all dialogs.
    Rux::Testing::OffscreenApplication app(argc, argv);
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QTemporaryDir scratch;
    // The user's registry branch is moved to a file in the scratch folder before a dialog is made,
    // so that settings read or written through it leave the user's own untouched. scratch is
    // declared ahead of the dialogs and so is removed after them.
    Rux::Registry::SetRootFile(HKEY_CURRENT_USER, scratch.filePath("registry.db").toStdString());
    DemoHost host;
    {
        // The dialog works on the host by reference; the inner block ends its life well before the
        // host's.
        CDiaEchoSounderSettings dialog(host);
        dialog.resize(900, 620);
        dialog.OnInitDialog();
        CEmbeddedPropertySheet* sheet = dialog.Sheet();
        // Each tab of the multibeam's sheet under its own name.
        for (int i = 0; sheet && i < sheet->count(); ++i)
        {
            sheet->setCurrentIndex(i);
            Save(dialog, dir, "echosounder-" + sheet->tabText(i).toLower().replace(' ', '-') + ".png");
        }
        // Comes after the loop, because it turns the dialog from the sheet to the velocity
        // profiles.
        dialog.Bar()->SelectItem(1, -1);
        Save(dialog, dir, "echosounder-velocity-profiles.png");
        dialog.hide();
    }
    // The small dialogs take no host. Each gets its OnInitDialog before the picture, as the
    // settings dialog did.
    CDiaRemoveSVP remove;
    remove.OnInitDialog();
    Save(remove, dir, "echosounder-remove-profiles.png");
    CDiaExportSVP exportDialog;
    exportDialog.OnInitDialog();
    Save(exportDialog, dir, "echosounder-export.png");
    CDiaStanagProperties stanag;
    stanag.OnInitDialog();
    Save(stanag, dir, "echosounder-stanag.png");
    CDiaQuickBlockingSetup setup(30, CBlockParamMap());
    setup.OnInitDialog();
    Save(setup, dir, "echosounder-quick-blocking-setup.png");
    return 0;
}
