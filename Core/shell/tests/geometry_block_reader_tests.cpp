/*
 * Checks how CLineProjectReader turns cad geometry files into survey lines, and what a CSession
 * keeps when such a file is added, changed or damaged. fixture_model builds a model in memory,
 * write_model stores it in the scratch folder, and the tests read it back from disk, so writer and
 * reader are exercised together. The first test calls the reader directly and compares the lines
 * with a table. The second hands the reader to a session and runs one long sequence, in which
 * later steps rely on the lines left by earlier ones. Both count on the fixture giving exactly
 * seven lines.
 */
#include "Core/session/SurveyLineTransformation.h"
#include "Core/shell/LineProjectFile.h"
#include "Core/shell/tests/scale_helper.h"
#include "Core/shell/tests/shell_test_environment.h"
#include "libraries/cad/file_writer.h"
#include "libraries/cad/tag.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

namespace
{
using Rux::cad::tag;
namespace cad = Rux::cad;

using shell_test::ScaleHelper;

// Adds a primitive to the layer and returns a reference, so that callers can fill in its geometry
// and properties afterwards. The reference is taken before the move, because p is null once
// push_back has been given the pointer.
template <class T> T& named(cad::group& layer, const char* name, std::uint32_t id)
{
    auto p = std::make_unique<T>();
    // A null name leaves the property unset instead of storing an empty one; record 10 is nameless
    // in this way.
    if (name)
        p->string_properties.set(tag("name"), name);
    p->id = id;
    T& ref = *p;
    layer.push_back(std::move(p));
    return ref;
}

// The first vertex is repeated at the end to close the square, so five vertices give the four
// sections expected of an area, starting and ending at (0, 0).
cad::area_edge square_edge()
{
    cad::area_edge edge;
    auto run = std::make_unique<cad::geom::line>();
    run->vertices = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
    edge.parts.push_back(run.release());
    return edge;
}

// One plain layer and one geographic layer holding every case of the reader.
cad::group fixture_model()
{
    cad::group root;
    root.id = 1;
    auto plain = std::make_unique<cad::group>();
    plain->id = 2;
    plain->string_properties.set(tag("name"), "plain");
    // The fallback for primitives without a colour of their own: records 12, 13 and 14 are
    // expected to come back with this green, as 0xFF00FF00.
    plain->color_properties.set(tag("lcol"), Rux::color{0.0f, 1.0f, 0.0f, 1.0f});
    named<cad::point_3d>(*plain, nullptr, 10).position = {1, 2, 3};
    auto& own = named<cad::point_3d>(*plain, "own colour", 11);
    own.position = {5, 6, 7};
    // The primitive's colour wins over the layer's. Red is expected in the lowest byte and alpha
    // in the highest, and 0.5 * 255 = 127.5 is cut to 127, which gives 0xFF007FFF.
    own.color_properties.set(tag("lcol"), Rux::color{1.0f, 0.5f, 0.0f, 1.0f});
    own.double_properties.set(tag("rad1"), 25.0);
    // No position is set, so the table expects this point at (0, 0).
    named<cad::point_3d>(*plain, "layer colour", 12);
    auto& arc = named<cad::line>(*plain, "arc", 13);
    // A quarter circle about the origin, expected back as one section running clockwise from (0,
    // 100) to (100, 0).
    arc.add_element(cad::geom::arc(0.0, M_PI / 2, 100.0, {0, 0}, false));
    named<cad::area>(*plain, "plain area", 14).edges.push_back(square_edge());
    named<cad::text_label>(*plain, "label", 15);

    auto geo = std::make_unique<cad::group>();
    geo->id = 3;
    // This property is what marks the layer as geographic: its positions are expected to pass
    // through the helper, so (3.5, 51.25) becomes (3500, 51250).
    geo->string_properties.set(tag("wkte"), "WGS84");
    named<cad::point_3d>(*geo, "geo point", 20).position = {3.5, 51.25, 0};
    named<cad::area>(*geo, "geo area", 21).edges.push_back(square_edge());
    cad::geom::line run;
    run.vertices = {{3.5, 51.25}, {3.75, 51.5}};
    named<cad::line>(*geo, "geo line", 22).add_element(run);
    root.push_back(std::move(plain));
    root.push_back(std::move(geo));
    return root;
}

std::filesystem::path write_model(const cad::group& root, const char* name)
{
    // Dir() is empty until PrivateHome::SetUp has run, so this may only be called from a running
    // test; earlier, the file would land in the working directory.
    const auto path = std::filesystem::path(shell_test::PrivateHome::Dir()) / name;
    Rux::ylm::write_file(path.string(), root);
    return path;
}
} // namespace

