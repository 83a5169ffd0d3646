/*
 * Runs the 查词 window: each lookup asks the offline dictionary first, then the player's books, and
 * only when both fail fetches the nearest spellings. LookUp stores the answer, book hits and near
 * spellings in members and then calls Show, which rebuilds the heading, buttons and HTML view from
 * them alone. ResultText and WordToKeep read the same members, so they always describe the last
 * lookup. TDictionaryCompleter fills a popup from the dictionary as the user types, and choosing
 * from it starts a lookup. Links in the view use a private "word:" scheme that feeds back into
 * LookUp.
 */
#include "app/WordLookupDialog.h"

#include "platform/Fonts.h"
#include "store/DataInterface.h"

#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringListModel>
#include <QStyle>
#include <QTextBrowser>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Adds title marks unless the name already starts with one: "Book" becomes "《Book》", while
// "《Book》" is left as is. Only the opening mark is checked.
QString Quoted(const QString& name) {
    return name.startsWith(QStringLiteral("《")) ? name : QStringLiteral("《") + name + QStringLiteral("》");
}

// The books holding the hits, each once, in title marks.
QStringList BookNames(const std::vector<TWordLookupHit>& hits) {
    // Duplicates are compared after quoting, so "Book" and "《Book》" count once. Books keep the
    // order in which the hits first name them.
    QStringList books;
    for (const TWordLookupHit& hit : hits)
        for (const QString& book : hit.Books)
            if (!books.contains(Quoted(book))) books << Quoted(book);
    return books;
}

// Every dictionary or book text goes through this before entering rich text, so a "<" in a meaning
// cannot open a tag.
QString Escaped(const QString& text) {
    return text.toHtmlEscaped();
}

// A spelling the player's books may hold though the dictionary cannot (a name, "café"): short, on one
// line, without control characters.
bool BookSearchable(const QString& typed) {
    // Trimming first means "  " is rejected as empty and the length limit ignores surrounding
    // blanks.
    const QString text = typed.trimmed();
    return !text.isEmpty() && text.size() <= MaxLookupLength &&
           std::none_of(text.begin(), text.end(),
                        [](QChar c) { return c.category() == QChar::Other_Control; });
}

// Both the inflection links and the near-spelling links use this scheme, and the view's click
// handler looks up only links carrying it.
const char* const NearLinkScheme = "word";

} // namespace

// ---- suggestions while typing ------------------------------------------------------------------

TDictionaryCompleter::TDictionaryCompleter(TDictionary& dictionary, QLineEdit* line)
    : QCompleter(line), FDictionary(dictionary), FModel(new QStringListModel(this)) {
    // The model is refilled on each edit by Offer, so the completer never searches the whole
    // dictionary itself.
    setModel(FModel);
    setCaseSensitivity(Qt::CaseInsensitive);
    setCompletionMode(QCompleter::PopupCompletion);
    setMaxVisibleItems(10);
    setWidget(line);
    // The list is asked for as the text changes by typing, not when a chosen word is put into the line.
    connect(line, &QLineEdit::textEdited, this, &TDictionaryCompleter::Offer);
    // Setting the text here does not fire textEdited, so choosing a word does not reopen the popup
    // with new suggestions.
    connect(this, qOverload<const QString&>(&QCompleter::activated), this, [this, line](const QString& word) {
        line->setText(word);
        emit chosen(word);
    });
}

QStringList TDictionaryCompleter::Offered() const {
    return FModel->stringList();
}

void TDictionaryCompleter::Offer(const QString& typed) {
    // At most ten words, matching the popup's visible rows, so the list never scrolls.
    const QStringList words = FDictionary.Suggestions(typed, 10);
    FModel->setStringList(words);
    // With nothing to offer, an open popup from the previous keystroke would show stale words, so
    // it is hidden instead.
    if (words.isEmpty()) {
        popup()->hide();
        return;
    }
    // The prefix is trimmed because QCompleter filters the model by it: " app" would otherwise
    // hide every word starting with "app".
    setCompletionPrefix(typed.trimmed());
    complete();
}

// ---- the window --------------------------------------------------------------------------------

