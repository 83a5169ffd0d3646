#pragma once

#include "common/Settings.h"
#include "common/WordInfo.h"
#include "store/LearnerRecord.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <vector>

class TDataInterface;

// What the status bar says of the words due for review: those whose review time has come by now, the
// words the day's review round plays. The words done today are in the tool tip, counted as 学习统计
// counts them (each word once).
struct TDueSummary {
    QString Text; // "待复习 12 词", "待复习 0 词 · 下次复习：明天", "学习记录不可用"
    QString ToolTip;       // what 待复习 means and "今日已复习 20 词"; why the record cannot be used
    std::int64_t Due = -1; // the words due; -1 when the record cannot be used
};
TDueSummary SummariseDueWords(TDataInterface& db, const QDateTime& now);

// The day's review round: the words most overdue first, at most ReviewRoundWords of them.
struct TReviewRound {
    static constexpr std::int32_t ReviewRoundWords = 100;
    static QString Name() { return QStringLiteral("今日复习"); }

    TWordInfos Words;             // empty when nothing is due or the record could not be read
    std::vector<TGateKind> Kinds; // the kind of each of its toll gates, in turn
    QString Error;                // the record could not be read: why, for the player
    QString NothingDue;           // nothing is due: what to tell the player (when the next words come due)
};
// `choice` is how the round is played (ReviewGateKindAuto, or a kind's number; see PlanRound).
TReviewRound PrepareReviewRound(TDataInterface& db, const QDateTime& now,
                                std::int32_t choice = ReviewGateKindAuto);

// A list of words played apart from a book, ready for the session: the words in the order played and
// the kind of each toll gate of WordsPerTollGate words.
struct TRoundPlan {
    TWordInfos Words;
    std::vector<TGateKind> Kinds;
};
// 自动 plays a word by spelling once the record shows it known: met at least KnownAfterMeetings times and
// remembered across days (a stability of at least KnownStabilityDays). Every other word (met once or
// twice, or forgotten again and again) is matched, where the cards help.
constexpr std::int32_t KnownAfterMeetings = 3;
constexpr double KnownStabilityDays = 3.0;
bool KnownForRecall(const TRecordedWord& word);
// The plan of a list for `choice`: with a kind's number every toll gate is of that kind and the order
// stays; with ReviewGateKindAuto the words to match come first and the known ones after them, each in
// their own toll gates, each group in the list's order. `records` are the record's rows of the words
// (any order; a word without one is new to the record, so matched).
TRoundPlan PlanRound(const TWordInfos& words, const std::vector<TRecordedWord>& records, std::int32_t choice);
// The same, reading the words' rows from the record; a record that cannot be read plans every toll gate
// as matching under 自动.
TRoundPlan PlanRound(TDataInterface& db, const TWordInfos& words, std::int32_t choice);

// "今天 08:30", "明天", "后天", "3月5日", "2027年3月5日": when something happens, seen from now.
QString DayText(const QDateTime& time, const QDateTime& now);
