// The toll gates that ask one word at a time, in the real main window: each kind played by keyboard
// alone, the typing field that no input method composes into, the veil, the kind kept with the book,
// and what a screen reader is told.
#include "DialogDriver.h"
#include "ScriptedMessages.h"
#include "StoreFixture.h"
#include "app/BookDialog.h"
#include "app/MainWindow.h"
#include "app/RecallGateView.h"
#include "app/SummaryWindow.h"
#include "media/WordSpeaker.h"
#include "platform/IniFile.h"
#include "store/BookCatalogue.h"

#include <QActionGroup>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

namespace {

// Twenty words of at least four letters (a slip is let through to a second try only in those), two
// toll gates of ten.
const QStringList BookLines = {
    "apple[ˈæpl]苹果",      "banana[bəˈnɑːnə]香蕉",   "cherry[ˈtʃeri]樱桃",      "lemon[ˈlemən]柠檬",
    "mango[ˈmæŋɡəʊ]芒果",   "orange[ˈɒrɪndʒ]橙子",    "peach[piːtʃ]桃子",        "grape[ɡreɪp]葡萄",
    "melon[ˈmelən]甜瓜",    "papaya[pəˈpaɪə]木瓜",    "tomato[təˈmɑːtəʊ]西红柿", "potato[pəˈteɪtəʊ]土豆",
    "carrot[ˈkærət]胡萝卜", "onion[ˈʌnjən]洋葱",      "garlic[ˈɡɑːlɪk]大蒜",     "pepper[ˈpepə]辣椒",
    "celery[ˈseləri]芹菜",  "cabbage[ˈkæbɪdʒ]卷心菜", "spinach[ˈspɪnɪtʃ]菠菜",   "pumpkin[ˈpʌmpkɪn]南瓜",
};

struct Game {
    TStoreFixture Store;
    QString Table;

    Game() {
        const std::int32_t key = Store.ImportBook(QStringLiteral("水果蔬菜"), BookLines);
        Table = GetBookStoreTable(Store.Db, key);
        WriteSysString("StoreTableName", Table);
        WriteSysInteger("WordCount", static_cast<int>(BookLines.size()));
        WriteSysString("BookName", QStringLiteral("水果蔬菜"));
        WriteSysInteger("TollGateIndex", 1);
        WriteSysInteger("Level", 1);
        WriteSysInteger("BookType", 0);
        WriteSysInteger("LevelInterval1", 80);
        WriteSysInteger("PlaySound", 0);
    }
};

void ShowActive(TMainWindow& w) {
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
}

QWidget* Focused() {
    return QApplication::focusWidget();
}

// Keys as the player presses them, wherever the focus is.
void Press(Qt::Key key) {
    QVERIFY(Focused());
    QTest::keyClick(Focused(), key);
}
void Type(const QString& text) {
    QVERIFY(Focused());
    QTest::keyClicks(Focused(), text);
    QTest::keyClick(Focused(), Qt::Key_Return);
}

const TRecallGate& Gate(TMainWindow& w) {
    return *w.Session().Recall();
}

QString Asked(TMainWindow& w) {
    return Gate(w).AskedWord().Spelling;
}

// F2 starts the game; the banner of the toll gate ends at the next key.
void StartByKeyboard(TMainWindow& w) {
    QTest::keyClick(&w, Qt::Key_F2);
    QCOMPARE(w.Session().State(), TGameState::Playing);
    if (w.RecallView()->BannerShown()) Press(Qt::Key_Space);
    QVERIFY(!w.RecallView()->BannerShown());
}

// The right answer for the word asked, by keys alone.
void AnswerRightly(TMainWindow& w) {
    if (Gate(w).Kind() == TGateKind::ListenChoose)
        Press(static_cast<Qt::Key>(Qt::Key_1 + Gate(w).RightChoice()));
    else
        Type(Asked(w));
}

// A word one slip away from the spelling: its last two letters swapped.
QString Slip(const QString& spelling) {
    QString slip = spelling;
    std::swap(slip[slip.size() - 1], slip[slip.size() - 2]);
    return slip;
}

} // namespace

