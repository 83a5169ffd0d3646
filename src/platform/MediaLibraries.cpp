/*
 * Opens each of the four media libraries at run time with dlopen and fills the function tables of
 * MediaFunctions.h by looking up every function by name. Each accessor builds its table once, in a
 * function-local static, through TLoader: the constructor opens the file, Resolve fills one
 * pointer at a time, and Finish records the outcome in Tried and Opened. Open only calls the
 * matching accessor. Problems reads Tried and Opened, so it reports a library only after its
 * accessor has run.
 */
#include "platform/MediaLibraries.h"

#include "platform/MediaFunctions.h"

#include <QByteArray>
#include <QtGlobal>

#include <dlfcn.h>

#include <array>
#include <atomic>
#include <type_traits>

// The name a function is exported under, after the header's renaming (libmpg123 renames its functions that
// take file offsets, mpg123_seek to mpg123_seek_64, when off_t is 64 bits wide).
#define MEDIA_SYMBOL(function) MEDIA_SYMBOL_TEXT(function)
// Two levels are needed so that the argument is macro-expanded before # turns it into text: with a
// single level, a renamed function such as mpg123_seek would be looked up under its unrenamed
// name.
#define MEDIA_SYMBOL_TEXT(function) #function

namespace {

struct TLibraryFacts {
    const char* FileName;
    const char* Package;
    // A test points the loader at a file that is not there through this variable, to see the program
    // without the library; players never set it.
    const char* TestVariable;
    const char* Problem; // %1 the file, %2 the package
};

// FactsOf indexes this array by the enum's value, so the entries must stay in the order Sound,
// Mp3, ESpeak, Flite, with one entry for each enumerator.
const std::array<TLibraryFacts, 4> Facts = {{
    {"libSDL2-2.0.so.0", "libsdl2-2.0-0", "BADGERLINK_TEST_SONAME_SDL2",
     "无法打开声音库 %1，游戏将没有声音。请安装软件包 %2。"},
    {"libmpg123.so.0", "libmpg123-0", "BADGERLINK_TEST_SONAME_MPG123",
     "无法打开 MP3 解码库 %1，游戏将没有音效和背景音乐。请安装软件包 %2。"},
    {"libespeak-ng.so.1", "libespeak-ng1", "BADGERLINK_TEST_SONAME_ESPEAK",
     "无法打开语音库 %1，eSpeak 的语音不能使用。请安装软件包 %2。"},
    {"libflite.so.1", "libflite1", "BADGERLINK_TEST_SONAME_FLITE",
     "无法打开语音库 %1，Flite 的语音不能使用。请安装软件包 %2。"},
}};

const TLibraryFacts& FactsOf(TMediaLibrary library) {
    return Facts[static_cast<size_t>(library)];
}

// Set once a library has been asked for, and whether it opened.
std::array<std::atomic<bool>, 4> Tried{};
// These are atomic because any thread may ask. Finish stores Opened before Tried, so a reader that
// sees Tried set also sees the matching Opened value.
std::array<std::atomic<bool>, 4> Opened{};

QByteArray FileToOpen(TMediaLibrary library) {
    // An unset variable and a variable set to an empty value both fall back to the usual file
    // name.
    const QByteArray replaced = qgetenv(FactsOf(library).TestVariable);
    return replaced.isEmpty() ? QByteArray(FactsOf(library).FileName) : replaced;
}

// Opens the library and finds each function; `table.Loaded` only when all are there. The library stays
// open for the rest of the process.
class TLoader {
public:
    explicit TLoader(TMediaLibrary library) : FLibrary(library) {
        // RTLD_LOCAL keeps this library's symbols out of the global namespace. The handle is never
        // closed, so the resolved pointers stay valid until exit.
        FHandle = dlopen(FileToOpen(library).constData(), RTLD_LAZY | RTLD_LOCAL);
        if (!FHandle) {
            const char* error = dlerror();
            // dlerror may return null; in that case the file name is logged instead.
            qWarning("%s", error ? error : FileToOpen(library).constData());
        }
    }

    // When the open failed, nothing is looked up and the pointer stays null; Finish still fails
    // because of FHandle. A missing function clears FAll, but the lookups go on, so every missing
    // name is logged.
    template <typename F> void Resolve(F& function, const char* name) {
        static_assert(std::is_pointer_v<F>);
        if (!FHandle) return;
        function = reinterpret_cast<F>(dlsym(FHandle, name));
        if (!function) {
            qWarning("%s has no %s", FileToOpen(FLibrary).constData(), name);
            FAll = false;
        }
    }

    // Whether the library and every function resolved are there; records the outcome.
    bool Finish() {
        // For example, if the file opens but one of the looked-up names is not found, FHandle is
        // set but FAll is false, so Loaded ends false.
        const bool ok = FHandle && FAll;
        Opened[size_t(FLibrary)] = ok;
        Tried[size_t(FLibrary)] = true;
        return ok;
    }

    void* Handle() const { return FHandle; }

private:
    TMediaLibrary FLibrary;
    void* FHandle = nullptr;
    bool FAll = true;
};

// This expands to code that uses the locals `loader` and `t` of the lambda it appears in.
#define RESOLVE(member, function) loader.Resolve(t.member, MEDIA_SYMBOL(function))

} // namespace

