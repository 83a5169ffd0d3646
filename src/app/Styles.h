#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

// The interface styles. The style menu offers them by tag; six of them come with a package stored in the
// program (":/styles/<Name>.asz", a Qt style sheet), which is written to data/<Name>.asz while the
// program runs and applied to every window from there.

// The style name of a menu tag 1..20; for any other tag the given text comes back unchanged.
QString GetSkinName(std::int32_t tag, const QString& unchanged = QString());
// The menu caption of a tag 1..20, empty for the styles the menu hides; for any other tag the given
// text comes back unchanged.
QString GetSkinCaption(std::int32_t tag, const QString& unchanged = QString());
// The tags of the style menu's items in menu order: the default style (WLM, the one a first start uses)
// first; -1 stands for the separator after it.
const std::vector<std::int32_t>& SkinMenuTags();
// The styles that come with a package, in the order their files are deleted at exit.
const QStringList& SkinPackageNames();

// Writes the package of the named style (letter case does not matter) to data/<Name>.asz, replacing any
// file there, reads it back from that file and applies it to the whole application at once. When data/
// cannot be written (a read-only installation) the file goes to the player's own data folder or, failing
// that, the temporary folder, without a word. A style without a package, or a package file that cannot
// be written anywhere or read, raises TAppError naming the style or the file; the look is then left as
// it was.
void LoadSkin(const QString& name);
// The package file the last LoadSkin wrote.
QString LoadedSkinFile();

// Deletes the six package files that exist, in data/ and in the other places; failures are ignored.
void DeleteSkinFiles();
