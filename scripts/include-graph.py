#!/usr/bin/env python3
"""The folder graph of src/: which folder includes (and, in CMake, links)
which, and whether it keeps the layering.

    scripts/include-graph.py [src-folder]

Prints one line per folder with the folders it includes (the number of
#include lines in brackets), then the same for the CMake link graph and
the links no include needs. Fails (exit status 1) when a pair of folders
reaches each other both ways, when folders form a cycle, when a folder
reaches one in a higher layer, or when ui reaches more than base. A
folder missing from LAYERS fails too: a new folder takes its place there
first.
"""

import os
import re
import sys
from collections import Counter, defaultdict

# The layers from the bottom up. A folder may include and link its own
# layer and those below, never one above; "*/gui" is every gui/ folder.
LAYERS = [
    ["base"],
    ["cad", "cad/com", "cad/win"],  # the late-bound object API and its Windows backends
    ["tools", "cells", "cadhost"],
    ["dxf"],  # reads drawings into the host's model
    ["textedit", "attrgrid", "search"],  # each tab's logic
    ["batch", "state"],
    ["ui"],  # the lowest Qt library
    ["cad/qt", "*/gui"],
    ["app", "."],  # the shell, and src/main.cpp
]
# Folders that may reach only the ones listed, whatever their layer.
ONLY = {"ui": {"base"}}

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)
COMMAND = re.compile(r"\b(add_library|add_executable|target_link_libraries)\s*\(([^)]*)\)", re.S)
LIBRARY_KEYWORDS = {"STATIC", "SHARED", "MODULE", "OBJECT", "INTERFACE", "WIN32", "EXCLUDE_FROM_ALL"}


def layer_of(folder):
    for rank, names in enumerate(LAYERS):
        if folder in names or ("*/gui" in names and folder.endswith("/gui")):
            return rank
    return None


def include_graph(src):
    graph = defaultdict(Counter)
    for dirpath, dirnames, filenames in os.walk(src):
        dirnames.sort()
        folder = os.path.relpath(dirpath, src)
        for name in sorted(filenames):
            if not name.endswith((".h", ".hpp", ".cpp")):
                continue
            with open(os.path.join(dirpath, name), encoding="utf-8", errors="replace") as f:
                text = f.read()
            for inc in INCLUDE.findall(text):
                # As the compiler looks: beside the file first, then src/.
                for base in (dirpath, src):
                    path = os.path.normpath(os.path.join(base, inc))
                    if os.path.isfile(path):
                        target = os.path.relpath(os.path.dirname(path), src)
                        if target != folder:
                            graph[folder][target] += 1
                        graph.setdefault(target, Counter())
                        break
            graph.setdefault(folder, Counter())
    return graph


def link_graph(src):
    """Folder to folder through target_link_libraries of our own targets.
    A target belongs to the folder of its first source file."""
    home, links = {}, []
    for dirpath, dirnames, filenames in os.walk(src):
        if "CMakeLists.txt" not in filenames:
            continue
        with open(os.path.join(dirpath, "CMakeLists.txt"), encoding="utf-8") as f:
            text = re.sub(r"#[^\n]*", "", f.read())
        for command, args in COMMAND.findall(text):
            words = args.split()
            if not words:
                continue
            if command == "target_link_libraries":
                links.extend((words[0], w) for w in words[1:])
                continue
            sources = [w for w in words[1:] if w not in LIBRARY_KEYWORDS and not w.startswith("$")]
            where = os.path.dirname(os.path.join(dirpath, sources[0])) if sources else dirpath
            home[words[0]] = os.path.relpath(os.path.normpath(where), src)
    graph = defaultdict(Counter)
    for user, used in links:
        if user in home and used in home and home[user] != home[used]:
            graph[home[user]][home[used]] += 1
    for folder in home.values():
        graph.setdefault(folder, Counter())
    return graph


def cycles(graph):
    """Strongly connected groups of more than one folder (Tarjan)."""
    index, low, stack, on, found = {}, {}, [], set(), []

    def visit(v):
        index[v] = low[v] = len(index)
        stack.append(v)
        on.add(v)
        for w in sorted(graph.get(v, ())):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            group = []
            while True:
                w = stack.pop()
                on.discard(w)
                group.append(w)
                if w == v:
                    break
            if len(group) > 1:
                found.append(sorted(group))

    for v in sorted(graph):
        if v not in index:
            visit(v)
    return found


def faults(graph, what):
    out = []
    for a in sorted(graph):
        if layer_of(a) is None:
            out.append(f"{a}: a folder with no layer (add it to LAYERS in {os.path.basename(__file__)})")
        for b in sorted(graph[a]):
            if a < b and a in graph.get(b, ()):
                out.append(f"{a} and {b} {what} each other")
            ra, rb = layer_of(a), layer_of(b)
            if ra is not None and rb is not None and ra < rb:
                out.append(f"{a} {what} {b}, a higher layer")
            if a in ONLY and b not in ONLY[a]:
                out.append(f"{a} {what} {b}; it may reach only {', '.join(sorted(ONLY[a]))}")
    for group in cycles(graph):
        if len(group) > 2:  # two are named as a pair above
            out.append(f"a cycle: {', '.join(group)} {what} each other in a ring")
    return out


def show(title, graph, counted):
    print(title)
    width = max(len(a) for a in graph)
    for a in sorted(graph, key=lambda f: (layer_of(f) if layer_of(f) is not None else len(LAYERS), f)):
        used = ", ".join(f"{b} ({n})" if counted else b for b, n in sorted(graph[a].items()))
        print(f"  {a:<{width}} -> {used or '-'}")


def main():
    src = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src")
    src = os.path.normpath(src)
    includes, links = include_graph(src), link_graph(src)
    show("Folder include graph (#include lines in brackets):", includes, True)
    show("Folder link graph (target_link_libraries of our targets):", links, False)
    unused = [f"{a} -> {b}" for a in sorted(links) for b in sorted(links[a]) if b not in includes.get(a, ())]
    if unused:
        print("Linked, never included (links to drop?): " + ", ".join(unused))
    found = faults(includes, "includes") + faults(links, "links")
    for f in found:
        print(f"FAULT: {f}", file=sys.stderr)
    if not found:
        print("No folder pair both ways, no cycle, nothing against the layers; ui reaches only base.")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