TWordLookupDialog::TWordLookupDialog(TDictionary& dictionary, TDataInterface& data, const QString& typed,
                                     QWidget* parent)
    : QDialog(parent), FDictionary(dictionary), FData(data) {
    setObjectName(QStringLiteral("WordLookupDialog"));
    setWindowTitle(QStringLiteral("查词"));

    // Caps the line at 200 characters. Book searches are further limited to MaxLookupLength by
    // BookSearchable.
    wordEdit = new QLineEdit(this);
    wordEdit->setObjectName(QStringLiteral("wordEdit"));
    wordEdit->setPlaceholderText(QStringLiteral("输入英文单词或词组"));
    wordEdit->setMaxLength(200);
    wordEdit->setClearButtonEnabled(true);
    completer = new TDictionaryCompleter(dictionary, wordEdit);
    lookUpButton = new QToolButton(this);
    lookUpButton->setObjectName(QStringLiteral("lookUpButton"));
    lookUpButton->setText(QStringLiteral("查词"));

    headLabel = new QLabel(this);
    headLabel->setObjectName(QStringLiteral("headLabel"));
    headLabel->setTextFormat(Qt::RichText);
    headLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    speakButton = new QToolButton(this);
    speakButton->setObjectName(QStringLiteral("speakButton"));
    speakButton->setText(QStringLiteral("朗读"));
    speakButton->setIcon(style()->standardIcon(QStyle::SP_MediaVolume));
    speakButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    speakButton->setToolTip(QStringLiteral("用选定的语音朗读这个单词"));

    resultView = new QTextBrowser(this);
    resultView->setObjectName(QStringLiteral("resultView"));
    // The browser must not follow links itself. Clicks reach anchorClicked, where only "word:"
    // links are handled and all others are ignored.
    resultView->setOpenLinks(false);
    statusLabel = new QLabel(this);
    statusLabel->setObjectName(QStringLiteral("statusLabel"));

    addButton = new QPushButton(QStringLiteral("加入生词本"), this);
    addButton->setObjectName(QStringLiteral("addButton"));
    addButton->setToolTip(QStringLiteral("把这个单词加入“我的生词本”，以后可以像课本一样练习"));
    onlineButton = new QPushButton(QStringLiteral("在线查词"), this);
    onlineButton->setObjectName(QStringLiteral("onlineButton"));
    // Online and close opt out of auto-default so that Enter in the dialog does not press them.
    onlineButton->setAutoDefault(false);
    closeButton = new QPushButton(QStringLiteral("关闭"), this);
    closeButton->setObjectName(QStringLiteral("closeButton"));
    closeButton->setAutoDefault(false);

    auto* query = new QHBoxLayout;
    query->addWidget(wordEdit, 1);
    query->addWidget(lookUpButton);
    auto* head = new QHBoxLayout;
    head->addWidget(headLabel, 1);
    head->addWidget(speakButton);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(statusLabel, 1);
    buttons->addWidget(addButton);
    buttons->addWidget(onlineButton);
    buttons->addWidget(closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(query);
    layout->addLayout(head);
    layout->addWidget(resultView, 1);
    layout->addLayout(buttons);

    // Enter in the line looks up what it holds (a suggestion chosen from the popup included).
    connect(wordEdit, &QLineEdit::returnPressed, this, [this] { LookUp(wordEdit->text()); });
    connect(completer, &TDictionaryCompleter::chosen, this, &TWordLookupDialog::LookUp);
    connect(lookUpButton, &QToolButton::clicked, this, [this] { LookUp(wordEdit->text()); });
    connect(resultView, &QTextBrowser::anchorClicked, this, [this](const QUrl& link) {
        // The path is read back from a percent-encoded form, so a phrase with blanks or "#"
        // arrives as it was written into the link.
        if (link.scheme() == QLatin1String(NearLinkScheme)) LookUp(link.path());
    });
    connect(speakButton, &QToolButton::clicked, this, [this] {
        // Speaks the same word the heading shows: the first entry's word, otherwise the first book
        // hit's spelling.
        if (FAnswer.Found())
            emit speakRequested(FAnswer.Entries.front().Word);
        else if (!FBookHits.empty())
            emit speakRequested(FBookHits.front().Word.Spelling);
    });
    connect(addButton, &QPushButton::clicked, this, [this] {
        const TWordInfo word = WordToKeep();
        if (!word.Spelling.isEmpty()) emit keepRequested(word);
    });
    // The online dictionary gets the line as typed, blanks included, as the main window's 查词 does.
    connect(onlineButton, &QPushButton::clicked, this, [this] { emit onlineRequested(wordEdit->text()); });
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    resize(520, 460);
    // Runs last, after every widget Show touches exists. An empty text shows the prompt to type a
    // word.
    LookUp(typed);
}

void TWordLookupDialog::LookUp(const QString& typed) {
    // FTyped keeps the trimmed text to decide between the prompt and "not found", but the
    // dictionary and the books receive the text as given.
    FTyped = typed.trimmed();
    // The text is rewritten only when it differs, so a lookup started from the line itself keeps
    // the cursor where it was.
    if (wordEdit->text() != typed) wordEdit->setText(typed);
    completer->popup()->hide();
    FAnswer = FDictionary.LookUp(typed);
    // Both lists are cleared so that hits or suggestions from the previous word never mix with the
    // new answer.
    FBookHits.clear();
    FNearest.clear();
    if (FAnswer.Found()) {
        // The books that hold the word as typed, and those that hold its entries' words (the head word
        // of an inflected form).
        QStringList spellings{FAnswer.Key};
        // Spellings are collected without regard to case. With Key "ran" and one entry "run" the
        // books are searched for "ran" and "run", but with Key "Run" and entry "run" only once.
        // The same book may come back for both spellings; BookNames merges it.
        for (const TDictionaryEntry& entry : FAnswer.Entries)
            if (!spellings.contains(entry.Word, Qt::CaseInsensitive)) spellings << entry.Word;
        for (const QString& spelling : spellings)
            for (const TWordLookupHit& hit : LookUpWordInBooks(FData, spelling))
                FBookHits.push_back(hit);
    } else {
        // Book search is the fallback for words the dictionary lacks, and near spellings are
        // fetched only when the books also have nothing.
        if (BookSearchable(typed)) FBookHits = LookUpWordInBooks(FData, typed);
        if (FBookHits.empty()) FNearest = FDictionary.Nearest(typed);
    }
    // Clears the result of an earlier 加入生词本, which belonged to the previous word.
    statusLabel->clear();
    Show();
}

// Show builds the heading from this too, so the heading and the kept word always agree.
TWordInfo TWordLookupDialog::WordToKeep() const {
    TWordInfo word;
    if (FAnswer.Found()) {
        // The word itself when the dictionary has it, else (an inflected form only) its head word.
        const TDictionaryEntry& entry = FAnswer.Entries.front();
        word.Spelling = entry.Word;
        word.Pronunciation = entry.Phonetic;
        word.Meaning = entry.CardMeaning;
    } else if (!FBookHits.empty()) {
        // A book hit already is a TWordInfo and is kept whole, with the book's own pronunciation
        // and meaning.
        word = FBookHits.front().Word;
    }
    return word;
}

void TWordLookupDialog::ShowStatus(const QString& text) {
    statusLabel->setText(text);
}

QString TWordLookupDialog::ResultText() const {
    QStringList lines;
    // Follows the order of Show's HTML, but as text every entry starts with its word line, the
    // first included, because there is no separate heading.
    for (const TFormOf& form : FAnswer.FormOf)
        lines << QStringLiteral("%1 是 %2 的%3").arg(form.Form, form.HeadWord, form.Kind);
    for (const TDictionaryEntry& entry : FAnswer.Entries) {
        lines << (entry.Phonetic.isEmpty() ? entry.Word
                                           : entry.Word + QStringLiteral(" /") + entry.Phonetic + '/');
        if (!entry.ExamTags.isEmpty()) lines << QStringLiteral("考试：") + entry.ExamTags.join(u' ');
        lines << entry.Meanings;
        QStringList forms;
        for (const TWordForm& form : entry.Forms)
            forms << form.Kind + ' ' + form.Form;
        if (!forms.isEmpty()) lines << QStringLiteral("词形：") + forms.join(QStringLiteral("，"));
        for (const TDictionaryExample& example : entry.Examples)
            lines << QStringLiteral("例句：%1. %2").arg(example.PartOfSpeech, example.Sentence);
    }
    const QStringList books = BookNames(FBookHits);
    // Book hits get their own lines only when the dictionary failed. Otherwise they only
    // contribute the 收录于 book list.
    if (!FAnswer.Found())
        for (const TWordLookupHit& hit : FBookHits) {
            QString line = hit.Word.Spelling;
            if (!hit.Word.Pronunciation.trimmed().isEmpty())
                line += QStringLiteral(" [") + hit.Word.Pronunciation + ']';
            lines << line + QStringLiteral("  ") + hit.Word.Meaning;
        }
    if (!books.isEmpty()) lines << QStringLiteral("收录于：") + books.join(QStringLiteral("、"));
    // Unlike the HTML view, this does not add the dictionary's Problem text when it is
    // unavailable.
    if (!FAnswer.Found() && FBookHits.empty()) {
        lines << (FTyped.isEmpty() ? QStringLiteral("请输入要查的英文单词。") : QStringLiteral("找不到"));
        if (!FNearest.isEmpty())
            lines << QStringLiteral("您要找的是不是…") + FNearest.join(QStringLiteral("、"));
    }
    return lines.join('\n');
}

void TWordLookupDialog::Show() {
    // Anything from the dictionary or the books counts as found and enables speaking and keeping.
    // The online button needs only non-blank text.
    const bool found = FAnswer.Found() || !FBookHits.empty();
    speakButton->setEnabled(found);
    addButton->setEnabled(found);
    onlineButton->setEnabled(!FTyped.isEmpty());
    const TWordInfo kept = WordToKeep();
    if (found) {
        // The phonetic span names this font's family so IPA symbols use a font meant for them.
        const QFont phonetic = PhoneticFont(13);
        QString head = QStringLiteral("<span style=\"font-size:18pt; font-weight:bold\">%1</span>")
                           .arg(Escaped(kept.Spelling));
        if (!kept.Pronunciation.isEmpty())
            head += QStringLiteral("&nbsp;&nbsp;<span style=\"font-family:'%1'; font-size:13pt\">/%2/</span>")
                        .arg(phonetic.family(), Escaped(kept.Pronunciation));
        headLabel->setText(head);
        setWindowTitle(QStringLiteral("查词：%1").arg(kept.Spelling));
    } else {
        headLabel->clear();
        setWindowTitle(QStringLiteral("查词"));
    }

    QString html;
    for (const TFormOf& form : FAnswer.FormOf)
        html += QStringLiteral("<p style=\"color:#555\">%1 是 <b>%2</b> 的%3</p>")
                    .arg(Escaped(form.Form), Escaped(form.HeadWord), Escaped(form.Kind));
    // The first entry's word and phonetic are already in headLabel, so only the following entries
    // get a rule and their own heading.
    bool first = true;
    for (const TDictionaryEntry& entry : FAnswer.Entries) {
        if (!first) {
            html += QStringLiteral("<hr/><p><b style=\"font-size:14pt\">%1</b>").arg(Escaped(entry.Word));
            if (!entry.Phonetic.isEmpty())
                html += QStringLiteral("&nbsp;&nbsp;/%1/").arg(Escaped(entry.Phonetic));
            html += QStringLiteral("</p>");
        }
        first = false;
        if (!entry.ExamTags.isEmpty()) {
            html += QStringLiteral("<p>");
            for (const QString& tag : entry.ExamTags)
                html +=
                    QStringLiteral("<span style=\"background:#e8f0fe; color:#1a56b0\">&nbsp;%1&nbsp;</span> ")
                        .arg(Escaped(tag));
            html += QStringLiteral("</p>");
        }
        for (const QString& meaning : entry.Meanings)
            html += QStringLiteral("<p style=\"font-size:12pt\">%1</p>").arg(Escaped(meaning));
        if (!entry.Forms.empty()) {
            QStringList forms;
            // Each inflection is a "word:" link, so clicking "ran" under "run" looks that form up.
            for (const TWordForm& form : entry.Forms)
                forms << QStringLiteral("%1 <a href=\"%2:%3\">%4</a>")
                             .arg(Escaped(form.Kind), QLatin1String(NearLinkScheme),
                                  QString::fromLatin1(QUrl::toPercentEncoding(form.Form)),
                                  Escaped(form.Form));
            html +=
                QStringLiteral("<p style=\"color:#555\">词形：%1</p>").arg(forms.join(QStringLiteral("；")));
        }
        if (!entry.Examples.empty()) {
            html += QStringLiteral("<p style=\"color:#555\">例句：</p><ul>");
            for (const TDictionaryExample& example : entry.Examples)
                html += QStringLiteral("<li><i>%1.</i> %2</li>")
                            .arg(Escaped(example.PartOfSpeech), Escaped(example.Sentence));
            html += QStringLiteral("</ul>");
        }
    }
    // Book-only hits show their meanings. The spelling and pronunciation are already in the
    // heading for the first hit.
    if (!FAnswer.Found())
        for (const TWordLookupHit& hit : FBookHits)
            html += QStringLiteral("<p style=\"font-size:12pt\">%1</p>").arg(Escaped(hit.Word.Meaning));
    const QStringList books = BookNames(FBookHits);
    if (!books.isEmpty())
        html += QStringLiteral("<p style=\"color:#555\">收录于：%1</p>")
                    .arg(Escaped(books.join(QStringLiteral("、"))));
    if (!found) {
        if (FTyped.isEmpty()) {
            html += QStringLiteral("<p>请输入要查的英文单词。</p>");
        } else if (!FDictionary.Available()) {
            html += QStringLiteral("<p>找不到。%1</p>").arg(Escaped(FDictionary.Problem()));
        } else {
            html += QStringLiteral("<p style=\"font-size:12pt\">找不到</p>");
            if (!FNearest.isEmpty()) {
                QStringList links;
                for (const QString& word : FNearest)
                    links << QStringLiteral("<a href=\"%1:%2\">%3</a>")
                                 .arg(QLatin1String(NearLinkScheme),
                                      QString::fromLatin1(QUrl::toPercentEncoding(word)), Escaped(word));
                html += QStringLiteral("<p>您要找的是不是…%1</p>").arg(links.join(QStringLiteral("、")));
            }
        }
    }
    // Replaces the whole view each time, so nothing from the previous word remains.
    resultView->setHtml(html);
}
