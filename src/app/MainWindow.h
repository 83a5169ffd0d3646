#pragma once

#include "app/BoardView.h"
#include "common/Settings.h"
#include "common/Shuffle.h"
#include "common/TextUtils.h"

#include <QMainWindow>

#include <memory>

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QStatusBar;
class QToolBar;
class QToolButton;
class TSoundPlayer;
class TDataInterface;
class TWordSpeaker;

// The main window: the board, the game flow across toll gates, the recent toll gates, the menus and
// the tool bar. It owns the board, the speech engine and the sound player.
class TMainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainWindow(TDataInterface& data, QWidget* parent = nullptr);
    ~TMainWindow() override;

    // ---- controls ----
    QToolBar* tbar;
    QToolButton* sbStart;
    QToolButton* sbReStart;
    QToolButton* btnContinue;
    QToolButton* btnPause;
    QToolButton* sbLevel;
    QMenu* PopupMenu1;
    QAction* N27;
    QAction* N28;
    QAction* N29;
    QCheckBox* cbSpeech;
    QCheckBox* cbBackGround;
    QToolButton* sbRecord;

    QGroupBox* sGroupBox1;
    QWidget* panQueryWord;
    QLabel* sLabelFX5;
    QLineEdit* ediQueryWord;
    QToolButton* sbQueryWord;

    QGroupBox* gbTitle;
    QWidget* panTitle;
    QLabel* labBook;
    QProgressBar* pbTime;
    QLabel* labTimeTitleValue;
    QLabel* labGate;
    QLabel* sLabelFX2;
    QLabel* labScore;

    QWidget* panGame;
    QLabel* imgMain;
    QStatusBar* sStatusBar1;

    // ---- menu ----
    QMenu* N1;
    QAction* N6;
    QAction* N20;
    QAction* N21;
    QAction* N7;
    QMenu* nRecently;
    QAction* N4;
    QAction* N3;
    QAction* N2;
    QMenu* N12;
    QMenu* N14;
    QAction* N8;
    QAction* N9;
    QAction* N10;
    QAction* N18;
    QAction* N16;
    QAction* N15;
    QAction* N37;
    QAction* N36;
    QAction* N38;
    QAction* N32;
    QAction* N34;
    QAction* N33;
    QAction* N35;
    QAction* N17;
    QMenu* miUI;
    QAction* N30; // the separator after the default style
    QMenu* N19;
    QAction* N11;
    QAction* N5;
    QAction* N39;
    QAction* N22;
    QAction* nWebGuide;
    QAction* N13;
    QAction* N23;
    QAction* N25;
    QAction* nSupport;

    // ---- state, for the tests ----
    TBoardView* BoardView() const { return FBoardView; }
    const TGameSetup& GameSetup() const { return FGameSetup; }
    int BaseScore() const { return FBaseScore; }
    TSoundPlayer* SoundPlayer() const { return FSoundPlayer.get(); }
    TWordSpeaker* WordSpeaker() const { return FWordSpeaker.get(); }

    // ---- handlers ----
    void sbStartClick();
    void sbReStartClick();
    void btnPauseClick();
    void btnContinueClick();
    void N27Click(QAction* sender);
    void cbSpeechClick();
    void N16Click();
    void sbRecordClick();
    void N6Click();
    void N4Click();
    void N20Click();
    void N21Click();
    void N22Click();
    void N23Click();
    void N25Click();
    void N34Click();
    void N33Click();
    void N11Click();
    void N5Click();
    void N39Click();
    void N13Click();
    void nWebGuideClick();
    void sbQueryWordClick();
    void beijing1Click(QAction* sender);
    void cbBackGroundClick();
    void N15Click();
    void PlayBackMusic();
    void ShowBackgroundPicture();
    // The address the online dictionary opens for a typed word (empty for blank text).
    static QString QueryWordAddress(const QString& typed);
    void N36Click();
    void N38Click();
    void N2Click();
    void RecentItemClick(QAction* sender);
    void JoinGameOver(QObject* sender, TJoinGateOver overType);
    void JoinLevelTimeChange(QObject* sender);
    void JoinScoreChange(QObject* sender);

    void LoadTollGate(int n);
    void ShowGateInfo();
    void ReadyGame();
    void SetButtonState(bool start, bool reStart, bool cont, bool pause, bool level);
    void AskRecordScore(int score);
    void LoadRecentMenu();
    void AddRecentGame(const TGameSetup& para);
    void LoadGamePara();
    void SaveGamePara();
    void InitGame();
    void FreeGame();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateToolBar();
    void CreateBands();
    void CreateMenu();
    void FormShow();
    void PrepareStyleMenu();
    void FormResize();
    void CheckLevelItems(int level);
    int LevelInterval(int level) const;

    TDataInterface& FData;
    TBoardView* FBoardView = nullptr; // child of panGame
    TGameSetup FGameSetup;
    std::unique_ptr<TWordSpeaker> FWordSpeaker;
    std::unique_ptr<TSoundPlayer> FSoundPlayer;
    int FBaseScore = 0;
    bool FShown = false;
};
