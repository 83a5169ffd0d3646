#pragma once

#include "game/GameSession.h"

#include <QAccessible>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>

class QFrame;
class QLabel;
class QPushButton;

// The field a recall toll gate's answer is typed into. It takes English as typed on the keys, never
// through an input method: a Chinese input method left on would otherwise compose pinyin from the
// letters and swallow them, so the field tells every input method it takes no composition and drops
// what one commits anyway unless it is plain Latin text. Tab asks for a hint instead of moving the focus.
class TRecallField : public QLineEdit {
    Q_OBJECT
public:
    explicit TRecallField(QWidget* parent = nullptr);

    // What the field accepts: printable ASCII, typographic apostrophes and dashes.
    static bool Acceptable(const QString& text);

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

signals:
    void hintRequested();

protected:
    bool event(QEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    void TurnInputMethodOff();
};

// Shows the toll gate of a session that asks one word at a time (spelling, dictation, listen and
// choose) and hands the player's answers to it:
//   拼写      the meaning (and the phonetic when phonetics are shown), one blank per letter, a field;
//             Enter answers, Tab reveals the next letter
//   听写      the word is heard (wordAsked), blanks and a field as above; F3 says it again, F4 slowly
//   听音选义  the word is heard; four meanings numbered 1–4, chosen with the keys 1–4 or a click
// A typed answer one slip away asks for a second try; after a wrong answer the right one is shown
// beside the wrong one and given once more before the next word. The word answered last is shown with
// its meaning under the question.
//
// Like the board, it shows nothing to think over while the game waits for its start or is paused: a
// veil says how to go on (its text comes from SetVeilSource, the board's own), and a banner can be
// shown over it. Its fonts grow with the view as the board's cards do.
class TRecallGateView : public QWidget {
    Q_OBJECT
public:
    static constexpr Qt::Key RepeatKey = Qt::Key_F3;
    static constexpr Qt::Key SlowRepeatKey = Qt::Key_F4;

    explicit TRecallGateView(TGameSession& session, QWidget* parent = nullptr);

    const TGameSession& Session() const { return FSession; }

    // The meaning's phonetic is shown at spelling toll gates.
    void SetShowPhonetic(bool on);
    bool ShowsPhonetic() const { return FShowPhonetic; }
    // What the veil says for the session's state (empty: no veil).
    void SetVeilSource(std::function<QString()> source);
    QString VeilText() const { return FVeilSource ? FVeilSource() : QString(); }
    bool Veiled() const;

    // Shows the gate as it is now (also the veil's text, after what it shows has changed).
    void Refresh();
    // Puts the keyboard where the toll gate is played: the field, or the first choice.
    void FocusAnswer();

    // ---- banner ----
    // As the board's: ends after the time or at a key press or click, and bannerFinished() follows.
    void ShowBanner(const QString& text, int milliseconds = 800);
    bool BannerShown() const;
    QString BannerText() const;
    // Ends the banner at once (bannerFinished() follows).
    void EndBanner();

    // ---- what is shown, for the tests and the screen reader ----
    TRecallField* AnswerField() const { return FField; }
    QPushButton* ChoiceButton(int i) const { return FChoices[static_cast<std::size_t>(i)]; }
    QString ProgressText() const;
    QString QuestionText() const;
    QString BlanksText() const;
    // What the last answer did ("差一点，再试一次", the right spelling after a wrong one, …).
    QString ResultText() const;
    // What to do now, with the keys.
    QString KeysText() const;
    // The word answered last and its meaning.
    QString LastWordText() const;

    // Answers for the player, as Enter in the field and the keys 1–4 do.
    void Answer(const QString& text);
    void Choose(std::int32_t choice);
    void Hint();
    // Says the word asked again (slowly: at a lower rate).
    void Repeat(bool slowly);

signals:
    // A word was asked while the game plays (its turn came, the game started or went on after a banner):
    // the window speaks it at the kinds that are heard.
    void wordAsked(const QString& spelling);
    void repeatRequested(const QString& spelling, bool slowly);
    // Enter, a key 1–4 or a click while the game does not take answers.
    void clickedWhileIdle();
    void bannerFinished();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Tab and Shift+Tab go round the four choices: the keys never wander off the question.
    bool focusNextPrevChild(bool next) override;

private:
    const TRecallGate* Gate() const { return FSession.Recall(); }
    bool Playing() const { return FSession.State() == TGameState::Playing; }
    // After an answer the view made: what it did, in words.
    void TookMove(const TGateMove& move);
    void LaidOut();
    void ScaleFonts();
    void PlacePanel();
    // Emits wordAsked once per word asked, once the game plays and no banner is shown.
    void AnnounceAsked();
    void Notify(QWidget* widget, QAccessible::Event event);

    TGameSession& FSession;
    QFrame* FPanel;
    QLabel* FProgress;
    QLabel* FQuestion;
    QLabel* FPhonetic;
    QLabel* FBlanks;
    QLabel* FResult;
    TRecallField* FField;
    QWidget* FChoiceBox;
    std::array<QPushButton*, 4> FChoices{};
    QLabel* FKeys;
    QLabel* FLastWord;
    QLabel* FVeil;
    QLabel* FBanner;
    QTimer FBannerTimer;
    bool FShowPhonetic = false;
    std::function<QString()> FVeilSource;
    QString FResultText;        // what the last answer did, until the next one
    std::uint64_t FLayouts = 0; // toll gates laid out so far
    // The word announced last: the layout, the word's place and how many were done then.
    std::uint64_t FAnnouncedLayout = 0;
    std::int32_t FAnnouncedWord = -1;
    std::int32_t FAnnouncedDone = -1;
};
