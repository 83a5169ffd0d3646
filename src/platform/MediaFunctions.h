#pragma once

// The functions the platform's sound and speech code calls in each of its libraries, found when the library
// is opened (see MediaLibraries.h). Only the platform's own sources include this header.

#include <SDL.h>
#include <espeak-ng/speak_lib.h>
#include <flite/flite.h>
#include <mpg123.h>

struct TSdlFunctions {
    decltype(&SDL_SetHint) SetHint = nullptr;
    decltype(&SDL_InitSubSystem) InitSubSystem = nullptr;
    decltype(&SDL_QuitSubSystem) QuitSubSystem = nullptr;
    decltype(&SDL_GetError) GetError = nullptr;
    decltype(&SDL_GetCurrentAudioDriver) GetCurrentAudioDriver = nullptr;
    decltype(&SDL_OpenAudioDevice) OpenAudioDevice = nullptr;
    decltype(&SDL_PauseAudioDevice) PauseAudioDevice = nullptr;
    decltype(&SDL_CloseAudioDevice) CloseAudioDevice = nullptr;
    decltype(&SDL_NewAudioStream) NewAudioStream = nullptr;
    decltype(&SDL_AudioStreamPut) AudioStreamPut = nullptr;
    decltype(&SDL_AudioStreamGet) AudioStreamGet = nullptr;
    decltype(&SDL_AudioStreamAvailable) AudioStreamAvailable = nullptr;
    decltype(&SDL_AudioStreamFlush) AudioStreamFlush = nullptr;
    decltype(&SDL_AudioStreamClear) AudioStreamClear = nullptr;
    decltype(&SDL_FreeAudioStream) FreeAudioStream = nullptr;
    bool Loaded = false;
};

struct TMpg123Functions {
    decltype(&mpg123_init) Init = nullptr;
    decltype(&mpg123_new) New = nullptr;
    decltype(&mpg123_delete) Delete = nullptr;
    decltype(&mpg123_param) Param = nullptr;
    decltype(&mpg123_format_none) FormatNone = nullptr;
    decltype(&mpg123_format) Format = nullptr;
    decltype(&mpg123_rates) Rates = nullptr;
    decltype(&mpg123_replace_reader_handle) ReplaceReaderHandle = nullptr;
    decltype(&mpg123_open_handle) OpenHandle = nullptr;
    decltype(&mpg123_close) Close = nullptr;
    decltype(&mpg123_getformat) GetFormat = nullptr;
    decltype(&mpg123_read) Read = nullptr;
    decltype(&mpg123_seek) Seek = nullptr;
    bool Loaded = false;
};

struct TESpeakFunctions {
    decltype(&espeak_Initialize) Initialize = nullptr;
    decltype(&espeak_SetSynthCallback) SetSynthCallback = nullptr;
    decltype(&espeak_SetVoiceByName) SetVoiceByName = nullptr;
    decltype(&espeak_SetParameter) SetParameter = nullptr;
    decltype(&espeak_Synth) Synth = nullptr;
    bool Loaded = false;
};

struct TFliteFunctions {
    decltype(&flite_init) Init = nullptr;
    decltype(&flite_synth_text) SynthText = nullptr;
    decltype(&flite_feat_set_float) FeatSetFloat = nullptr;
    decltype(&new_audio_streaming_info) NewAudioStreamingInfo = nullptr;
    decltype(&audio_streaming_info_val) AudioStreamingInfoVal = nullptr;
    decltype(&val_audio_streaming_info) ValAudioStreamingInfo = nullptr;
    decltype(&feat_set) FeatSet = nullptr;
    decltype(&feat_val) FeatVal = nullptr;
    decltype(&utt_wave) UttWave = nullptr;
    decltype(&delete_utterance) DeleteUtterance = nullptr;
    void* Handle = nullptr; // the open library, to find the folder its voices are installed in
    bool Loaded = false;
};

namespace MediaLibraries {

// Each opens its library on the first call (once per process) and then returns the same table; Loaded is
// false when the library or one of its functions is missing. Any thread may call them.
const TSdlFunctions& Sdl();
const TMpg123Functions& Mpg123();
const TESpeakFunctions& ESpeak();
const TFliteFunctions& Flite();

} // namespace MediaLibraries
