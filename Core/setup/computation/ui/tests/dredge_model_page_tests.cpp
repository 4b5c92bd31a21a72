// The dredge head model page: the sizes it shows for model matrices worked
// by hand, and the import that replaces the model of the object's pair but
// keeps the pair's object.
#include <gtest/gtest.h>

#include <QPushButton>

#include <cstring>

#include "Core/dialogs/ui/DiaImportDredgeHead.h"
#include "Core/setup/computation/ui/PageObjectDredgeModel.h"
#include "libraries/database/ObjDefList.h"
#include "libraries/marine/DredgeHeadPair.h"
#include "libraries/ui/QGridCtrl.h"

namespace Rux::ComputationSetup
{
namespace
{
using Rux::Dredging::CDredgeHeadPair;
using Rux::Dredging::CDredgeHeadPairCollection;

// Gives a pair whose cells all count as used, since NotUsed is left alone. The width runs along
// the columns and the length along the rows.
CDredgeHeadPair MakePair(int object, const char* description, int rows, int columns, double width, double length)
{
    CDredgeHeadPair p;
    p.ObjectNumber = object;
    p.Model().Description = description;
    p.Model().Matrix.SetSize(rows, columns);
    p.Model().CellWidth = width;
    p.Model().CellLength = length;
    return p;
}

// The page gets pointers to the objects and the backup pairs, so both are declared before it and
// outlive it.
struct DredgeRig
{
    CObjDefList objects;
    CDredgeHeadPairCollection backup;
    CPageObjectDredgeModel page;
    DredgeRig()
    {
        auto o = CObjDefList::NewRecord();
        o->id = 3;
        o->type = 12;
        std::strcpy(o->name, "Cutter");
        objects.Adopt(std::move(o));
    }
    // Reads the value column from row 1 on, as row 0 is the heading: object name, description,
    // width, length and number of used cells.
    std::vector<std::string> Values()
    {
        std::vector<std::string> v;
        for (int r = 1; r < page.Grid().GetRowCount(); ++r)
            v.push_back(page.Grid().GetItemText(r, 1).toStdString());
        return v;
    }
};

TEST(DredgeModelPage, ShowsTheModelsSizeAndUsedCells)
{
    // The size runs between the centres of the outer cells: 3 rows by 4 columns of 0.5 x 0.25 give
    // (4-1)*0.5 = 1.50 and (3-1)*0.25 = 0.50, with 12-2 = 10 cells used. A single row or column
    // counts as one cell's size, so 1 x 5 gives 2.00 and 0.25, and an empty matrix gives 0.
    struct Case
    {
        int rows, columns;
        double width, length;
        int unused;
        std::vector<std::string> values;
    } cases[] = {
        {0, 0, 0.5, 0.5, 0, {"Cutter", "Head", "0.00", "0.00", "0"}},
        {1, 1, 0.7, 1.3, 0, {"Cutter", "Head", "0.70", "1.30", "1"}},
        {1, 5, 0.5, 0.25, 0, {"Cutter", "Head", "2.00", "0.25", "5"}},
        {3, 4, 0.5, 0.25, 2, {"Cutter", "Head", "1.50", "0.50", "10"}},
    };
    for (const Case& c : cases)
    {
        DredgeRig s;
        CDredgeHeadPair pair = MakePair(3, "Head", c.rows, c.columns, c.width, c.length);
        // The unused cells are all marked in row 0, so a case may not have more of them than
        // columns.
        for (int k = 0; k < c.unused; ++k)
            pair.Model().Matrix.At(0, k).NotUsed = 1;
        s.page.SetModel(s.objects.FindById(3), &s.objects, &pair, &s.backup);
        s.page.OnInitDialog();
        EXPECT_EQ(s.page.Grid().GetItemText(0, 0), QStringLiteral("Parameters"));
        EXPECT_EQ(s.Values(), c.values) << c.rows << "x" << c.columns;
    }
    DredgeRig s;
    // The five rows stay without a pair, but even the object's name is blank.
    s.page.SetModel(s.objects.FindById(3), &s.objects, nullptr, &s.backup);
    s.page.OnInitDialog();
    EXPECT_EQ(s.Values(), (std::vector<std::string>(5, ""))) << "no pair, no values";
}

TEST(DredgeModelPage, ImportReplacesTheModelAndKeepsTheObject)
{
    DredgeRig s;
    s.backup.Pairs.push_back(MakePair(7, "Wide head", 2, 9, 0.5, 1.0));
    s.backup.Pairs.back().ShapeRecords.resize(3);
    s.backup.Pairs.back().Location = "other.db";
    int runs = 0;
    int answer = QDialog::Accepted;
    // Stands in for running the dialog, so the test can answer it without an operator. The dialog
    // is set up by hand here, and the answer is read anew at each run.
    s.page.m_runModal = [&](QDialog& d) {
        ++runs;
        auto& dialog = static_cast<CDiaImportDredgeHead&>(d);
        dialog.OnInitDialog();
        if (answer != QDialog::Accepted)
            return answer;
        // Row 1 holds the first backup pair, below the header.
        dialog.Grid()->SetSelectedRange(1, 0, 1, 2);
        dialog.OnImport();
        return dialog.result();
    };
    // Without a pair there is nothing to replace.
    s.page.SetModel(s.objects.FindById(3), &s.objects, nullptr, &s.backup);
    s.page.OnInitDialog();
    s.page.ImportButton().click();
    EXPECT_EQ(runs, 0);

    CDredgeHeadPair pair = MakePair(3, "Head", 1, 1, 0.7, 1.3);
    s.page.SetModel(s.objects.FindById(3), &s.objects, &pair, &s.backup);
    s.page.OnInitDialog();
    answer = QDialog::Rejected;
    // The dialog opens but is left before anything is selected, so this run counts while the model
    // stays.
    s.page.OnImport();
    EXPECT_EQ(pair.Model().Description.str(), "Head") << "Cancel changes nothing";
    answer = QDialog::Accepted;
    s.page.OnImport();
    EXPECT_EQ(runs, 2);
    // The backup pair belongs to object 7, but only its model and shape records are taken over.
    EXPECT_EQ(pair.ObjectNumber, 3);
    EXPECT_EQ(pair.Model(), s.backup.Pairs[0].Model());
    EXPECT_EQ(pair.ShapeRecords.size(), 3u);
    // The grid shows the new model without another OnInitDialog: (9-1)*0.5 = 4.00, (2-1)*1.0 =
    // 1.00 and 2*9 = 18 cells.
    EXPECT_EQ(s.Values(), (std::vector<std::string>{"Cutter", "Wide head", "4.00", "1.00", "18"}));
}

} // namespace
} // namespace Rux::ComputationSetup