TEST(GeometryBlockReader, OneLinePerNamedPrimitive)
{
    const auto path = write_model(fixture_model(), "cases.ylmline");
    CSurveyLineTransformation transformation;
    transformation.SetHelper(std::make_unique<ScaleHelper>(), nullptr);
    Rux::Shell::CLineProjectReader reader;
    std::vector<CSurveyLine> lines;
    std::string error;
    ASSERT_TRUE(reader.ReadGeometryBlockFile(path.string(), &transformation, lines, error)) << error;

    struct Expected
    {
        std::int32_t record;
        const char* name;
        std::int32_t type;
        std::uint32_t colour;
        double startE, startN, endE, endN;
        int sections;
        double radius;
    };
    const Expected cases[] = {
        {11, "own colour", CSurveyLine::Point, 0xFF007FFFu, 5, 6, 5, 6, 1, 25.0},
        {12, "layer colour", CSurveyLine::Point, 0xFF00FF00u, 0, 0, 0, 0, 1, 0.0},
        {13, "arc", CSurveyLine::SingleLine, 0xFF00FF00u, 0, 100, 100, 0, 1, 100.0},
        {14, "plain area", CSurveyLine::Route, 0xFF00FF00u, 0, 0, 0, 0, 4, 0.0},
        // No colour in the layer or the primitive: opaque black.
        {20, "geo point", CSurveyLine::Point, 0xFF000000u, 3500, 51250, 3500, 51250, 1, 0.0},
        {21, "geo area", CSurveyLine::Route, 0xFF000000u, 0, 0, 0, 0, 4, 0.0},
        {22, "geo line", CSurveyLine::SingleLine, 0xFF000000u, 3500, 51250, 3750, 51500, 1, 0.0},
    };
    // An ASSERT, because the loop below uses the index of a line to look up its row in cases.
    ASSERT_EQ(lines.size(), std::size(cases)); // the nameless point and the label give none
    for (std::size_t i = 0; i < lines.size(); ++i)
    {
        const Expected& e = cases[i];
        const CSurveyLine& line = lines[i];
        SCOPED_TRACE(e.name);
        EXPECT_EQ(line.GetRecordNumber(), e.record);
        EXPECT_EQ(line.GetLineName(), e.name);
        EXPECT_EQ(line.GetFileName(), path.string());
        EXPECT_EQ(line.GetLineType(), e.type);
        EXPECT_EQ(std::uint32_t(line.GetColour()), e.colour);
        // This has to stop the test on a mismatch: front() and back() below are undefined on a
        // line without sections.
        ASSERT_EQ(line.GetSectionCount(), e.sections);
        const CSection& first = line.GetSections().front();
        const CSection& last = line.GetSections().back();
        EXPECT_NEAR(first.GetStartEasting(), e.startE, 1e-9);
        EXPECT_NEAR(first.GetStartNorthing(), e.startN, 1e-9);
        EXPECT_NEAR(last.GetEndEasting(), e.endE, 1e-9);
        EXPECT_NEAR(last.GetEndNorthing(), e.endN, 1e-9);
        // Only the size of the radius is compared; the sign is left out of this check.
        EXPECT_NEAR(std::abs(first.GetRadius()), e.radius, 1e-9);
    }
    // The geographic area's vertices went through the transformation, the plain one's did not.
    EXPECT_NEAR(lines[5].GetSections()[0].GetEndEasting(), 10000.0, 1e-9);
    // The table cannot tell the two areas apart, since their outline starts and ends at the origin
    // and 0 * 1000 is still 0. The end of the first side can: 10 stays 10 here and becomes 10000
    // in the geographic layer.
    EXPECT_NEAR(lines[3].GetSections()[0].GetEndEasting(), 10.0, 1e-9);
}