class TestRecallGates : public QObject {
    Q_OBJECT

private slots:
    void eachKindPlaysThroughByKeyboardAlone_data() {
        QTest::addColumn<int>("kind");
        QTest::newRow("拼写") << GateKindToInt(TGateKind::Spelling);
        QTest::newRow("听写") << GateKindToInt(TGateKind::Dictation);
        QTest::newRow("听音选义") << GateKindToInt(TGateKind::ListenChoose);
    }
    void eachKindPlaysThroughByKeyboardAlone() {
        QFETCH(int, kind);
        const TGateKind gateKind = GateKindFromInt(kind);
        const bool heard = gateKind != TGateKind::Spelling;
        const bool typed = gateKind != TGateKind::ListenChoose;
        Game game;
        TScriptedMessages messages;
        TMainWindow w(game.Store.Db);
        ShowActive(w);
        QVERIFY(w.BoardView()->isVisible() && !w.RecallView()->isVisible());

        // The kind is chosen in the menu: the same toll gate, laid out anew, waiting for its start.
        w.gateKindActions[static_cast<std::size_t>(kind)]->trigger();
        QCOMPARE(w.Session().GateKind(), gateKind);
        QVERIFY(w.gateKindActions[static_cast<std::size_t>(kind)]->isChecked());
        QCOMPARE(w.gateKindButton->text(), GateKindCaption(gateKind));
        QVERIFY(w.RecallView()->isVisible() && !w.BoardView()->isVisible());
        QCOMPARE(w.Session().State(), TGameState::Ready);
        // Nothing of the question shows (or is heard) before the start.
        QVERIFY(w.RecallView()->Veiled());
        QVERIFY(!w.RecallView()->AnswerField()->isVisible());
        QVERIFY(w.WordSpeaker()->LastText().isEmpty());
        QCOMPARE(w.RecallView()->accessibleDescription(), QString("按 开始游戏 (F2) 开始"));
        // The countdown of a toll gate where the player types is twice the difficulty's.
        QCOMPARE(w.timeBar->maximum(), typed ? 160 : 80);

        QSignalSpy graded(&w.Session(), &TGameSession::tollGateGraded);
        StartByKeyboard(w);
        QCOMPARE(w.RecallView()->ProgressText(),
                 GateKindCaption(gateKind) + QStringLiteral(" · 第 1 / 10 词"));
        QVERIFY(w.statusLine->currentMessage().contains(GateKindCaption(gateKind)));
        // The keys are where the toll gate is played.
        if (typed)
            QCOMPARE(Focused(), w.RecallView()->AnswerField());
        else
            QCOMPARE(Focused(), w.RecallView()->ChoiceButton(0));
        // A word that is heard is said as it is asked; a spelling toll gate never says it first.
        QCOMPARE(w.WordSpeaker()->LastText(), heard ? Asked(w) : QString());
        if (heard) {
            w.WordSpeaker()->Speak(QStringLiteral("something else"));
            Press(TRecallGateView::RepeatKey);
            QCOMPARE(w.WordSpeaker()->LastText(), Asked(w));
            const int rate = w.WordSpeaker()->GetRate();
            w.WordSpeaker()->Speak(QStringLiteral("something else"));
            Press(TRecallGateView::SlowRepeatKey);
            QCOMPARE(w.WordSpeaker()->LastText(), Asked(w));
            QCOMPARE(w.WordSpeaker()->GetRate(), rate); // slowed for that word only
        } else {
            Press(TRecallGateView::RepeatKey);
            QVERIFY(w.WordSpeaker()->LastText().isEmpty());
        }

        // 1: a wrong answer shows the right one, which is given once more before the next word.
        const QString wrong = Asked(w);
        if (typed) {
            Type(QStringLiteral("zzzz"));
            QCOMPARE(Gate(w).Step(), TRecallGate::TStep::ShowingAnswer);
            QVERIFY(w.RecallView()->ResultText().contains(wrong));
            QVERIFY(w.RecallView()->ResultText().contains(QStringLiteral("请照着再输入一次")));
            QVERIFY(w.RecallView()->AnswerField()->text().isEmpty());
        } else {
            const int right = Gate(w).RightChoice();
            Press(static_cast<Qt::Key>(Qt::Key_1 + (right + 1) % int(Gate(w).Choices().size())));
            QCOMPARE(Gate(w).Step(), TRecallGate::TStep::ShowingAnswer);
            QVERIFY(w.RecallView()->ResultText().contains(wrong));
            QVERIFY(w.RecallView()->ResultText().contains(QStringLiteral("第 %1 项").arg(right + 1)));
            QVERIFY(w.RecallView()->ChoiceButton(right)->accessibleDescription().contains("正确答案"));
            QCOMPARE(Focused(), w.RecallView()->ChoiceButton(right));
        }
        QCOMPARE(w.Session().Mistakes(), 1);
        AnswerRightly(w);
        QCOMPARE(Gate(w).DoneCount(), 1);
        QCOMPARE(w.RecallView()->ProgressText(),
                 GateKindCaption(gateKind) + QStringLiteral(" · 第 2 / 10 词"));
        QCOMPARE(w.scoreLabel->text(), QString("0")); // no points for a copied answer
        // The word just answered is shown with its meaning.
        QVERIFY(w.RecallView()->LastWordText().contains(wrong));
        QVERIFY(w.RecallView()->LastWordText().contains(
            Gate(w).DealtWords()[static_cast<std::size_t>(Gate(w).LastDone())].Meaning));
        if (heard) QCOMPARE(w.WordSpeaker()->LastText(), Asked(w)); // the next word is heard at once

        QString slipped, hinted;
        if (typed) {
            // 2: one slip away gets a second try.
            slipped = Asked(w);
            Type(Slip(slipped));
            QCOMPARE(Gate(w).Step(), TRecallGate::TStep::TryingAgain);
            QVERIFY(w.RecallView()->ResultText().startsWith(QStringLiteral("差一点，再试一次")));
            Type(slipped);
            // 3: Tab reveals the first letter, and the focus stays in the field.
            hinted = Asked(w);
            Press(Qt::Key_Tab);
            QCOMPARE(Focused(), w.RecallView()->AnswerField());
            QCOMPARE(Gate(w).Revealed(), hinted.left(1));
            QVERIFY(w.RecallView()->BlanksText().startsWith(hinted.left(1)));
            // Case and blanks around the word do not matter.
            Type(QStringLiteral("  ") + hinted.toUpper() + QStringLiteral(" "));
            QCOMPARE(Gate(w).DoneCount(), 3);
        }
        while (w.Session().Recall() && Gate(w).Asked() >= 0 && w.Session().Prompt() == TGamePrompt::None)
            AnswerRightly(w);

        // The toll gate is cleared: its summary is read and closed with Enter.
        QTRY_VERIFY(w.SummaryWindow() && w.SummaryWindow()->isVisible());
        QTest::keyClick(w.SummaryWindow()->wordTable, Qt::Key_Return);
        QTRY_VERIFY(!w.SummaryWindow());
        QCOMPARE(graded.size(), 1);
        const auto grades = graded[0][0].value<QList<TWordGrade>>();
        QCOMPARE(grades.size(), 10);
        for (const TWordGrade& grade : grades) {
            const QString spelling = grade.Word.Spelling;
            const TGrade expected = spelling == wrong                           ? TGrade::Again
                                    : spelling == slipped || spelling == hinted ? TGrade::Hard
                                                                                : grade.Grade;
            QCOMPARE(grade.Grade, expected);
            if (spelling != wrong && spelling != slipped && spelling != hinted)
                QVERIFY(grade.Grade == TGrade::Good || grade.Grade == TGrade::Easy);
        }
        // The next toll gate is played with the same kind, and the keys are there already.
        QTRY_COMPARE(w.Session().TollGate(), 2);
        QCOMPARE(w.Session().GateKind(), gateKind);
        if (w.RecallView()->BannerShown()) Press(Qt::Key_Space);
        QCOMPARE(Focused(), typed ? static_cast<QWidget*>(w.RecallView()->AnswerField())
                                  : static_cast<QWidget*>(w.RecallView()->ChoiceButton(0)));
        QVERIFY(w.Session().Score() > 0);
    }