namespace MediaLibraries {

const TSdlFunctions& Sdl() {
    // The static is initialised once; a thread that calls during the first initialisation waits
    // for it, so the library is opened at most once.
    static const TSdlFunctions table = [] {
        TSdlFunctions t;
        TLoader loader(TMediaLibrary::Sound);
        RESOLVE(SetHint, SDL_SetHint);
        RESOLVE(InitSubSystem, SDL_InitSubSystem);
        RESOLVE(QuitSubSystem, SDL_QuitSubSystem);
        RESOLVE(GetError, SDL_GetError);
        RESOLVE(GetCurrentAudioDriver, SDL_GetCurrentAudioDriver);
        RESOLVE(OpenAudioDevice, SDL_OpenAudioDevice);
        RESOLVE(PauseAudioDevice, SDL_PauseAudioDevice);
        RESOLVE(CloseAudioDevice, SDL_CloseAudioDevice);
        RESOLVE(NewAudioStream, SDL_NewAudioStream);
        RESOLVE(AudioStreamPut, SDL_AudioStreamPut);
        RESOLVE(AudioStreamGet, SDL_AudioStreamGet);
        RESOLVE(AudioStreamAvailable, SDL_AudioStreamAvailable);
        RESOLVE(AudioStreamFlush, SDL_AudioStreamFlush);
        RESOLVE(AudioStreamClear, SDL_AudioStreamClear);
        RESOLVE(FreeAudioStream, SDL_FreeAudioStream);
        t.Loaded = loader.Finish();
        return t;
    }();
    return table;
}

const TMpg123Functions& Mpg123() {
    static const TMpg123Functions table = [] {
        TMpg123Functions t;
        TLoader loader(TMediaLibrary::Mp3);
        RESOLVE(Init, mpg123_init);
        RESOLVE(New, mpg123_new);
        RESOLVE(Delete, mpg123_delete);
        RESOLVE(Param, mpg123_param);
        RESOLVE(FormatNone, mpg123_format_none);
        RESOLVE(Format, mpg123_format);
        RESOLVE(Rates, mpg123_rates);
        RESOLVE(ReplaceReaderHandle, mpg123_replace_reader_handle);
        RESOLVE(OpenHandle, mpg123_open_handle);
        RESOLVE(Close, mpg123_close);
        RESOLVE(GetFormat, mpg123_getformat);
        RESOLVE(Read, mpg123_read);
        RESOLVE(Seek, mpg123_seek);
        t.Loaded = loader.Finish();
        return t;
    }();
    return table;
}

const TESpeakFunctions& ESpeak() {
    static const TESpeakFunctions table = [] {
        TESpeakFunctions t;
        TLoader loader(TMediaLibrary::ESpeak);
        RESOLVE(Initialize, espeak_Initialize);
        RESOLVE(SetSynthCallback, espeak_SetSynthCallback);
        RESOLVE(SetVoiceByName, espeak_SetVoiceByName);
        RESOLVE(SetParameter, espeak_SetParameter);
        RESOLVE(Synth, espeak_Synth);
        t.Loaded = loader.Finish();
        return t;
    }();
    return table;
}

const TFliteFunctions& Flite() {
    static const TFliteFunctions table = [] {
        TFliteFunctions t;
        TLoader loader(TMediaLibrary::Flite);
        RESOLVE(Init, flite_init);
        RESOLVE(SynthText, flite_synth_text);
        RESOLVE(FeatSetFloat, flite_feat_set_float);
        RESOLVE(NewAudioStreamingInfo, new_audio_streaming_info);
        RESOLVE(AudioStreamingInfoVal, audio_streaming_info_val);
        RESOLVE(ValAudioStreamingInfo, val_audio_streaming_info);
        RESOLVE(FeatSet, feat_set);
        RESOLVE(FeatVal, feat_val);
        RESOLVE(UttWave, utt_wave);
        RESOLVE(DeleteUtterance, delete_utterance);
        // The handle is kept even when Loaded ends false because a function is missing.
        t.Handle = loader.Handle();
        t.Loaded = loader.Finish();
        return t;
    }();
    return table;
}

bool Open(TMediaLibrary library) {
    switch (library) {
    case TMediaLibrary::Sound:
        return Sdl().Loaded;
    case TMediaLibrary::Mp3:
        return Mpg123().Loaded;
    case TMediaLibrary::ESpeak:
        return ESpeak().Loaded;
    case TMediaLibrary::Flite:
        return Flite().Loaded;
    }
    // This is reached only for a value outside the enumerators.
    return false;
}

QString FileName(TMediaLibrary library) {
    // The name may come from the test variable in the environment, so it is decoded with the local
    // 8-bit encoding.
    return QString::fromLocal8Bit(FileToOpen(library));
}

QString Package(TMediaLibrary library) {
    return QString::fromLatin1(FactsOf(library).Package);
}

QStringList Problems() {
    QStringList problems;
    for (TMediaLibrary library :
         {TMediaLibrary::Sound, TMediaLibrary::Mp3, TMediaLibrary::ESpeak, TMediaLibrary::Flite}) {
        const size_t i = size_t(library);
        // A library whose accessor has never been called adds no sentence; for example, if only
        // Sdl() ran and it failed, the list holds one entry.
        if (Tried[i] && !Opened[i])
            problems.append(QString::fromUtf8(Facts[i].Problem).arg(FileName(library), Package(library)));
    }
    return problems;
}

} // namespace MediaLibraries