TEST(GeometryBlockReader, TheSessionFollowsTheFile)
{
    Rux::Shell::CLineProjectReader reader;
    CSession session;
    session.SetLineDatabaseReader(&reader);

    // Nothing named: the session is unchanged and the file is not recorded.
    cad::group unnamed;
    auto layer = std::make_unique<cad::group>();
    layer->add_point({});
    unnamed.push_back(std::move(layer));
    const auto empty = write_model(unnamed, "unnamed.ylmline");
    EXPECT_EQ(session.AddLineDatabase(CString(empty.string().c_str()), true, false), 0);
    EXPECT_EQ(session.GetLineCount(), 0);
    std::vector<CString> recorded;
    EXPECT_EQ(session.GetLineDatabases(&recorded), 0);

    // Kept in a variable that can be changed, because a record is removed from it below and the
    // model is written again under the same name.
    cad::group model = fixture_model();
    const auto path = write_model(model, "session.ylmline");
    EXPECT_EQ(session.AddLineDatabase(CString(path.string().c_str()), true, false), 7);
    EXPECT_EQ(session.GetLineCount(), 7);
    EXPECT_EQ(session.GetLineDatabases(&recorded), 1);

    // A record gone from the file leaves the session when the file is read again.
    static_cast<cad::group&>(model.children[0])
        .children.erase(static_cast<cad::group&>(model.children[0]).children.begin() + 1);
    write_model(model, "session.ylmline");
    // The result counts lines that are new to the session, not lines in the file: six are read,
    // all of them known already, so it is 0. The erased child at index 1 was record 11, as the
    // nameless point sits at index 0.
    EXPECT_EQ(session.AddLineDatabase(CString(path.string().c_str()), true, false), 0);
    ASSERT_EQ(session.GetLineCount(), 6);
    for (int i = 0; i < session.GetLineCount(); ++i)
        EXPECT_NE(session.GetLine(i)->GetRecordNumber(), 11);

    // A damaged file, cut short or no model at all, gives no lines: the
    // session keeps the lines it had and the add says which file it was.
    const auto bytes = std::filesystem::file_size(path);
    const auto foreign = std::filesystem::path(shell_test::PrivateHome::Dir()) / "foreign.ylmline";
    std::ofstream(foreign) << "no model";
    // The first element spells out its type because the type of the list is deduced from it; the
    // second, a bare brace pair, is converted to match.
    for (const auto& [what, damaged] :
         {std::pair<const char*, std::filesystem::path>{"cut short", path}, {"no model", foreign}})
    {
        SCOPED_TRACE(what);
        // The session already holds lines from path but none from foreign, so the two rounds cover
        // a failed re-read and a failed first read. Both must leave the same six lines.
        if (damaged == path)
            std::filesystem::resize_file(path, bytes * 2 / 3);
        std::vector<CSurveyLine> lines;
        std::string error;
        EXPECT_FALSE(reader.ReadGeometryBlockFile(damaged.string(), nullptr, lines, error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(session.AddLineDatabase(CString(damaged.string().c_str()), true, false), 0);
        EXPECT_EQ(session.GetLineCount(), 6);
        // rfind with position 0 can match only at the very start, so this tests for a prefix and
        // leaves the reason after the colon open.
        EXPECT_EQ(
            session.GetLastError().rfind("The line database " + damaged.string() + " could not be read whole: ", 0), 0u)
            << session.GetLastError();
    }
}
