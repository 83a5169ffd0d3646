#pragma once

#include "common/WordInfo.h"
#include "game/GameSession.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <cstdint>
#include <vector>

class TDataInterface;

// One word as the player reads it after a toll gate: how it went and when it comes back for review.
struct TSummaryRow {
    TWordInfo Word;
    TGrade Grade = TGrade::Again;
    std::int32_t WrongPairs = 0; // wrong pairs it took part in
    std::int32_t Mistakes = 0;   // of them, those the player paired it wrongly in (its card first)
    bool Unfinished = false;     // its pair was still on the board when the toll gate ended
    bool Missed = false;         // paired wrongly, or unfinished
    QString HowItWent; // "答对", "配错 2 次", "未完成", "配错 1 次，未完成"; at the kinds that
                       // ask one word at a time "答错 1 次", "提示 2 个字母后答对", "第二次答对"
    QString ComesBack; // "明天", "3天后", "5月20日"; empty when the record cannot say
};

// The rows of a toll gate's (or a word list's) grades, in their order, with each word's next review as
// the learner's record holds it once the grades are written. The rows come back always; when the record
// cannot be read they have no ComesBack, and *error says why.
std::vector<TSummaryRow> SummariseGrades(TDataInterface& db, const QList<TWordGrade>& grades,
                                         const QDateTime& now, QString* error = nullptr);

// When a word comes back, seen from now: "今天", "明天", "后天", "3天后" (up to a month), then the day
// ("5月20日", another year "2028年5月20日").
QString ComesBackText(const QDateTime& due, const QDateTime& now);
