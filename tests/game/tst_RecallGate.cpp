// The toll gates that ask for one word at a time (spelling, dictation, listen and choose), played through
// the session as the window plays them: answers, hints, second tries, the right answer shown after a
// wrong one, and the grades, points and countdown that follow.
#include "game/GameSession.h"
#include "game/RecallGate.h"

#include <QSignalSpy>
#include <QtTest>

#include <map>

namespace {

TWordInfo Word(const QString& spelling, const QString& meaning) {
    TWordInfo word;
    word.Spelling = spelling;
    word.Meaning = meaning;
    return word;
}

const TWordInfos Book = {
    Word(QStringLiteral("abandon"), QStringLiteral("v. 放弃")),
    Word(QStringLiteral("o'clock"), QStringLiteral("adv. …点钟")),
    Word(QStringLiteral("well-known"), QStringLiteral("a. 著名的")),
    Word(QStringLiteral("zoo"), QStringLiteral("n. 动物园")),
};

TGameSetup Setup(TGateKind kind, std::int32_t words) {
    TGameSetup setup;
    setup.StoreTableName = QStringLiteral("book");
    setup.BookName = QStringLiteral("课本");
    setup.WordCount = words;
    setup.TollGateIndex = 1;
    setup.GateKind = kind;
    return setup;
}

// A session on `words` (one toll gate), of the kind, playing.
struct TPlay {
    TGameSession Session;
    TWordInfos Words;
    QList<TWordGrade> Grades;
    QList<std::pair<QString, std::int32_t>> MeaningReads;

    TPlay(TGateKind kind, const TWordInfos& words, const QStringList& pool = {}) : Words(words) {
        Session.SetWordSource([this](const QString&, std::int32_t gate, TWordInfos& out, QString*) {
            if (gate != 1) return false;
            out = Words;
            return true;
        });
        Session.SetMeaningSource([this, pool](const QString& table, std::int32_t gate) {
            MeaningReads.append({table, gate});
            return pool;
        });
        QObject::connect(&Session, &TGameSession::tollGateGraded,
                         [this](const QList<TWordGrade>& grades) { Grades = grades; });
        Session.Load(Setup(kind, static_cast<std::int32_t>(words.size())));
        Session.Start();
    }
    const TRecallGate& Gate() const { return *Session.Recall(); }
    QString Asked() const { return Gate().AskedWord().Spelling; }
    TGateMove Answer(const QString& text) { return Session.Take(TGateInput::Answer(text)); }
    TGateMove Choose(std::int32_t choice) { return Session.Take(TGateInput::Choose(choice)); }
    TGrade GradeOf(const QString& spelling) const {
        for (const TWordGrade& grade : Grades)
            if (grade.Word.Spelling == spelling) return grade.Grade;
        return TGrade(-1);
    }
    // Answers every word asked at this toll gate rightly, after `seconds` each.
    void AnswerRest(std::int32_t seconds) {
        const std::int32_t tollGate = Session.TollGate();
        while (Session.Recall() && Gate().Asked() >= 0 && Session.State() == TGameState::Playing &&
               Session.TollGate() == tollGate) {
            for (std::int32_t s = 0; s < seconds; ++s)
                Session.Tick();
            if (Session.GateKind() == TGateKind::ListenChoose)
                Choose(Gate().RightChoice());
            else
                Answer(Asked());
        }
    }
};

} // namespace

