#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Core/dialogs/ObjectLinkTree.h"
#include "libraries/database/HdrList.h"
#include "libraries/database/HdrRecordIds.h"
#include "libraries/database/NodeDefList.h"
#include "libraries/database/ObjDefList.h"

namespace
{
// Objects 1..n, each with one node numbered 10 × its id; links by object id.
struct LinkFixture
{
    CHdrList header;
    CNodeDefList nodes;
    CObjDefList objects;

    void Object(int id, int type = 2)
    {
        sObjDef o{};
        o.id = id;
        o.type = type;
        objects.AddTail(new sObjDef(o));
        sNodeDef n{};
        n.id = 30000 + id;
        n.number = 10 * id;
        n.objectId = id;
        n.type = 3;
        nodes.AddTail(new sNodeDef(n));
    }
    void Link(int parentObject, int childObject) { LinkNodes(10 * parentObject, 10 * childObject); }
    void LinkNodes(int first, int second)
    {
        uint8_t payload[112] = {};
        std::memcpy(payload, &first, 4);
        std::memcpy(payload + 4, &second, 4);
        header.AddRecord(HdrId::NodeLink, sizeof payload, payload, -1);
    }
    std::vector<int> Walk(int from)
    {
        CObjectLinkTree tree(header, nodes, objects);
        std::vector<int> seen;
        for (int id = tree.First(from); id != 0 && seen.size() < 100; id = tree.Next())
            seen.push_back(id);
        EXPECT_EQ(tree.Next(), 0) << "a finished walk stays finished";
        return seen;
    }
};
} // namespace

TEST(ObjectLinkTree, WalksDepthFirstFromTheStartObject)
{
    // A=1, B=2, C=3, D=4: A→B, A→C, B→D.
    LinkFixture f;
    for (int id : {1, 2, 3, 4, 5})
        f.Object(id);
    f.Link(1, 2);
    f.Link(1, 3);
    f.Link(2, 4);
    EXPECT_EQ(f.Walk(1), (std::vector<int>{1, 2, 4, 3}));
    EXPECT_EQ(f.Walk(2), (std::vector<int>{2, 4}));
    EXPECT_EQ(f.Walk(4), (std::vector<int>{4}));
    EXPECT_TRUE(f.Walk(5).empty()) << "an object no link names";
    EXPECT_TRUE(f.Walk(99).empty()) << "an object that does not exist";

    // A second walk on the same tree starts afresh.
    CObjectLinkTree tree(f.header, f.nodes, f.objects);
    EXPECT_EQ(tree.First(2), 2);
    EXPECT_EQ(tree.First(1), 1);
    EXPECT_EQ(tree.Next(), 2);
}

TEST(ObjectLinkTree, SkipsLinksThatNameNothingOrUnlinkableObjects)
{
    LinkFixture f;
    f.Object(1);
    f.Object(2, 13);
    f.Object(3, 1);
    f.Object(4);
    f.Link(1, 2);         // child of type 13
    f.Link(1, 3);         // child of type 1
    f.LinkNodes(10, 999); // no such child node
    f.LinkNodes(999, 40); // no such parent node
    f.Link(1, 4);
    EXPECT_EQ(f.Walk(1), (std::vector<int>{1, 4}));
    EXPECT_TRUE(f.Walk(2).empty()) << "a skipped link makes no tree node";

    // A node whose object is missing links nothing.
    sNodeDef orphan{};
    orphan.number = 70;
    orphan.objectId = 77;
    f.nodes.AddTail(new sNodeDef(orphan));
    f.LinkNodes(40, 70);
    EXPECT_EQ(f.Walk(4), (std::vector<int>{4}));

    // A record too short for both node numbers is skipped.
    const int32_t one = 10;
    f.header.AddRecord(HdrId::NodeLink, 4, &one, -1);
    EXPECT_EQ(f.Walk(1), (std::vector<int>{1, 4}));
}

TEST(ObjectLinkTree, CyclesAndSecondParentsEndInsideTheSubtree)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<int, int>> links;
        int from;
        std::vector<int> walk;
    };
    const Case cases[] = {
        {"A→B, B→A", {{1, 2}, {2, 1}}, 1, {1, 2}},
        {"cycle below the start", {{1, 2}, {2, 3}, {3, 2}}, 1, {1, 2, 3}},
        {"self link", {{1, 1}}, 1, {1}},
        // C hangs below A and, by a later link, below B: a walk from A does
        // not climb to B.
        {"second parent", {{1, 3}, {2, 3}}, 1, {1, 3}},
        {"second parent, from B", {{1, 3}, {2, 3}}, 2, {2, 3}},
        {"long cycle", {{1, 2}, {2, 3}, {3, 4}, {4, 1}}, 3, {3, 4, 1, 2}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LinkFixture f;
        for (int id : {1, 2, 3, 4})
            f.Object(id);
        for (const auto& [a, b] : c.links)
            f.Link(a, b);
        EXPECT_EQ(f.Walk(c.from), c.walk);
    }
}
