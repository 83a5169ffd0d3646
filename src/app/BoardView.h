#pragma once

#include "common/Settings.h"
#include "common/Shuffle.h"
#include "common/TextUtils.h"
#include "store/BookCatalogue.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <vector>

class TSoundPlayer;
class TWordSpeaker;

// Why a toll gate ended, or which kind of layout happened.
enum TJoinGateOver { jgoSuccess, jgoError, jgoOvertime };

// A toll gate was laid out / play stopped.
using TJoinGateChange = std::function<void(QObject* Sender, TJoinGateOver OverType)>;
// A countdown tick happened / the score may have changed.
using TJoinGameChange = std::function<void(QObject* Sender)>;

// A card's cell in board pixels.
struct TCellBounds {
    std::int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
    bool operator==(const TCellBounds&) const = default;
};

// One card of the board.
struct TJoinItem {
    TCellBounds Bounds;
    QString Text;           // the English word, or its Chinese meaning; empty on a filler cell
    bool IsMeaning = false; // true for the Chinese card
    TWordInfo Word;         // the whole word the card belongs to; empty on a filler cell
    std::uint8_t State = 0; // 0 hovered, 1 selected, 2 idle, 3 selected and hovered, 4 cleared or filler
    std::int32_t Index = 0; // position in Cards; 0 on a filler cell
    std::int32_t Row = 0;   // 1-based
    std::int32_t Col = 0;   // 1-based
};
using TJoinItems = std::vector<TJoinItem>;

// Where a card's text goes: its lines and the top-left corner of each.
struct TCardTextLayout {
    QStringList Lines;
    QList<QPoint> Origins;
    QColor Colour;
};

// The board: a grid of cards for one toll gate at a time, its matching rules, score and countdown,
// the selection sounds and the spoken words. It paints no background of its own, so the parent's
// picture shows through the cards' transparent corners.
class TBoardView : public QWidget {
    Q_OBJECT
public:
    static constexpr int CellWidth = 128;
    static constexpr int CellHeight = 96;
    static constexpr int ErrorLimit = 8; // consecutive wrong pairs allowed; the next ends the toll gate

    explicit TBoardView(QWidget* owner = nullptr);
    ~TBoardView() override;

    // Sets up the grid and the word list, lays out toll gate 1 and starts the countdown.
    void InitBoard(std::int32_t rows, std::int32_t cols, const TWordInfos& words, TSoundPlayer* soundPlayer,
                   TWordSpeaker* speechEngine);
    // Replaces the word list; nothing else changes until the next layout.
    void SetWords(const TWordInfos& words);
    // Back to toll gate 1 with score 0 and the countdown running.
    void RestartGame();
    void StopTimer();
    void StartTimer();
    void SetLevel(std::int32_t level);

    // Pointer input (the mouse handlers call these, then repaint).
    void HoverAt(int x, int y);
    void ClickAt(int x, int y);
    // The countdown tick.
    void DoTimer();

    std::int32_t CardIndexAt(int x, int y) const;
    std::int32_t GetSelectedIndex() const;

    // Draws every card on the canvas; the paint handler calls it on the board itself.
    void Paint(QPainter& canvas);
    // Sets the card's font on the canvas and works out where its lines go.
    TCardTextLayout LayoutCardText(QPainter& canvas, const TJoinItem& card) const;

    // Properties.
    std::int32_t TollGateIndex() const { return FTollGateIndex; }
    std::int32_t TollGateCount() const { return FTollGateCount; }
    std::int32_t RecordTime() const { return FRecordTime; }
    std::int32_t Score() const { return FScore; }
    std::int32_t Level() const { return FLevel; }
    bool HasSpeech() const { return FHasSpeech; }
    void SetHasSpeech(bool value) { FHasSpeech = value; }
    std::int32_t LevelInterval1() const { return FLevelInterval[0]; }
    std::int32_t LevelInterval2() const { return FLevelInterval[1]; }
    std::int32_t LevelInterval3() const { return FLevelInterval[2]; }
    void SetLevelInterval1(std::int32_t seconds) { FLevelInterval[0] = seconds; }
    void SetLevelInterval2(std::int32_t seconds) { FLevelInterval[1] = seconds; }
    void SetLevelInterval3(std::int32_t seconds) { FLevelInterval[2] = seconds; }

    const TJoinItems& Cards() const { return FCards; }
    const TWordInfos& Words() const { return FWords; }
    std::int32_t RowCount() const { return FRowCount; }
    std::int32_t ColCount() const { return FColCount; }
    std::int32_t PairCount() const { return FPairCount; }
    std::int32_t ErrorCount() const { return FErrorCount; }
    bool TimerRunning() const { return FCountdownTimer.isActive(); }

    // Events; unassigned ones are not fired.
    TJoinGateChange OnTollGateChange;
    TJoinGateChange OnGameOver;
    TJoinGameChange OnLevelTimeChange;
    TJoinGameChange OnScoreChang;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void BuildTollGate(std::int32_t gate);
    void FinishTollGate(TJoinGateOver overType);
    void DoGameOver(TJoinGateOver overType);
    void ReplayTollGate();
    bool AllCleared() const;
    void PlaySound(const char* name);
    void DrawCardText(QPainter& canvas, std::size_t index);
    void FireTollGateChange(TJoinGateOver overType);
    void FireScoreChange();

    QImage FMoveBmp, FSelectedBmp, FNoneBmp, FMoveSelectedBmp, FNoneNoneBmp;
    TSoundPlayer* FSoundPlayer = nullptr;  // not owned
    TWordSpeaker* FSpeechEngine = nullptr; // not owned
    bool FHasSpeech = true;
    std::int32_t FLevelInterval[3] = {80, 60, 30};
    TJoinItems FCards;
    std::int32_t FRowCount = 4;
    std::int32_t FColCount = 5;
    std::int32_t FPairCount = 0;
    TWordInfos FWords;
    QTimer FCountdownTimer;
    std::int32_t FLevel = 1;
    std::int32_t FRecordTime = 0;
    std::int32_t FErrorCount = 0;
    std::int32_t FScore = 0;
    std::int32_t FTollGateIndex = 0;
    std::int32_t FTollGateCount = 0;
};
