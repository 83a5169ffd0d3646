#pragma once

#include <QString>

// Scratch folders in the system's temporary folder, one per use, named <prefix>-<pid>-XXXXXX after the
// process that made them. A folder is removed when its owner is done with it; one left behind by a
// process that crashed or was killed is recognised by its process id and removed by the next run.

// The template for QTemporaryDir: <temporary folder>/<prefix>-<this process's id>-XXXXXX.
QString ScratchFolderTemplate(const QString& prefix);

// Removes the folders <prefix>-<pid>-* in the temporary folder whose process no longer runs (a symbolic
// link of that name is removed, never followed). Returns how many were removed.
int RemoveStaleScratchFolders(const QString& prefix);
