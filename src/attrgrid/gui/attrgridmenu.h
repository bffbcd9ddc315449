#pragma once

#include "cells/griddocument.h"

#include "tools/number.h"
#include "tools/serial.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <utility>

class GridView;
class QAction;
class QComboBox;
class QMenu;
class QWidget;

// The dialogs the grid's tools open (the main window's; tests fake them).
// Each returns nothing when cancelled.
struct GridToolDialogs {
    // The replace dialog shown with `search` in its search field:
    // the search and replacement texts.
    std::function<std::optional<std::pair<std::u16string, std::u16string>>(const std::u16string &search)> replace;
    std::function<std::optional<tools::AdditionOptions>()> addition;
    // The serial-number dialog in its grid mode ("上書き").
    std::function<std::optional<tools::SerialRun>()> serial;
};

// What PopupMenu2 reaches of its page: the grid and its document, the tag
// set list, and the page's hooks (read when an item runs, so tests and the
// main window may set them later).
struct AttrGridMenuTarget {
    GridView *grid = nullptr;
    cells::GridDocument *doc = nullptr;
    QComboBox *tagSets = nullptr;
    QWidget *owner = nullptr;  // of message boxes
    const GridToolDialogs *dialogs = nullptr;
    // The tag set file's path, and the system text editor opening it.
    std::function<QString()> tagSetPath;
    const std::function<void(const QString &)> *openTextEditor = nullptr;
    // Runs an item's handler under the page's guard.
    std::function<void(const std::function<void()> &)> run;
};

// PopupMenu2, StringGrid1's context menu: the tag set file, and the cell
// tools on the grid's selection (each one operation of the cell undo list).
class AttrGridMenu : public QObject {
    Q_OBJECT
public:
    AttrGridMenu(QMenu *menu, AttrGridMenuTarget target, QObject *parent);

    QAction *AG1 = nullptr, *AG2 = nullptr, *N32 = nullptr, *N33 = nullptr, *N35 = nullptr, *N36 = nullptr,
            *N31 = nullptr;

    void AG1Click();
    void AG2Click();
    void N32Click();
    void N33Click();
    void N35Click();
    void N36Click();
    void N31Click();

private:
    // The editor's text is the cell's before a tool works on the selection.
    cells::Selection closeAndSelect();

    AttrGridMenuTarget m_target;
};
