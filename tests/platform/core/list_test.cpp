/*
 * Tests plat::List as the code walks it with range-for over *list while it adds, removes and
 * clears elements. Each test builds a list of Things with ids 0 up to n - 1 and keeps their
 * shared_ptrs in a vector, so any element can be removed by its handle. The expected vectors set
 * the rules: walks keep insertion order, removed elements are skipped unless already visited,
 * appended ones are visited, and a clear ends the walk.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plat/list.hpp"

namespace {

struct Thing {
    int id;
};

using Things = plat::List<Thing>;

// The caller's items vector keeps one handle per element, and items[i] holds id i.
Things MakeList(std::vector<std::shared_ptr<Thing>>& items, int n) {
    Things list = plat::CreateList<Thing>();
    for (int i = 0; i < n; ++i) {
        items.push_back(std::make_shared<Thing>(Thing{i}));
        plat::ListAddLast(list, items.back());
    }
    return list;
}

// Collects the ids in walk order, so that order can be compared as a vector.
std::vector<int> Ids(const Things& list) {
    std::vector<int> ids;
    for (const auto& t : *list) ids.push_back(t->id);
    return ids;
}

TEST(List, WalksInInsertionOrder) {
    std::vector<std::shared_ptr<Thing>> items;
    Things list = MakeList(items, 4);
    EXPECT_EQ(Ids(list), (std::vector<int>{0, 1, 2, 3}));
    plat::ListRemove(list, items[1]);
    EXPECT_EQ(Ids(list), (std::vector<int>{0, 2, 3}));
    EXPECT_EQ(list->size(), 3u);
}

// Which element is removed when a walk visits which one, and what the walk
// sees: the visited element itself, one behind it and one ahead of it.
struct RemovalCase {
    // The id at which the walk removes an element.
    int visiting;
    // An index into items, which equals the id because MakeList numbers from 0.
    int removed;
    std::vector<int> seen;
};

TEST(List, RemovalDuringAWalkIsSafeAndSkipsTheRemoved) {
    // In the last case the walk at 0 removes 1, which is ahead of it, so the walk sees 0, 2, 3.
    const RemovalCase cases[] = {
        {1, 1, {0, 1, 2, 3}},  // the visited element: the walk goes on after it
        {2, 0, {0, 1, 2, 3}},  // behind the walk: already seen
        {1, 3, {0, 1, 2}},     // ahead of the walk: never visited
        {0, 1, {0, 2, 3}},
    };
    for (const auto& c : cases) {
        std::vector<std::shared_ptr<Thing>> items;
        Things list = MakeList(items, 4);
        std::vector<int> seen;
        for (const auto& t : *list) {
            seen.push_back(t->id);
            if (t->id == c.visiting) plat::ListRemove(list, items[c.removed]);
        }
        EXPECT_EQ(seen, c.seen) << "visiting " << c.visiting << " removing " << c.removed;
        EXPECT_EQ(list->size(), 3u);
        EXPECT_FALSE(list->contains(items[c.removed].get()));
    }
}

TEST(List, NestedWalksSeeRemovalsOfEachOther) {
    std::vector<std::shared_ptr<Thing>> items;
    Things list = MakeList(items, 4);
    std::vector<std::string> log;
    for (const auto& outer : *list) {
        for (const auto& inner : *list) {
            // The inner walk of element 1 removes 1 itself and 3.
            if (outer->id == 1 && inner->id == 1) {
                plat::ListRemove(list, items[1]);
                plat::ListRemove(list, items[3]);
            }
        }
        log.push_back(std::to_string(outer->id));
        // The removed element stays valid while the walk still holds it.
        EXPECT_GE(outer->id, 0);
    }
    // The outer walk stood on 1 when 1 and 3 went, so it goes on to 2 and never reaches 3.
    EXPECT_EQ(log, (std::vector<std::string>{"0", "1", "2"}));
    EXPECT_EQ(Ids(list), (std::vector<int>{0, 2}));
}

TEST(List, ElementsAppendedDuringAWalkAreVisited) {
    std::vector<std::shared_ptr<Thing>> items;
    Things list = MakeList(items, 2);
    std::vector<int> seen;
    for (const auto& t : *list) {
        seen.push_back(t->id);
        if (t->id == 0) plat::ListAddLast(list, std::make_shared<Thing>(Thing{9}));
    }
    // Element 9 is appended behind 1, so the walk reaches it last.
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 9}));
}

TEST(List, ClearDuringAWalkEndsIt) {
    std::vector<std::shared_ptr<Thing>> items;
    Things list = MakeList(items, 3);
    std::vector<int> seen;
    for (const auto& t : *list) {
        seen.push_back(t->id);
        plat::ClearList(list);
    }
    // The clear on the first visit ends the walk, and the list stays usable for later adds.
    EXPECT_EQ(seen, (std::vector<int>{0}));
    EXPECT_TRUE(list->empty());
    plat::ListAddLast(list, items[2]);
    EXPECT_EQ(Ids(list), (std::vector<int>{2}));
}

TEST(List, NullListsAndRemovingAbsentElementsAreHarmless) {
    // The test treats a default Things as a null list, and both calls on it are expected to do
    // nothing harmful.
    Things none;
    plat::ListAddLast(none, std::make_shared<Thing>(Thing{1}));
    plat::ClearList(none);
    std::vector<std::shared_ptr<Thing>> items;
    Things list = MakeList(items, 1);
    Thing stranger{5};
    // The stranger was never added, so the list keeps its one element.
    plat::ListRemove(list, &stranger);
    EXPECT_EQ(Ids(list), (std::vector<int>{0}));
}

}  // namespace
