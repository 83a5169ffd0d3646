#pragma once

#include "platform/AudioOutput.h"

#include <QString>

#include <memory>
#include <vector>

// One named stream of the sound player.
struct TPlayStream {
    QString StreamName;            // the caller's name; compared exactly (case matters)
    TAudioHandle StreamHandle = 0; // 0 when the file could not be opened
};
using TPlayStreams = std::vector<TPlayStream>;

// The sound player: the only way the program plays audio files. One effect channel for sounds played once
// (each new effect cuts the one before) and a list of named streams that loop (the background music is
// "mainplay"). Volumes are 0..100. It never reports an error: when there is no sound output, or a file
// cannot be played, the operation concerned simply makes no sound.
//
// Every operation returns at once and may be called from the window thread; decoding and output run on the
// output device's thread.
class TSoundPlayer {
public:
    // Plays through the program's sound output (the default device).
    TSoundPlayer();
    // Plays through the given output (for example one without a device, rendered by hand).
    explicit TSoundPlayer(std::shared_ptr<TAudioOutput> output);
    ~TSoundPlayer();
    TSoundPlayer(const TSoundPlayer&) = delete;
    TSoundPlayer& operator=(const TSoundPlayer&) = delete;

    // Plays a sound once on the effect channel, cutting off the effect still sounding.
    void PlayFile(const QString& FileName);
    // Appends a looping, stopped stream of that name (names need not be unique).
    void AddStream(const QString& FileName, const QString& StreamName);
    // Index of the first stream of that name; -1 when there is none.
    int FindStream(const QString& StreamName) const;
    // Starts, or resumes where it was stopped, the first stream of that name.
    void PlayStream(const QString& StreamName);
    void StopStream(const QString& StreamName);
    // Frees every stream of that name; the others keep their order.
    void FreeStream(const QString& StreamName);
    // Volume 0..100 of the first stream of that name, as a gain of Volume / 100 (not limited).
    void SetStreamVolume(int Volume, const QString& StreamName);
    // The first stream's volume 0..100 (its gain × 100, halves to even); 0 when there is no such stream.
    int GetStreamVolume(const QString& StreamName) const;

    // Whether sound can be played at all; decided once, at creation.
    bool Ready() const { return FReady; }
    // The most recent effect's stream; 0 when none was created or the last one could not be.
    TAudioHandle EffectStream() const { return FEffectStream; }
    const TPlayStreams& PlayStreams() const { return FPlayStreams; }
    // The file of the most recent effect, and how many effects were started (diagnostics and tests).
    const QString& EffectFile() const { return FEffectFile; }
    int EffectCount() const { return FEffectCount; }
    // The most recent effect is still sounding.
    bool EffectPlaying() const;
    const std::shared_ptr<TAudioOutput>& Output() const { return FOutput; }

private:
    bool FReady = false;
    TAudioHandle FEffectStream = 0;
    QString FEffectFile;
    int FEffectCount = 0;
    TPlayStreams FPlayStreams;
    std::shared_ptr<TAudioOutput> FOutput;
};
