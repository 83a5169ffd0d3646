#pragma once

#include "common/WordInfo.h"
#include "store/Dictionary.h"
#include "store/WordLookup.h"

#include <QCompleter>
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QStringListModel;
class QTextBrowser;
class QToolButton;
class TDataInterface;

// Offers the ten most frequent words of the dictionary beginning with what is typed in a line, as a popup
// under it, case ignored; choosing one puts it into the line and tells `chosen`.
class TDictionaryCompleter : public QCompleter {
    Q_OBJECT
public:
    TDictionaryCompleter(TDictionary& dictionary, QLineEdit* line);

    // The words offered for the text now in the line (what the popup lists).
    QStringList Offered() const;

signals:
    void chosen(const QString& word);

private:
    void Offer(const QString& typed);

    TDictionary& FDictionary;
    QStringListModel* FModel;
};

// 查词: the offline dictionary's entry of a word (phonetic, meanings, exam tags, inflections, example
// sentences) with the installed books that hold it; a word only the player's books know is shown from
// them. For a word it cannot find it says so and offers the nearest spellings ("您要找的是不是…"), each a
// link that looks it up. "朗读" asks to hear the word, "加入生词本" to keep it in 我的生词本 (the owner
// answers with ShowStatus), "在线查词" to open the online dictionary; none of them closes the window.
class TWordLookupDialog : public QDialog {
    Q_OBJECT
public:
    TWordLookupDialog(TDictionary& dictionary, TDataInterface& data, const QString& typed,
                      QWidget* parent = nullptr);

    QLineEdit* wordEdit;
    QToolButton* lookUpButton;
    QLabel* headLabel;         // the word and its phonetic
    QToolButton* speakButton;  // 朗读
    QTextBrowser* resultView;  // the entry, or why nothing was found
    QLabel* statusLabel;       // what the last 加入生词本 did
    QPushButton* addButton;    // 加入生词本
    QPushButton* onlineButton; // 在线查词
    QPushButton* closeButton;  // 关闭
    TDictionaryCompleter* completer;

    // Looks the text up and shows the result; the line shows the text.
    void LookUp(const QString& typed);
    // What is shown now.
    const TDictionaryAnswer& Answer() const { return FAnswer; }
    const std::vector<TWordLookupHit>& BookHits() const { return FBookHits; }
    QStringList NearestWords() const { return FNearest; }
    // The word 加入生词本 keeps: the entry's spelling, phonetic and card-sized meaning (or the books'); an
    // empty spelling when nothing was found.
    TWordInfo WordToKeep() const;
    // The entry as plain text, one line per field (what resultView shows).
    QString ResultText() const;
    void ShowStatus(const QString& text);

signals:
    void speakRequested(const QString& word);
    void keepRequested(const TWordInfo& word);
    void onlineRequested(const QString& typed);

private:
    void Show();

    TDictionary& FDictionary;
    TDataInterface& FData;
    TDictionaryAnswer FAnswer;
    std::vector<TWordLookupHit> FBookHits;
    QStringList FNearest;
    QString FTyped;
};