class TestRecallGate : public QObject {
    Q_OBJECT

private slots:
    void answersAreComparedAsTheLearnerMeansThem_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("spelling");
        QTest::addColumn<bool>("same");
        QTest::addColumn<bool>("oneSlip");
        QTest::newRow("exact") << "abandon"
                               << "abandon" << true << false;
        QTest::newRow("case and blanks around") << "  Abandon \t"
                                                << "abandon" << true << false;
        QTest::newRow("upper-case word typed lower") << "aids"
                                                     << "AIDS" << true << false;
        QTest::newRow("typographic apostrophe") << QStringLiteral("o’clock") << "o'clock" << true << false;
        QTest::newRow("en dash for a hyphen")
            << QStringLiteral("well–known") << "well-known" << true << false;
        QTest::newRow("blanks inside, several as one") << "ice   cream"
                                                       << "ice cream" << true << false;
        QTest::newRow("the hyphen left out is no match") << "wellknown"
                                                         << "well-known" << false << true;
        QTest::newRow("dots of an abbreviation kept") << "b.c."
                                                      << "B.C." << true << false;
        QTest::newRow("letter missing") << "abandn"
                                        << "abandon" << false << true;
        QTest::newRow("letter extra") << "abandoon"
                                      << "abandon" << false << true;
        QTest::newRow("letter wrong") << "abendon"
                                      << "abandon" << false << true;
        QTest::newRow("neighbours swapped") << "abadnon"
                                            << "abandon" << false << true;
        QTest::newRow("two slips") << "abndn"
                                   << "abandon" << false << false;
        QTest::newRow("short word: no slip allowed") << "zo"
                                                     << "zoo" << false << false;
        QTest::newRow("empty answer") << "   "
                                      << "zoo" << false << false;
        QTest::newRow("another word") << "abolish"
                                      << "abandon" << false << false;
    }
    void answersAreComparedAsTheLearnerMeansThem() {
        QFETCH(QString, typed);
        QFETCH(QString, spelling);
        QFETCH(bool, same);
        QFETCH(bool, oneSlip);
        QCOMPARE(TRecallGate::SameWord(typed, spelling), same);
        QCOMPARE(TRecallGate::OneSlipAway(typed, spelling), oneSlip);
    }

    // Each word asked once, in some order; a right answer clears it with its points and asks the next.
    void spellingAsksEveryWordOnceAndScoresRightAnswers() {
        TPlay play(TGateKind::Spelling, Book);
        QCOMPARE(play.Session.GateKind(), TGateKind::Spelling);
        QVERIFY(play.Session.Board().AllCleared()); // no cards
        QCOMPARE(play.Gate().WordCount(), 4);
        QStringList asked;
        QSignalSpy cleared(&play.Session, &TGameSession::scoreChanged);
        while (play.Gate().Asked() >= 0) {
            asked << play.Asked();
            QCOMPARE(play.Gate().DoneCount(), asked.size() - 1);
            const TGateMove move = play.Answer(play.Asked().toUpper() + QStringLiteral(" "));
            QCOMPARE(move.Kind, TGateMove::TKind::Cleared);
            QVERIFY(move.Earned);
        }
        asked.sort();
        QCOMPARE(asked, QStringList({"abandon", "o'clock", "well-known", "zoo"}));
        QCOMPARE(play.Session.Score(), 4 * TGameSession::PointsPerPair);
        QCOMPARE(play.Grades.size(), 4);
        for (const TWordGrade& grade : play.Grades) {
            QVERIFY(grade.Cleared);
            QCOMPARE(grade.Grade, TGrade::Easy); // answered at once
        }
    }

    // The grade says what happened: clean → Good (Easy when quick), a hint or a second try → Hard, a
    // wrong answer → Again, a word never answered → Again. The copy typed after a wrong answer earns
    // nothing.
    void spellingGradesWhatHappened() {
        // The order is shuffled: act on whatever is asked.
        QMap<QString, TGrade> expected;
        TPlay real(TGateKind::Spelling, Book);
        // 1st word: slow but clean → Good.
        const QString slow = real.Asked();
        for (int s = 0; s < 30; ++s)
            real.Session.Tick();
        QCOMPARE(real.Answer(slow).Kind, TGateMove::TKind::Cleared);
        expected[slow] = TGrade::Good;
        // 2nd word: a hint first → Hard.
        const QString hinted = real.Asked();
        QCOMPARE(real.Session.Take(TGateInput::Hint()).Kind, TGateMove::TKind::Looked);
        QCOMPARE(real.Gate().Revealed(), hinted.left(1));
        QVERIFY(real.Gate().Blanks().startsWith(hinted.left(1)));
        real.Answer(hinted);
        expected[hinted] = TGrade::Hard;
        // 3rd word: wrong, then the copy → Again, no points for it.
        const QString wrong = real.Asked();
        const std::int32_t score = real.Session.Score();
        QCOMPARE(real.Answer(QStringLiteral("xylophone")).Kind, TGateMove::TKind::Wrong);
        QCOMPARE(real.Gate().Step(), TRecallGate::TStep::ShowingAnswer);
        QCOMPARE(real.Gate().LastAnswer(), QStringLiteral("xylophone"));
        QCOMPARE(real.Asked(), wrong); // asked again, the answer shown
        QCOMPARE(real.Session.Mistakes(), 1);
        const TGateMove copy = real.Answer(wrong);
        QCOMPARE(copy.Kind, TGateMove::TKind::Cleared);
        QVERIFY(!copy.Earned);
        QCOMPARE(real.Session.Score(), score);
        expected[wrong] = TGrade::Again;
        // The last word is left when the countdown ends → Again, not cleared.
        const QString left = real.Asked();
        expected[left] = TGrade::Again;
        while (real.Session.State() == TGameState::Playing)
            real.Session.Tick();
        QCOMPARE(real.Session.Prompt(), TGamePrompt::ShowAnswers);
        QCOMPARE(real.Grades.size(), 4);
        for (auto it = expected.begin(); it != expected.end(); ++it)
            QCOMPARE(real.GradeOf(it.key()), it.value());
        for (const TWordGrade& grade : real.Grades)
            QCOMPARE(grade.Cleared, grade.Word.Spelling != left);
    }

    // One slip away: a second try, no mistake counted; right then → Hard, wrong again → Again with the
    // answer shown. A short word gets no second try.
    void aSlipGetsOneSecondTry() {
        for (const bool rightAtSecond : {true, false}) {
            TPlay play(TGateKind::Dictation, {Book[0]});
            QSignalSpy mistakes(&play.Session, &TGameSession::mistakesChanged);
            QCOMPARE(play.Answer(QStringLiteral("abandn")).Kind, TGateMove::TKind::NearMiss);
            QCOMPARE(play.Gate().Step(), TRecallGate::TStep::TryingAgain);
            QCOMPARE(play.Session.Mistakes(), 0);
            if (rightAtSecond) {
                QCOMPARE(play.Answer(QStringLiteral("abandon")).Kind, TGateMove::TKind::Cleared);
                QCOMPARE(play.GradeOf("abandon"), TGrade::Hard);
            } else {
                QCOMPARE(play.Answer(QStringLiteral("abanden")).Kind, TGateMove::TKind::Wrong);
                QCOMPARE(play.Gate().Step(), TRecallGate::TStep::ShowingAnswer);
                play.Answer(QStringLiteral("abandon"));
                QCOMPARE(play.GradeOf("abandon"), TGrade::Again);
            }
        }
        TPlay shortWord(TGateKind::Spelling, {Book[3]});
        QCOMPARE(shortWord.Answer(QStringLiteral("zo")).Kind, TGateMove::TKind::Wrong);
    }

    // Hints go letter by letter over the signs between them, and never give the last letter away.
    void hintsRevealLettersButNeverTheLast() {
        TPlay play(TGateKind::Spelling, {Book[2]}); // well-known
        QCOMPARE(play.Gate().Blanks(), QStringLiteral("____-_____"));
        QStringList revealed;
        for (int i = 0; i < 12; ++i)
            if (play.Session.Take(TGateInput::Hint()).Kind == TGateMove::TKind::Looked)
                revealed << play.Gate().Revealed();
        QCOMPARE(revealed.size(), 8);
        QCOMPARE(revealed[4], QStringLiteral("well-k"));
        QCOMPARE(play.Gate().Blanks(), QStringLiteral("well-know_"));
        QCOMPARE(play.Session.Recall()->Outcomes()[0].Hints, 8);
    }

    // Empty answers and the inputs of other kinds change nothing.
    void foreignInputsAreIgnored() {
        TPlay spelling(TGateKind::Spelling, Book);
        QCOMPARE(spelling.Answer(QStringLiteral("  ")).Kind, TGateMove::TKind::Ignored);
        QCOMPARE(spelling.Choose(0).Kind, TGateMove::TKind::Ignored);
        QCOMPARE(spelling.Session.Take(TGateInput::Point(0)).Kind, TGateMove::TKind::Ignored);
        TPlay listening(TGateKind::ListenChoose, Book);
        QCOMPARE(listening.Answer(listening.Asked()).Kind, TGateMove::TKind::Ignored);
        QCOMPARE(listening.Session.Take(TGateInput::Hint()).Kind, TGateMove::TKind::Ignored);
        QCOMPARE(listening.Choose(7).Kind, TGateMove::TKind::Ignored);
        QCOMPARE(listening.Gate().DoneCount(), 0);
        // Nothing is taken while paused.
        spelling.Session.Pause();
        QCOMPARE(spelling.Answer(spelling.Asked()).Kind, TGateMove::TKind::Ignored);
    }

    // Four distinct meanings, the right one among them; the toll gate's own words first, then the pool;
    // never the same meaning twice, nor the meaning of another word of the same spelling.
    void listeningOffersFourDistinctMeanings() {
        TWordInfos words = {Word("bank", "n. 银行"), Word("bank", "n. 河岸"), Word("bench", "n. 长凳"),
                            Word("bend", "v. 弯曲")};
        const QStringList pool = {"n. 长凳", "n.  长凳", "v. 弯曲", "n. 河岸", "a. 大胆的", "n. 乐队"};
        for (int round = 0; round < 20; ++round) {
            TPlay play(TGateKind::ListenChoose, words, pool);
            QVERIFY(play.MeaningReads.value(0) == std::make_pair(QStringLiteral("book"), 1));
            while (play.Gate().Asked() >= 0) {
                const TRecallGate& gate = play.Gate();
                const QStringList choices = gate.Choices();
                QCOMPARE(choices.size(), 4);
                QCOMPARE(choices[gate.RightChoice()], gate.AskedWord().Meaning);
                QStringList keys;
                for (QString c : choices)
                    keys << c.remove(QLatin1Char(' '));
                keys.removeDuplicates();
                QCOMPARE(keys.size(), 4);
                if (gate.AskedWord().Spelling == QLatin1String("bank")) {
                    const QString other = gate.AskedWord().Meaning == QStringLiteral("n. 银行")
                                              ? QStringLiteral("n. 河岸")
                                              : QStringLiteral("n. 银行");
                    QVERIFY2(
                        !choices.contains(other),
                        qPrintable(choices.join('|') + QStringLiteral(" asked ") + gate.AskedWord().Meaning));
                }
                play.Choose(gate.RightChoice());
            }
        }
    }

    // A wrong choice shows the right one, which must be chosen to go on: the word is Again and earns
    // nothing; choosing the same wrong one again is no new mistake.
    void aWrongChoiceIsShownAndChosenOnceMore() {
        TPlay play(TGateKind::ListenChoose, Book);
        const QString asked = play.Asked();
        const std::int32_t right = play.Gate().RightChoice();
        const std::int32_t wrong = (right + 1) % 4;
        QCOMPARE(play.Choose(wrong).Kind, TGateMove::TKind::Wrong);
        QCOMPARE(play.Gate().WrongChoice(), wrong);
        QCOMPARE(play.Choose(wrong).Kind, TGateMove::TKind::Ignored);
        QCOMPARE(play.Session.Mistakes(), 1);
        const TGateMove move = play.Choose(right);
        QCOMPARE(move.Kind, TGateMove::TKind::Cleared);
        QVERIFY(!move.Earned);
        QCOMPARE(play.Session.Score(), 0);
        play.AnswerRest(0);
        QCOMPARE(play.GradeOf(asked), TGrade::Again);
    }

    // Typing gets twice the countdown; a wrong answer after too many in a row ends the toll gate as at
    // matching.
    void countdownAndMistakesInARow() {
        TPlay spelling(TGateKind::Spelling, Book);
        QCOMPARE(spelling.Session.SecondsTotal(), 2 * TGameSession::DefaultCountdown[0]);
        TPlay listening(TGateKind::ListenChoose, Book);
        QCOMPARE(listening.Session.SecondsTotal(), TGameSession::DefaultCountdown[0]);
        for (int i = 0; i <= TGameSession::MistakesAllowed; ++i)
            spelling.Answer(QStringLiteral("qqqqqq"));
        QCOMPARE(spelling.Session.Prompt(), TGamePrompt::ShowAnswers);
        QCOMPARE(spelling.Session.Failure(), TTollGateFailure::TooManyMistakes);
    }

    // The kind can change mid-book: the same toll gate is laid out anew of the new kind. A list plays
    // each of its toll gates with the kind given for it, the setup's kind past them.
    void kindsOfABookAndOfAList() {
        TPlay play(TGateKind::Pairing, Book);
        QVERIFY(!play.Session.Recall());
        QCOMPARE(play.Session.Board().Cards().size(), std::size_t(20));
        play.Session.SetGateKind(TGateKind::Dictation);
        QCOMPARE(play.Session.GateKind(), TGateKind::Dictation);
        QCOMPARE(play.Session.Setup().GateKind, TGateKind::Dictation);
        QCOMPARE(play.Session.State(), TGameState::Ready);
        QCOMPARE(play.Session.TollGate(), 1);

        TWordInfos list;
        for (int i = 0; i < 25; ++i)
            list.push_back(Word(QStringLiteral("word%1").arg(i), QStringLiteral("义%1").arg(i)));
        play.Session.PlayWordList(QStringLiteral("今日复习"), list,
                                  {TGateKind::Pairing, TGateKind::Spelling});
        QList<TGateKind> kinds;
        for (int gate = 1; gate <= 3; ++gate) {
            play.Session.GoToTollGate(gate);
            QCOMPARE(play.Session.TollGate(), gate);
            kinds << play.Session.GateKind();
        }
        QCOMPARE(kinds, QList<TGateKind>({TGateKind::Pairing, TGateKind::Spelling, TGateKind::Dictation}));
        // Gate 2 of the list played by spelling; its grades come as at any toll gate.
        play.Session.GoToTollGate(2);
        play.Session.Start();
        play.AnswerRest(0);
        QCOMPARE(play.Grades.size(), 10);
        // The book comes back with its own kind.
        play.Session.ReturnToBook();
        for (int guard = 0; guard < 3 && play.Session.Prompt() != TGamePrompt::None; ++guard)
            play.Session.AnswerPrompt(play.Session.Prompt() == TGamePrompt::ConfirmAbandon);
        QVERIFY(!play.Session.PlaysWordList());
        QCOMPARE(play.Session.GateKind(), TGateKind::Dictation);
    }
};

QTEST_GUILESS_MAIN(TestRecallGate)
#include "tst_RecallGate.moc"