    void aKindChangedAfterPointsAsksFirstAndWaitsForTheStart() {
        Game game;
        TScriptedMessages messages;
        TMainWindow w(game.Store.Db);
        ShowActive(w);
        w.SetGateKind(TGateKind::Spelling);
        StartByKeyboard(w);
        AnswerRightly(w);
        QVERIFY(w.Session().Score() > 0);

        // Kept: nothing changes, and the menus still show the kind played.
        messages.Answers = {false};
        w.gateKindActions[static_cast<std::size_t>(GateKindToInt(TGateKind::Dictation))]->trigger();
        QTRY_VERIFY(!messages.Shown.isEmpty());
        QTRY_COMPARE(w.Session().Prompt(), TGamePrompt::None);
        QCOMPARE(w.Session().GateKind(), TGateKind::Spelling);
        QCOMPARE(w.Session().State(), TGameState::Playing);
        QVERIFY(w.gateKindActions[static_cast<std::size_t>(GateKindToInt(TGateKind::Spelling))]->isChecked());

        // Given up: the toll gate is laid out anew with the kind and waits, veiled, with no banner over
        // the veil; the banner comes with the start.
        messages.Answers = {true};
        w.gateKindActions[static_cast<std::size_t>(GateKindToInt(TGateKind::Dictation))]->trigger();
        QTRY_COMPARE(w.Session().GateKind(), TGateKind::Dictation);
        QTRY_COMPARE(w.Session().State(), TGameState::Ready);
        QVERIFY(
            w.gateKindActions[static_cast<std::size_t>(GateKindToInt(TGateKind::Dictation))]->isChecked());
        QCOMPARE(w.Session().Score(), 0);
        QVERIFY(w.RecallView()->Veiled());
        QVERIFY(!w.RecallView()->BannerShown());
        QTest::keyClick(&w, Qt::Key_F2);
        QVERIFY(w.RecallView()->BannerShown());
        QCOMPARE(w.RecallView()->BannerText(), QString("第 1 关"));
    }

