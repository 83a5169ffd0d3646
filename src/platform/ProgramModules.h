#pragma once

#include <QString>
#include <QStringList>

// The program's own modules: parts built as loadable files beside the programs, opened only when their
// feature is first used (the charts of 学习统计 and the libraries they bring). A portable folder keeps
// them beside the programs; an installed program in its library folder (lib/badgerlink/ under the
// prefix, found from the program's own folder, so an unpacked package works as an installed one).

// The file of module `name` (e.g. "badgerlink-charts"): the environment variable `overrideVariable`
// when it names one (tests point it at the build's module or at a missing file), else the first of
// the places above that holds it. Empty when none does; `searched` then lists where it was looked for.
QString FindProgramModule(const QString& name, const char* overrideVariable, QStringList* searched = nullptr);

// The places a module is looked for, in order: beside the program, then the installed library folder.
QStringList ProgramModuleFolders();

// The charts of 学习统计, and the environment variable that may name their file instead.
inline constexpr char ChartsModuleName[] = "badgerlink-charts";
inline constexpr char ChartsModuleVariable[] = "BADGERLINK_CHARTS_MODULE";
