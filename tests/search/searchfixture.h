#pragma once

#include "search/search.h"
#include "search/talvo2.h"

#include "support/hostfixture.h"

#include <functional>
#include <string>
#include <vector>

// The host with the search as the page runs it.
class SearchHost : public HostBench {
public:
    std::u16string stringOf(cadhost::EntityId id) const { return d.entity(id)->text; }

    // A search as the page runs it, recording Label6's texts.
    SearchEnd search(const std::u16string &field, bool headMatch, std::vector<Talvo2> &list)
    {
        labels.clear();
        SearchUi ui;
        ui.label6 = [this](const std::u16string &s) { labels.push_back(s); };
        ui.label7 = [this](const std::u16string &s) { label7 = s; };
        ui.pump = [this] {
            if (onPump)
                onPump();
        };
        return RunSearch(field, headMatch, list, searched, runFlag, ui);
    }

    bool runFlag = false;
    cad::DrawingIdentity searched;  // the drawing the last search read
    std::vector<std::u16string> labels;
    std::u16string label7;
    std::function<void()> onPump;
};

inline std::vector<std::u16string> textsOf(const std::vector<Talvo2> &list)
{
    std::vector<std::u16string> out;
    for (const Talvo2 &t : list)
        out.push_back(t.text);
    return out;
}