    // A toll gate given up for another (its points lost) waits for its start under the veil: the banner
    // of the new toll gate comes with the start, never over the veil.
    void aBannerNeverShowsOverTheVeil_data() {
        QTest::addColumn<int>("kind");
        QTest::newRow("连连看") << GateKindToInt(TGateKind::Pairing);
        QTest::newRow("拼写") << GateKindToInt(TGateKind::Spelling);
    }
    void aBannerNeverShowsOverTheVeil() {
        QFETCH(int, kind);
        Game game;
        TScriptedMessages messages;
        TMainWindow w(game.Store.Db);
        ShowActive(w);
        w.SetGateKind(GateKindFromInt(kind));
        const auto bannerShown = [&w] {
            return w.Session().Recall() ? w.RecallView()->BannerShown() : w.BoardView()->BannerShown();
        };
        QTest::keyClick(&w, Qt::Key_F2);
        QVERIFY(bannerShown());
        if (w.Session().Recall()) {
            Press(Qt::Key_Space);
            AnswerRightly(w);
        } else {
            QTest::keyClick(w.BoardView(), Qt::Key_Escape); // ends the banner
            const std::vector<TCard>& cards = w.Session().Board().Cards();
            for (int j = 1; j < int(cards.size()); ++j)
                if (cards[j].Word.Spelling == cards[0].Word.Spelling) {
                    w.Session().Select(0);
                    w.Session().Select(j);
                }
        }
        QVERIFY(w.Session().Score() > 0);
        QVERIFY(!bannerShown());

        messages.Answers = {true}; // give up the points for toll gate 2
        w.Session().GoToTollGate(2);
        QTRY_COMPARE(w.Session().TollGate(), 2);
        QCOMPARE(w.Session().State(), TGameState::Ready);
        QVERIFY(!bannerShown());
        QTest::keyClick(&w, Qt::Key_F2);
        QVERIFY(bannerShown());
    }

