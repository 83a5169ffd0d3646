#pragma once

#include "game/GameSession.h"

#include <QColor>
#include <QElapsedTimer>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QList>
#include <QMenu>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <vector>

// Where a card's text goes: its lines and the top-left corner of each.
struct TCardTextLayout {
    QStringList Lines;
    QList<QPoint> Origins;
    QColor Colour;
    // The phonetic under an English word when phonetics are shown, in PhoneticFont; empty otherwise.
    QStringList PhoneticLines;
    QList<QPoint> PhoneticOrigins;
    QFont PhoneticFont;
    // In listening mode an English card shows a speaker here instead of its word; empty otherwise.
    QRect Speaker;
};

// Shows the board of a game session and hands the pointer and the keyboard to it: a move tells the
// session which card is under the pointer (and leaving the view that none is), a release of the left (or
// any other but the right) button chooses that card, the right button opens the card's menu; the arrows
// move a focus ring over the cells, Space or Enter chooses the card in it, Escape puts the selected card
// down, the menu key opens the menu of the card in it. The ring shows only while the keyboard is in use: any
// of those keys (or the focus coming with Tab) brings it, a mouse button or the pointer moving to another
// card puts it away. It repaints whenever the session's board changes, a new layout included.
//
// The cards show only while they can be played: a game that waits for its start, or is paused, has a
// veil over the board that says how to go on, so no layout can be studied before its countdown runs.
// A wrong pair (the session names its two cards) is marked on both for a moment: a red outline and
// tint, and a short shake.
//
// The 4 x 5 grid is centred in the view and scaled from 128 x 96 cells: at the game area of the main
// window's default size (ReferenceWidth x ReferenceHeight) and at any size between that and the bare
// grid the cards have their natural size; a larger view grows them by the smaller of its two ratios to
// the reference size, a view too small for the bare grid shrinks them to fit.
//
// It paints no background of its own, so the parent's picture shows through the cards' transparent
// corners and around the grid.
class TBoardView : public QWidget {
    Q_OBJECT
public:
    static constexpr int CellWidth = 128;
    static constexpr int CellHeight = 96;
    // The game area of a main window of its default size (823 x 641).
    static constexpr int ReferenceWidth = 823;
    static constexpr int ReferenceHeight = 478;
    // How long the pointer or the focus ring rests on an English card in listening mode before it is
    // spoken, and how long the feedback of a pair lasts.
    static constexpr int DwellMilliseconds = 500;
    static constexpr int WrongPairMarkMilliseconds = 600;
    static constexpr int ClearFadeMilliseconds = 200;

    explicit TBoardView(TGameSession& session, QWidget* parent = nullptr);
    // An open card menu goes first, giving the countdown back.
    ~TBoardView() override;

    const TGameSession& Session() const { return FSession; }

    // ---- scaling ----
    // The smallest view in which every card stays readable (cards at three quarters of their size).
    static QSize MinimumBoardSize();
    // The cards' size against 128 x 96 at the view's current size.
    double Scale() const;
    // The whole grid, centred in the view.
    QRect BoardRect() const;
    // The card whose cell strictly contains the point (a cell's border lines belong to no card); -1 if none.
    std::int32_t CardIndexAt(int x, int y) const;
    // The cell of a card, in the view's pixels.
    QRect CellRect(std::int32_t index) const;

    // Pointer input, as the mouse handlers give it.
    void HoverAt(int x, int y);
    void ClickAt(int x, int y);

    // ---- keyboard ----
    // The cell with the focus ring: the top-left one whenever a toll gate is laid out, the card last
    // clicked after a click.
    std::int32_t FocusIndex() const { return FFocusIndex; }
    // The ring is drawn: the view has the focus and the keyboard is in use.
    bool FocusRingShown() const { return hasFocus() && FKeyboardInUse; }
    // Moves the ring by whole cells, stopping at the grid's edges; cleared cells can be crossed.
    void MoveFocus(int dx, int dy);

    // ---- the card's menu ----
    // The right button (on its release) and the menu key (on the card in the focus ring) open a small
    // menu on a card: 朗读 (the default: Enter takes it) and 加入生词本. Never on an empty or cleared
    // cell, nor while the veil hides the cards. The countdown stands while it is open, and nothing in
    // it chooses a card. Answers the menu opened (shown without waiting), or null.
    QMenu* OpenCardMenu(std::int32_t index, const QPoint& globalPos);
    // The menu open now; null when none is.
    QMenu* CardMenu() const { return FCardMenu; }

    // ---- modes ----
    // English cards show a speaker instead of the word; the player hears them.
    void SetListeningMode(bool on);
    bool ListeningMode() const { return FListening; }
    // English cards show their phonetic under the word.
    void SetShowPhonetic(bool on);
    bool ShowsPhonetic() const { return FShowPhonetic; }

    // ---- banner ----
    // A short message over the board; it ends after the time, or at once on a key press or click on the
    // view (which then does nothing else), and bannerFinished() follows. A new banner ends the old one.
    void ShowBanner(const QString& text, int milliseconds = 800);
    bool BannerShown() const { return !FBannerText.isEmpty(); }
    // Ends the banner at once (bannerFinished() follows).
    void EndBanner();
    QString BannerText() const { return FBannerText; }

