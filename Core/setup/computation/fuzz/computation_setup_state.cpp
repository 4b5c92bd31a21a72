// The stored tree selection read back from arbitrary bytes: a value is used
// only at its exact size, and whatever it names, the fill ends on an item of
// the tree or on none.
#include <cstdint>
#include <cstdlib>

#include "Core/setup/computation/ComputationTree.h"
#include "Core/setup/computation/tests/tree_fixture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace Rux::ComputationSetup;
    const std::optional<StoredSelection> stored = DecodeSelection(data, size);
    if (stored.has_value() != (size == sizeof(StoredSelection)))
        std::abort();
    static Testing::TreeFixture fixture;
    ComputationTree tree;
    tree.Bind(fixture.Lists());
    for (int filter : {752, 752 | kViewFirstComputation, 16})
    {
        tree.Fill(filter);
        tree.Fill(-1, stored);
        const int selected = tree.Selected();
        if (selected != -1 && !tree.FindItem(selected))
            std::abort();
    }
    return 0;
}
