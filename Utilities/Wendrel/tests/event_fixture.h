/*
 * Gives tests a way through blocking dialogs, plus small builders for the files and event data
 * they feed in. WhenDialogRuns must be called before the code that opens the dialog, because the
 * queued call runs inside that dialog's own event loop. Event and OneClass agree on class id 1, so
 * their results fit together in one definition.
 */
#pragma once
// Helpers of the event-definition tests: modal dialogs driven from a queued
// call, icon files, events and a class, and the texts of a list column.
#include <QApplication>
#include <QImage>
#include <QTableWidget>
#include <QTimer>

#include <cstdio>
#include <functional>

#include "Utilities/Wendrel/tests/wendrel_fixture.h"
#include "libraries/drivers/EventDefinition.h"

namespace wendrel_test
{
using Rux::Event::Template;

class EventSetupTest : public WendrelFolders
{
protected:
    // Accepts (or lets `drive` handle) the next modal dialog.
    template <class D> static void WhenDialogRuns(std::function<void(D&)> drive)
    {
        // The lambda keeps its own copy of drive, but whatever drive captures by reference must
        // live until the timer has fired.
        QTimer::singleShot(0, [drive] {
            auto* dlg = qobject_cast<D*>(QApplication::activeModalWidget());
            if (!dlg)
                return;
            drive(*dlg);
            // A drive that leaves the dialog open would block the test in the dialog's loop, so
            // the dialog is cancelled here.
            if (dlg->isVisible())
                dlg->reject();
        });
    }

    // Gives the command's standard output, or an empty string when it cannot be started.
    static std::string Run(const std::string& cmd)
    {
        std::string out;
        if (FILE* p = popen(cmd.c_str(), "r"))
        {
            char buf[4096];
            while (fgets(buf, sizeof buf, p))
                out += buf;
            pclose(p);
        }
        return out;
    }

    // Byte i is (i * 7 + seed) modulo 256: seed 1 gives 1, 8, 15 and so on, and after 253 wraps to
    // 4.
    static std::string Pattern(int n, int seed)
    {
        std::string s;
        for (int i = 0; i < n; ++i)
            s += char((i * 7 + seed) & 0xFF);
        return s;
    }

    static std::string Hex(const std::string& s)
    {
        std::string out;
        char buf[3];
        // The unsigned type keeps bytes from 0x80 up from being sign-extended to more than two
        // digits.
        for (unsigned char c : s)
        {
            std::snprintf(buf, sizeof buf, "%02x", c);
            out += buf;
        }
        return out;
    }

    // The folder in rel must exist already, since saving an image creates none.
    std::string WriteIcon(const std::string& rel, Qt::GlobalColor colour)
    {
        QImage image(16, 16, QImage::Format_ARGB32);
        image.fill(colour);
        const std::string path = Path(rel);
        EXPECT_TRUE(image.save(QString::fromStdString(path), "ICO"));
        return path;
    }

    static Template Event(int32_t id, int32_t types, std::vector<int32_t> links, const char* description = "")
    {
        Template t;
        t.ID.EventID = id;
        t.ID.ClassID = 1;
        t.ID.Description = description;
        t.Type.SupportedTypes = types;
        t.Links.EventIDs = std::move(links);
        return t;
    }

    static Rux::Event::TemplateClassCollection OneClass()
    {
        Rux::Event::TemplateClassCollection classes;
        classes.Classes.resize(1);
        classes.Classes[0].ClassId = 1;
        classes.Classes[0].ClassName = "Pipe";
        classes.Classes[0].ClassSequential = 1;
        return classes;
    }

    static std::vector<std::string> Column(const QTableWidget* list, int col)
    {
        std::vector<std::string> texts;
        // A cell without an item counts as empty text, so indexes still match the rows.
        for (int r = 0; r < list->rowCount(); ++r)
            texts.push_back(list->item(r, col) ? list->item(r, col)->text().toStdString() : "");
        return texts;
    }
};

} // namespace wendrel_test
