#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class QWidget;

// The drawings the program's command line names: every argument ending in
// ".dxf" (a file dropped on the program arrives so), read in the encoding
// of "--encoding NAME" or "--encoding=NAME" when given.
struct DrawingArguments {
    QStringList files;
    QString encoding;  // a name of dxf::encodingChoices(); empty: each file's own
    QString error;     // the user's message when the encoding is missing or unknown
};
DrawingArguments drawingArguments(const QStringList &arguments);

// Starts the built-in drawing host and shows its drawing window beside
// `mainWindow`. Where no CAD is reachable through COM (every platform but
// Windows) it always starts, with the sample drawing, and the files of
// `arguments` (the program's, with its name first) open beside it. On
// Windows it starts only for files: those of `arguments`, or a .dxf file
// dropped on the main window later; closing its window hands the program
// back to the CAD. A .dxf file dropped on the main window opens in the
// drawing window on every platform. The host runs, and drops are taken,
// as long as the returned object lives.
std::shared_ptr<void> startBuiltInCad(QWidget *mainWindow, const QStringList &arguments);
// Opens the drawings `arguments` names (a later start's command line) in
// what startBuiltInCad returned, as if they had been given at its start.
void openDrawingArguments(const std::shared_ptr<void> &builtInCad, const QStringList &arguments);