    void eachBookComesBackWithTheKindItWasPlayedWith() {
        Game game;
        const std::int32_t other = game.Store.ImportBook(QStringLiteral("第二本书"), BookLines.mid(0, 12));
        SetBookDefault(game.Store.Db, other, 1);
        TScriptedMessages messages;
        // Down the tree to the book, the kind shown for it read, another kind chosen when asked, Enter.
        QString kindShown;
        auto choose = [&kindShown](const QString& name, std::optional<TGateKind> kind = std::nullopt) {
            return [name, kind, &kindShown](TBookDialog* d) {
                QTest::keyClick(d->bookTree, Qt::Key_Home);
                for (int i = 0; i < 20 && d->bookTree->currentItem()->text(0) != name; ++i)
                    QTest::keyClick(d->bookTree, Qt::Key_Down);
                QCOMPARE(d->bookNameEdit->text(), name);
                kindShown = d->gateKindCombo->currentText();
                if (kind) d->gateKindCombo->setCurrentIndex(d->gateKindCombo->findData(GateKindToInt(*kind)));
                QTest::keyClick(d->bookTree, Qt::Key_Return);
            };
        };
        {
            TMainWindow w(game.Store.Db);
            ShowActive(w);
            w.SetGateKind(TGateKind::Spelling);
            QCOMPARE(w.Session().GateKind(), TGateKind::Spelling);

            // A book never played comes with matching.
            WhenDialogOpens<TBookDialog>(choose(QStringLiteral("第二本书")));
            w.chooseBookAction->trigger();
            QCOMPARE(kindShown, QString("连连看"));
            QCOMPARE(w.GameSetup().StoreTableName, GetBookStoreTable(game.Store.Db, other));
            QCOMPARE(w.Session().GateKind(), TGateKind::Pairing);
            QVERIFY(w.BoardView()->isVisible());
            // It is chosen in the dialog to be played by listening.
            WhenDialogOpens<TBookDialog>(choose(QStringLiteral("第二本书"), TGateKind::ListenChoose));
            w.chooseBookAction->trigger();
            QCOMPARE(w.Session().GateKind(), TGateKind::ListenChoose);
            QVERIFY(w.RecallView()->isVisible());

            // The first book comes back with spelling, as it was left.
            WhenDialogOpens<TBookDialog>(choose(QStringLiteral("水果蔬菜")));
            w.chooseBookAction->trigger();
            QCOMPARE(kindShown, QString("拼写"));
            QCOMPARE(w.GameSetup().StoreTableName, game.Table);
            QCOMPARE(w.Session().GateKind(), TGateKind::Spelling);
            QVERIFY(
                w.gateKindActions[static_cast<std::size_t>(GateKindToInt(TGateKind::Spelling))]->isChecked());

            // A recent toll gate of the other book comes back with the kind that book was played with.
            QAction* recent = nullptr;
            for (QAction* item : w.recentMenu->actions())
                if (item->text().startsWith(QStringLiteral("第二本书"))) recent = item;
            QVERIFY(recent);
            recent->trigger();
            QCOMPARE(w.GameSetup().StoreTableName, GetBookStoreTable(game.Store.Db, other));
            QCOMPARE(w.Session().GateKind(), TGateKind::ListenChoose);
            WhenDialogOpens<TBookDialog>(choose(QStringLiteral("水果蔬菜")));
            w.chooseBookAction->trigger();
            QCOMPARE(w.Session().GateKind(), TGateKind::Spelling);
            QVERIFY(w.close());
        }
        // The next start goes on with the book and its kind; the other book still has its own.
        TMainWindow w(game.Store.Db);
        ShowActive(w);
        QCOMPARE(w.Session().GateKind(), TGateKind::Spelling);
        QVERIFY(w.RecallView()->isVisible() && !w.BoardView()->isVisible());
        QCOMPARE(w.gateKindButton->text(), QString("拼写"));
        WhenDialogOpens<TBookDialog>(choose(QStringLiteral("第二本书")));
        w.chooseBookAction->trigger();
        QCOMPARE(kindShown, QString("听音选义"));
        QCOMPARE(w.Session().GateKind(), TGateKind::ListenChoose);
    }

    void theWayReviewsArePlayedIsKept() {
        Game game;
        TScriptedMessages messages;
        {
            TMainWindow w(game.Store.Db);
            ShowActive(w);
            const QList<QAction*> ways = w.reviewKindGroup->actions();
            QCOMPARE(ways.size(), 5);
            QCOMPARE(ways[0]->text(), QString("自动"));
            QVERIFY(ways[0]->isChecked()); // the default
            ways[3]->trigger();            // 听写
            QCOMPARE(ReadReviewGateKind(), GateKindToInt(TGateKind::Dictation));
            QVERIFY(w.close());
        }
        TMainWindow w(game.Store.Db);
        ShowActive(w);
        for (QAction* way : w.reviewKindGroup->actions())
            QCOMPARE(way->isChecked(), way->data().toInt() == GateKindToInt(TGateKind::Dictation));
    }

