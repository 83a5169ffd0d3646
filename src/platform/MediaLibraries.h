#pragma once

#include <QString>
#include <QStringList>

// The sound and speech libraries (SDL 2, libmpg123, eSpeak NG, flite) are not linked to the program: each is
// opened the first time the sound output, the MP3 decoder or a synthesiser needs it, so a program that never
// makes a sound never loads them, and a start that does not wait for them. A machine without one of them
// still runs; only what needs it stays silent, and the player is told which package brings it back.
enum class TMediaLibrary { Sound, Mp3, ESpeak, Flite };

namespace MediaLibraries {

// Opens the library, once per process; whether it and every function used from it are there.
bool Open(TMediaLibrary library);
// The file it is opened from ("libSDL2-2.0.so.0").
QString FileName(TMediaLibrary library);
// The Debian package that installs it ("libsdl2-2.0-0").
QString Package(TMediaLibrary library);
// For the libraries that were asked for and could not be opened, in the order of TMediaLibrary, one
// sentence each for the player: what is missing, what the game does without it, and what to install.
QStringList Problems();

} // namespace MediaLibraries
