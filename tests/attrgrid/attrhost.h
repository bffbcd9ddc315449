/*
 * Test fixture on HostBench that defines blocks, places inserts in the host document d, and runs
 * FetchBlocks into its own AttrGridData, so tests can read back grid cells, references and the
 * attributes as drawn. fetch puts the picked ids on the host's scripted picker before it calls
 * FetchBlocks. data, runFlag and labels keep their state across fetches within one test.
 */
#pragma once

#include "attrgrid/attrfetch.h"
#include "attrgrid/records.h"

#include "support/hostfixture.h"

#include <string>
#include <utility>
#include <vector>

// The host with block definitions to insert, and the attribute tab's
// records to fetch into.
class AttrHost : public HostBench {
public:
    // Each fetch writes its grid cells, block list and attribute records here, and they stay
    // between fetches in one test.
    AttrGridData data;
    // Passed to every fetch. A test clears it from a pump hook to ask for an abort and must set it
    // back before the next fetch.
    bool runFlag = true;
    // The label texts the default hooks receive, in the order they arrive.
    std::vector<std::u16string> labels;

    // A block definition with attribute definitions {tag, prompt}.
    void block(std::u16string name, std::vector<std::pair<std::u16string, std::u16string>> defs)
    {
        cadhost::BlockDefinition def;
        def.name = std::move(name);
        for (auto &[tag, prompt] : defs)
            def.attributes.push_back({.tag = tag, .prompt = prompt});
        d.addBlock(def);
    }
    cadhost::EntityId insert(std::u16string name, double x, double y,
                             std::vector<std::pair<std::u16string, std::u16string>> values)
    {
        return d.addInsert({.block = std::move(name), .insertionPoint = {x, y, 0}, .attributes = std::move(values)});
    }

    // Only the label hook is set. Tests that need a pump hook copy this and add one.
    FetchHooks hooks()
    {
        FetchHooks h;
        h.label = [this](const std::u16string &s) { labels.push_back(s); };
        return h;
    }
    FetchOutcome fetch(std::vector<cadhost::EntityId> picked, const AttrSet &set)
    {
        return fetch(std::move(picked), set, hooks());
    }
    FetchOutcome fetch(std::vector<cadhost::EntityId> picked, const AttrSet &set, const FetchHooks &h)
    {
        // Queued first, so the pick inside FetchBlocks returns exactly these ids.
        host.scriptedPicker().queueIds(std::move(picked));
        return FetchBlocks(doc(), set, data, runFlag, h);
    }

    std::u16string cell(int col, int row) const { return data.grid.cellText(col, row); }
    int ref(int col, int row) const { return data.grid.ref(col, row); }
    const cadhost::Entity &attribute(cadhost::EntityId insert, int i) const
    {
        // Follows the insert's i-th attribute id to its entity. i must be below that insert's
        // attribute count.
        return *d.entity(d.entity(insert)->attributes[std::size_t(i)]);
    }
};
