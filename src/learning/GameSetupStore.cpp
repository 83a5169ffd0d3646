/*
 * Reads the saved game setup from the configuration, writes it back, stores the place reached in a
 * book and reads the countdown of each difficulty. ReadGameSetup fills every field from its own
 * settings accessor and only then hands the whole setup to CheckStartupGame, so the check sees all
 * the fields together. WriteGameSetup writes the fields in a fixed order and turns the first
 * TAppError into a false return.
 */
#include "learning/GameSetupStore.h"

#include "common/AppError.h"
#include "store/BookPlaces.h"
#include "store/StartupCheck.h"

TGameSetup ReadGameSetup(TDataInterface& db, QStringList* problems) {
    TGameSetup setup;
    setup.StoreTableName = ReadStoreTableName();
    setup.WordCount = ReadWordCount();
    setup.BookName = ReadBookName();
    setup.TollGateIndex = ReadTollGateIndex();
    setup.Difficulty = ReadDifficulty();
    setup.BookType = ReadBookType();
    setup.GateKind = ReadGateKind();
    const QStringList corrected = CheckStartupGame(db, setup);
    // With a null problems pointer the check's messages are dropped, but the setup is still
    // returned.
    if (problems) *problems << corrected;
    return setup;
}

bool WriteGameSetup(const TGameSetup& setup, QString* error) {
    try {
        WriteStoreTableName(setup.StoreTableName);
        WriteWordCount(setup.WordCount);
        WriteBookName(setup.BookName);
        WriteTollGateIndex(setup.TollGateIndex);
        WriteDifficulty(setup.Difficulty);
        WriteBookType(setup.BookType);
        WriteGateKind(setup.GateKind);
    } catch (const TAppError& e) {
        if (error) *error = e.Message();
        return false;
    }
    return true;
}

bool KeepBookPlace(TDataInterface& db, const TGameSetup& setup, QString* error) {
    // A word list played apart from a book (no table), or a toll gate below 1, has no place to
    // keep; this counts as success.
    if (setup.StoreTableName.isEmpty() || setup.TollGateIndex < 1) return true;
    return SaveBookPlace(db, setup.StoreTableName, setup.TollGateIndex, setup.GateKind, error);
}

std::array<std::int32_t, 3> ReadCountdowns(QStringList* problems) {
    std::array<std::int32_t, 3> seconds{};
    for (const TDifficulty difficulty : {TDifficulty::Easy, TDifficulty::Harder, TDifficulty::Hard}) {
        // The slot is the difficulty's number less one. A difficulty numbered 1 therefore uses
        // slot 0, and DefaultCountdown[0] is its fallback.
        const auto slot = static_cast<std::size_t>(DifficultyToInt(difficulty) - 1);
        // A fresh string for each difficulty keeps an earlier message from being appended twice.
        QString problem;
        seconds[slot] = ReadLevelIntervalOr(difficulty, TGameSession::DefaultCountdown[slot], &problem);
        if (!problem.isEmpty() && problems) *problems << problem;
    }
    return seconds;
}
