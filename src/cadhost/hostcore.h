#pragma once

// Internal to the host: the state the automation objects share with Host.

#include "cadhost/drawing.h"
#include "cadhost/faults.h"
#include "cadhost/picker.h"
#include "cadhost/scriptedpicker.h"

#include "cad/windowapi.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace cadhost {

// One open drawing. Automation objects name it by `serial`, so they stay
// with their drawing whichever one is active.
struct HostDocument {
    std::uint64_t serial = 0;
    std::unique_ptr<Drawing> drawing;  // fixed address: views and pickers keep it
    std::u16string fullName;           // path of its file; empty until saved
    std::u16string name;               // "Drawing1.dwg", or the file's name
};

struct HostCore {
    HostCore();

    std::vector<HostDocument> documents;  // in opening order, never empty
    std::uint64_t activeSerial = 0;
    std::uint64_t nextSerial = 1;
    int nextUntitled = 1;
    std::function<void(const std::u16string &path, Drawing &into)> loader;  // Documents.Open; may be empty
    std::map<int, std::function<void()>> documentObservers;
    int nextObserver = 1;

    ScriptedPicker scripted{[this]() -> const Drawing & { return activeDrawing(); }};
    Picker *picker = nullptr;  // not owned; nullptr: `scripted`
    Faults faults;
    std::map<std::u16string, int> counts;  // upper-case member → calls
    int total = 0;
    bool running = true;
    // Bumped on every stop: objects of an earlier run stay dead.
    std::uint64_t generation = 1;
    cad::WindowHandle appWindow = 0;

    Picker &activePicker() { return picker ? *picker : scripted; }
    void stop();
    // Every call passes here first: busy rejections, the count, injected
    // faults. Returns true when the host must stop after this call.
    bool enter(std::u16string_view member);

    HostDocument *document(std::uint64_t serial);
    HostDocument &active();
    Drawing &activeDrawing() { return *active().drawing; }
    // A new drawing, made active. An empty `fullName`: never saved.
    HostDocument &add(std::u16string fullName, std::unique_ptr<Drawing> drawing = nullptr);
    // Opens a file through `loader` as a new drawing, made active; raises
    // when there is no loader or it fails (nothing is added then). A file
    // already open is made active instead.
    HostDocument &open(const std::u16string &path);
    void activate(std::uint64_t serial);
    // Closes a drawing; the last one open stays. Objects of it raise from
    // now on; when it was active, the one opened before it becomes active.
    void close(std::uint64_t serial);
    void setFullName(HostDocument &doc, std::u16string fullName);
    void documentsChanged();
};

// The file-name part of a path (either separator).
std::u16string fileNameOf(std::u16string_view path);

}  // namespace cadhost
