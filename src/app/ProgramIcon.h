#pragma once

// Gives every window of the program its icon (":/icons/badgerlink.png") and tells the desktop which
// menu entry the windows belong to (badgerlink.desktop, installed by scripts/install-desktop-entry).
// Call once, right after the application object is made.
void SetProgramIcon();