    // Feedback of a pair (a wrong pair's mark, a cleared pair's fade) still running.
    bool FeedbackRunning() const { return !FEffects.empty(); }
    // The two cards of the wrong pair marked now; empty when no mark runs.
    TCardPair WrongPairShown() const;
    // The feedback runs on the view's own clock (milliseconds); a test drives it by hand instead.
    void SetFeedbackClock(std::function<qint64()> clock);

    // What the veil over the cards says, empty when the cards show: the game waits for its start (and
    // has cards to start with) or is paused. Its first line is the hint; a book's toll gate waiting for
    // its start adds the review offer's lines under it.
    QString VeilText() const;

    // ---- the day's review ----
    // The words due for review and the days in a row with reviews, as the window last counted them.
    void SetReviewOffer(std::int64_t dueWords, std::int32_t streakDays);
    std::int64_t DueWords() const { return FDueWords; }
    // What the veil of a book's toll gate adds under its hint: "17 个单词待复习 · 按 R 开始复习" while
    // words are due, "已连续学习 5 天" while there is a streak, one line each; empty when there is
    // neither, and while a list of words (the day's review itself, the mistakes) is played.
    QString ReviewOfferText() const;
    bool Veiled() const { return !VeilText().isEmpty(); }

    // Draws the board on the canvas: cards, focus ring, veil, banner and running feedback; the
    // paint handler calls it on the view itself.
    void Paint(QPainter& canvas) const;
    // Sets the card's font on the canvas and works out where its lines go.
    TCardTextLayout LayoutCardText(QPainter& canvas, std::int32_t index) const;

    QSize sizeHint() const override;

signals:
    // A card was clicked, or chosen with the keyboard, while the game does not take clicks (before the
    // start, paused: the veil is up).
    void clickedWhileIdle();
    // The player asked to hear a card's word (朗读 in the card's menu, or resting on an English card in
    // listening mode).
    void speakRequested(const QString& spelling);
    // The player asked to keep the card's word (for a meaning card, the word it belongs to) in the
    // 生词本: its spelling, phonetic and meaning as the book has them.
    void addToNewWordsRequested(const TWordInfo& word);
    void bannerFinished();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    struct TEffect {
        enum TKind { WrongPair, Fade } Kind;
        std::int32_t Index;
        qint64 Start; // on FClock
    };

    bool IsCard(std::int32_t index) const;
    // Left (or top) edge of the k-th column (row) from the grid's corner.
    int Edge(int k, int unit) const;
    // Chooses a card through the session and starts the fade of a pair it cleared.
    void ChooseCard(std::int32_t index);
    // Starts the mark of the wrong pair the session names.
    void MarkWrongPair(std::int32_t first, std::int32_t second);
    // How far (in pixels, signed) a card of a wrong pair is shaken off its cell at the time, and how
    // strongly its mark shows (1 down to 0).
    double ShakeOffset(const TEffect& effect, qint64 now) const;
    static double MarkStrength(const TEffect& effect, qint64 now);
    void UseKeyboard(bool on);
    void Speak(std::int32_t index);
    // Starts the wait before a card is spoken in listening mode.
    void ArmDwell(std::int32_t index);
    void DwellEnded();
    void StepEffects();
    qint64 Now() const;
    void NotifyFocusedCard();
    void LaidOut();

    const QImage& Picture(TCardState state, QSize size, qreal ratio) const;
    void DrawCard(QPainter& canvas, std::int32_t index, TCardState look) const;
    void DrawWrongPairMark(QPainter& canvas, std::int32_t index, double strength) const;
    void DrawCardText(QPainter& canvas, std::int32_t index) const;
    void DrawSpeaker(QPainter& canvas, const QRect& box, const QColor& colour) const;
    void DrawFocusRing(QPainter& canvas) const;
    void DrawVeil(QPainter& canvas, const QString& text) const;
    void DrawBanner(QPainter& canvas) const;

    // A card's text layout as last worked out, with what it was worked out from.
    struct TCachedLayout {
        QString Text, Pronunciation;
        QRect Cell;
        bool Meaning = false, Listening = false, Phonetic = false;
        int Dpi = 0;
        QFont Font;
        TCardTextLayout Layout;
    };
    const TCachedLayout& CachedLayout(QPainter& canvas, std::int32_t index) const;

    TGameSession& FSession;
    mutable std::vector<TCachedLayout> FTextLayouts; // by card
    QImage FHoveredPicture, FSelectedPicture, FIdlePicture, FSelectedHoveredPicture, FEmptyPicture;
    mutable QHash<quint64, QImage> FScaledPictures; // by state, cell size and pixel ratio

    std::int32_t FFocusIndex = 0;
    bool FKeyboardInUse = false; // the ring shows
    bool FListening = false;
    bool FShowPhonetic = false;

    QTimer FDwellTimer;
    std::int32_t FDwellIndex = -1;      // the card the wait is for
    std::int32_t FPointerCard = -1;     // the card under the pointer, as last seen
    std::int32_t FLastPointedCard = -1; // the last card the pointer was on since it came into the view

    QString FBannerText;
    QTimer FBannerTimer;
    bool FSwallowRelease = false; // the click that ended a banner

    QElapsedTimer FClock;
    std::function<qint64()> FFeedbackClock; // instead of FClock when set
    QTimer FEffectTimer;
    std::vector<TEffect> FEffects;
    std::uint64_t FLayouts = 0; // toll gates laid out so far
    std::int64_t FDueWords = 0;
    std::int32_t FStreakDays = 0;
    QPointer<QMenu> FCardMenu;
};
