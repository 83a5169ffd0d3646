// A program that links the sound and speech libraries the game opens only when its sound starts, so that the
// library check can show it sees each of them (see CMakeLists.txt). It is never run.
#include <QtGlobal>

#include <SDL.h>
#include <espeak-ng/speak_lib.h>
#include <flite/flite.h>
#include <mpg123.h>

#include <cstdio>

int main() {
    std::printf("%s %s %d %d %d\n", qVersion(), SDL_GetCurrentAudioDriver(), mpg123_init(),
                espeak_SetVoiceByName("en"), flite_init());
    return 0;
}