    void theFieldTakesLettersAndNoInputMethodComposes() {
        Game game;
        TScriptedMessages messages;
        TMainWindow w(game.Store.Db);
        ShowActive(w);
        w.SetGateKind(TGateKind::Spelling);
        StartByKeyboard(w);
        TRecallField* field = w.RecallView()->AnswerField();
        QCOMPARE(Focused(), field);
        QVERIFY(!field->testAttribute(Qt::WA_InputMethodEnabled));
        QVERIFY(!field->inputMethodQuery(Qt::ImEnabled).toBool());
        for (const Qt::InputMethodHint hint :
             {Qt::ImhLatinOnly, Qt::ImhNoPredictiveText, Qt::ImhNoAutoUppercase})
            QVERIFY(field->inputMethodHints().testFlag(hint));

        // What an input method composes or commits in Chinese never enters; plain letters do.
        struct Case {
            QString Preedit, Commit, Expected;
        };
        const Case cases[] = {
            {QStringLiteral("pingguo"), QString(), QString()},
            {QString(), QStringLiteral("苹果"), QString()},
            {QString(), QStringLiteral("a苹"), QString()},
            {QString(), QStringLiteral("apple"), QStringLiteral("apple")},
        };
        for (const Case& c : cases) {
            field->clear();
            QInputMethodEvent event(c.Preedit, {});
            if (!c.Commit.isEmpty()) event.setCommitString(c.Commit);
            QApplication::sendEvent(field, &event);
            QCOMPARE(field->text(), c.Expected);
        }
        // Pasted text goes through the same door.
        field->clear();
        field->insert(QStringLiteral("香蕉"));
        QVERIFY(field->text().isEmpty());
        // The attribute stays off when the field becomes editable again (QLineEdit turns it back on).
        field->setReadOnly(true);
        field->setReadOnly(false);
        QVERIFY(!field->testAttribute(Qt::WA_InputMethodEnabled));

        // The window's single-letter keys type into the field; P does not pause, Pause does.
        field->clear();
        QTest::keyClicks(field, QStringLiteral("pr"));
        QCOMPARE(field->text(), QString("pr"));
        QCOMPARE(w.Session().State(), TGameState::Playing);
        QTest::keyClick(field, Qt::Key_Pause);
        QCOMPARE(w.Session().State(), TGameState::Paused);
        // Paused: the question is veiled and the keys leave the field.
        QVERIFY(w.RecallView()->Veiled());
        QVERIFY(!field->isVisible());
        QVERIFY(Focused() != field);
        QTest::keyClick(Focused(), Qt::Key_P);
        QCOMPARE(w.Session().State(), TGameState::Playing);
        QCOMPARE(Focused(), field);
    }

    void aScreenReaderHearsTheQuestionTheChoicesAndTheResult() {
        Game game;
        TScriptedMessages messages;
        TMainWindow w(game.Store.Db);
        ShowActive(w);
        w.SetGateKind(TGateKind::Spelling);
        StartByKeyboard(w);
        TRecallGateView* view = w.RecallView();
        const TWordInfo word = Gate(w).AskedWord();
        QCOMPARE(view->accessibleName(), QString("单词问答"));
        const QString description = view->AnswerField()->accessibleDescription();
        QVERIFY(description.contains(word.Meaning));
        QVERIFY(description.contains(QStringLiteral("%1 个字母").arg(word.Spelling.size())));
        Type(QStringLiteral("xxxx"));
        QVERIFY(view->AnswerField()->accessibleDescription().contains(word.Spelling));
        QVERIFY(view->findChild<QLabel*>("recallResult")->accessibleName().contains(word.Spelling));

        w.SetGateKind(TGateKind::ListenChoose); // points lost: none yet, so nothing is asked
        QCOMPARE(w.Session().GateKind(), TGateKind::ListenChoose);
        StartByKeyboard(w);
        // Tab goes round the choices and stays on them.
        QCOMPARE(Focused(), view->ChoiceButton(0));
        for (int i = 1; i <= int(Gate(w).Choices().size()); ++i) {
            Press(Qt::Key_Tab);
            QCOMPARE(Focused(), view->ChoiceButton(i % int(Gate(w).Choices().size())));
        }
        QTest::keyClick(Focused(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(Focused(), view->ChoiceButton(int(Gate(w).Choices().size()) - 1));
        for (int i = 0; i < int(Gate(w).Choices().size()); ++i) {
            QPushButton* button = view->ChoiceButton(i);
            QCOMPARE(button->accessibleName(), QStringLiteral("%1. %2").arg(i + 1).arg(Gate(w).Choices()[i]));
            QVERIFY(button->accessibleDescription().contains(QStringLiteral("按 %1").arg(i + 1)));
        }
    }

    void listeningModeLeavesTheRecallGatesAsTheyAre() {
        Game game;
        TScriptedMessages messages;
        TMainWindow w(game.Store.Db);
        ShowActive(w);
        w.SetListeningMode(true);
        w.SetGateKind(TGateKind::Spelling);
        StartByKeyboard(w);
        // The meaning is shown, the word is not heard before it is answered.
        QCOMPARE(w.RecallView()->QuestionText(), Gate(w).AskedWord().Meaning);
        QVERIFY(w.WordSpeaker()->LastText().isEmpty());
        w.SetShowPhonetic(true);
        QCOMPARE(w.RecallView()->findChild<QLabel*>("recallPhonetic")->text(),
                 Gate(w).AskedWord().Pronunciation);
        QVERIFY(w.RecallView()->findChild<QLabel*>("recallPhonetic")->isVisible());
    }
};

QTEST_MAIN(TestRecallGates)
#include "tst_RecallGates.moc"
