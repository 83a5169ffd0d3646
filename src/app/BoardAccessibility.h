#pragma once

// Lets assistive technology read the board: the view is a table named "单词卡片" whose cells are the
// cards, each with its text (a speaker card in listening mode, "已消除" once cleared) and its row and
// column; the focused cell follows the focus ring. Installed once, by the first board view.
void InstallBoardAccessibility();
