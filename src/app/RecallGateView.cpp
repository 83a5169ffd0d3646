/*
 * Shows a recall toll gate as a panel centred over the view. The gate is one of three kinds: type
 * the word from its meaning, type a word that is heard, or choose the meaning of a word that is
 * heard. A veil can cover the panel and hide the question, and a timed banner can sit above both.
 * Refresh builds all the text again from the session's current gate; it runs on the session's
 * board, state and layout signals, on resize and when options change. Apart from that, the view
 * keeps only the last result message, a layout counter and what it last announced. Answers,
 * choices and hints go to FSession.Take, and the layout counter tells Answer and Choose whether
 * Take laid out a new gate before they show the move's outcome. Speech and clicks while idle are
 * left to the listeners of repeatRequested, wordAsked and clickedWhileIdle. TRecallField is the
 * answer box and lets in only Latin text.
 */
#include "app/RecallGateView.h"

#include "app/BoardView.h"
#include "common/TextUtils.h"
#include "platform/Fonts.h"

#include <QApplication>
#include <QFontMetrics>
#include <QFrame>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The panel the question is shown on, at the board's reference size.
constexpr int PanelWidth = 640;
constexpr int PanelHeight = 420;

const char* const VeilStyle = "background-color: rgb(64, 96, 150); color: white;";
const char* const OfferColour = "#ffeca0"; // a warm light yellow on the veil's blue
const char* const BannerStyle = "background-color: rgba(0, 0, 0, 180); color: white;";
// Green marks the right spelling or choice and red marks the wrong one, both in FResult's rich
// text and in the choice buttons' styles.
const char* const RightColour = "#1f7a1f";
const char* const WrongColour = "#c00000";

// Escapes text for the labels that show rich text.
QString Html(const QString& text) {
    // FResult and FVeil show rich text, so spellings, answers and veil lines are escaped before
    // they are put into markup.
    return text.toHtmlEscaped();
}

// "_ _ _ _ _": the gate's blanks with a thin space between them, so that the letters can be counted.
QString SpacedBlanks(const QString& blanks) {
    // The join uses a plain space. "ab c" becomes the signs a, b, two spaces, c, which join as "a
    // b    c". A gap inside the blanks therefore shows wider than the gaps between letters.
    QStringList signs;
    for (const QChar c : blanks)
        signs << (c == ' ' ? QStringLiteral("  ") : QString(c));
    return signs.join(' ');
}

qsizetype LetterCount(const QString& spelling) {
    // Counts only letters and digits, so "ice-cream" has 8. The accessible texts use this count to
    // say how many letters to type.
    return std::count_if(spelling.begin(), spelling.end(), [](QChar c) { return c.isLetterOrNumber(); });
}

} // namespace

// ---- the field ----------------------------------------------------------------------------------

TRecallField::TRecallField(QWidget* parent) : QLineEdit(parent) {
    // Asks any input method for Latin text with no prediction and no automatic capitals.
    // ImhSensitiveData asks it not to store what is typed.
    setInputMethodHints(Qt::ImhLatinOnly | Qt::ImhPreferLatin | Qt::ImhNoPredictiveText |
                        Qt::ImhNoAutoUppercase | Qt::ImhSensitiveData);
    // Pasted or committed text that is not Latin never gets in.
    setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[\\x{20}-\\x{7e}\\x{2018}\\x{2019}\\x{2010}-\\x{2014}]*")), this));
    // Off from the start, and again at each point where QLineEdit could turn it back on.
    TurnInputMethodOff();
}

// Checks the same ranges as the validator's pattern: printable ASCII, plus a few typographic
// single quote and dash characters. An empty text passes.
bool TRecallField::Acceptable(const QString& text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= 0x20 && u <= 0x7e) || u == 0x2018 || u == 0x2019 || (u >= 0x2010 && u <= 0x2014);
    });
}

void TRecallField::TurnInputMethodOff() {
    // QLineEdit turns the input method on again whenever it becomes editable or changes its echo mode.
    setAttribute(Qt::WA_InputMethodEnabled, false);
}

// Tells the platform the input method is off even if the attribute were set again. The hints are
// still reported, so a platform that looks at them sees the Latin-only request.
QVariant TRecallField::inputMethodQuery(Qt::InputMethodQuery query) const {
    switch (query) {
    case Qt::ImEnabled:
        return false;
    case Qt::ImHints:
        return static_cast<int>(inputMethodHints());
    default:
        return QLineEdit::inputMethodQuery(query);
    }
}

void TRecallField::inputMethodEvent(QInputMethodEvent* event) {
    // Nothing is composed here; of what an input method commits, only plain Latin text is taken.
    const QString committed = event->commitString();
    if (committed.isEmpty() || !Acceptable(committed)) {
        // Rejected or empty commits are accepted and dropped, so they do not reach the parent
        // either.
        event->accept();
        return;
    }
    // A fresh event carries only the commit string. Any preedit text and replacement range from
    // the original are dropped before QLineEdit sees it.
    QInputMethodEvent plain;
    plain.setCommitString(committed);
    QLineEdit::inputMethodEvent(&plain);
    event->accept();
}

void TRecallField::focusInEvent(QFocusEvent* event) {
    // Turned off before the base class takes focus, so the input method never sees the field as
    // enabled on focus.
    TurnInputMethodOff();
    QLineEdit::focusInEvent(event);
}

bool TRecallField::event(QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Tab is caught in event() because QWidget::event uses Tab to move focus before
        // keyPressEvent runs. Only a plain Tab asks for a hint; Shift+Tab and other combinations
        // keep their usual handling.
        if (key->key() == Qt::Key_Tab && key->modifiers() == Qt::NoModifier) {
            emit hintRequested();
            return true;
        }
    }
    const bool handled = QLineEdit::event(event);
    // Checked after the base class has handled the change, which is when QLineEdit turns the input
    // method back on.
    if (event->type() == QEvent::ReadOnlyChange || event->type() == QEvent::EnabledChange)
        TurnInputMethodOff();
    return handled;
}

// ---- the view -----------------------------------------------------------------------------------

TRecallGateView::TRecallGateView(TGameSession& session, QWidget* parent)
    : QWidget(parent), FSession(session) {
    setAccessibleName(QStringLiteral("单词问答"));
    setFocusPolicy(Qt::StrongFocus);
    // The view paints no background of its own, so what lies beneath shows around the panel.
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);

    FPanel = new QFrame(this);
    FPanel->setObjectName(QStringLiteral("recallPanel"));
    FPanel->setStyleSheet(QStringLiteral("#recallPanel { background-color: rgba(255, 255, 255, 235); "
                                         "border: 2px solid rgb(64, 96, 150); border-radius: 14px; }"));
    auto* column = new QVBoxLayout(FPanel);
    column->setContentsMargins(24, 14, 24, 14);
    column->setSpacing(6);
    // Every label is centred, wraps, and is black on a transparent background, so the panel's
    // white shows through.
    const auto label = [this](const char* name) {
        auto* l = new QLabel(FPanel);
        l->setObjectName(QLatin1String(name));
        l->setAlignment(Qt::AlignCenter);
        l->setWordWrap(true);
        l->setStyleSheet(QStringLiteral("color: black; background: transparent;"));
        return l;
    };
    // From the top: where the toll gate is; the question, what to type or choose and how the last answer
    // went in the middle; the word answered last and the keys at the foot.
    FProgress = label("recallProgress");
    FQuestion = label("recallQuestion");
    FPhonetic = label("recallPhonetic");
    FBlanks = label("recallBlanks");
    FResult = label("recallResult");
    // Refresh writes markup into FResult. FLastWord stays plain so a word or meaning that looks
    // like markup shows as typed.
    FResult->setTextFormat(Qt::RichText);
    FKeys = label("recallKeys");
    FLastWord = label("recallLastWord");
    FLastWord->setTextFormat(Qt::PlainText);
    column->addWidget(FProgress);
    column->addStretch(1);
    column->addWidget(FQuestion);
    column->addWidget(FPhonetic);
    column->addWidget(FBlanks);
    FField = new TRecallField(FPanel);
    FField->setObjectName(QStringLiteral("recallField"));
    FField->setAlignment(Qt::AlignCenter);
    FField->setAccessibleName(QStringLiteral("答案"));
    column->addWidget(FField, 0, Qt::AlignHCenter);
    FChoiceBox = new QWidget(FPanel);
    FChoiceBox->setObjectName(QStringLiteral("recallChoices"));
    auto* choices = new QVBoxLayout(FChoiceBox);
    choices->setContentsMargins(0, 0, 0, 0);
    choices->setSpacing(6);
    // Each button chooses by its index. The event filter lets a key or click on a button end a
    // banner instead of choosing.
    for (std::size_t i = 0; i < FChoices.size(); ++i) {
        auto* button = new QPushButton(FChoiceBox);
        button->setObjectName(QStringLiteral("recallChoice%1").arg(i + 1));
        button->setFocusPolicy(Qt::StrongFocus);
        connect(button, &QPushButton::clicked, this, [this, i] { Choose(static_cast<std::int32_t>(i)); });
        button->installEventFilter(this);
        choices->addWidget(button);
        FChoices[i] = button;
    }
    column->addWidget(FChoiceBox);
    column->addWidget(FResult);
    column->addStretch(1);
    column->addWidget(FLastWord);
    column->addWidget(FKeys);

    // The veil takes the panel's geometry in PlacePanel and covers it while VeilText is not empty.
    FVeil = new QLabel(this);
    FVeil->setObjectName(QStringLiteral("recallVeil"));
    FVeil->setAlignment(Qt::AlignCenter);
    FVeil->setWordWrap(true);
    FVeil->setTextFormat(Qt::RichText);
    FVeil->setStyleSheet(QString::fromLatin1(VeilStyle));
    FVeil->hide();
    FBanner = new QLabel(this);
    FBanner->setObjectName(QStringLiteral("recallBanner"));
    FBanner->setAlignment(Qt::AlignCenter);
    FBanner->setStyleSheet(QString::fromLatin1(BannerStyle));
    FBanner->installEventFilter(this);
    FBanner->hide();

    // While a banner shows, a key pressed in the field ends the banner instead of typing.
    FField->installEventFilter(this);
    connect(FField, &QLineEdit::returnPressed, this, [this] { Answer(FField->text()); });
    connect(FField, &TRecallField::hintRequested, this, &TRecallGateView::Hint);
    // One-shot, so each banner ends once unless ShowBanner starts the timer again.
    FBannerTimer.setSingleShot(true);
    connect(&FBannerTimer, &QTimer::timeout, this, &TRecallGateView::EndBanner);

    connect(&session, &TGameSession::boardChanged, this, &TRecallGateView::Refresh);
    connect(&session, &TGameSession::stateChanged, this, &TRecallGateView::Refresh);
    // A new layout goes through LaidOut, which counts layouts before refreshing.
    connect(&session, &TGameSession::tollGateLaidOut, this, &TRecallGateView::LaidOut);
    // The panel is placed before the first Refresh, since the veil's font sizes depend on the
    // panel's width.
    PlacePanel();
    Refresh();
}

void TRecallGateView::SetShowPhonetic(bool on) {
    FShowPhonetic = on;
    Refresh();
}

void TRecallGateView::SetVeilSource(std::function<QString()> source) {
    // The source is asked for the veil text on every Refresh and Veiled call. Setting it refreshes
    // at once.
    FVeilSource = std::move(source);
    Refresh();
}

bool TRecallGateView::Veiled() const {
    return !VeilText().isEmpty();
}

void TRecallGateView::FocusAnswer() {
    const TRecallGate* gate = Gate();
    if (!gate || !Playing() || Veiled()) {
        // With no gate, no play, or a veil, the view itself takes focus, so Return reaches
        // keyPressEvent and emits clickedWhileIdle.
        setFocus();
        return;
    }
    if (gate->Kind() != TGateKind::ListenChoose) {
        FField->setFocus();
        return;
    }
    // The right choice once it is shown, else the first one.
    const std::int32_t right = gate->Step() == TRecallGate::TStep::ShowingAnswer ? gate->RightChoice() : 0;
    // The index is range-checked before it reaches the array. If the button chosen is hidden
    // because there are fewer choices, the view takes focus instead.
    QPushButton* button = right >= 0 && right < 4 ? FChoices[static_cast<std::size_t>(right)] : FChoices[0];
    if (button->isVisible())
        button->setFocus();
    else
        setFocus();
}

// ---- what is shown ------------------------------------------------------------------------------

QString TRecallGateView::ProgressText() const {
    const TRecallGate* gate = Gate();
    if (!gate || gate->WordCount() == 0) return {};
    // Clamped so a finished gate does not read past its end. With 10 words and 10 done it shows 第
    // 10 / 10, not 11 / 10.
    const std::int32_t number = std::min(gate->DoneCount() + 1, gate->WordCount());
    return QStringLiteral("%1 · 第 %2 / %3 词")
        .arg(GateKindCaption(gate->Kind()), QString::number(number), QString::number(gate->WordCount()));
}

// In a spelling gate the meaning is the question. Dictation and listen-and-choose show an
// instruction, because the word is heard instead.
QString TRecallGateView::QuestionText() const {
    const TRecallGate* gate = Gate();
    if (!gate || gate->Asked() < 0) return {};
    switch (gate->Kind()) {
    case TGateKind::Dictation:
        return QStringLiteral("请写出听到的英文单词");
    case TGateKind::ListenChoose:
        return QStringLiteral("请选出听到的单词的意思");
    default:
        return gate->AskedWord().Meaning;
    }
}

QString TRecallGateView::BlanksText() const {
    const TRecallGate* gate = Gate();
    if (!gate || gate->Asked() < 0 || gate->Kind() == TGateKind::ListenChoose) return {};
    return SpacedBlanks(gate->Blanks());
}

// The plain result drives visibility and accessibility; Refresh builds the coloured version from
// the same step. While asking, the text is the one TookMove left in FResultText.
QString TRecallGateView::ResultText() const {
    const TRecallGate* gate = Gate();
    if (!gate || gate->Asked() < 0) return {};
    const QString spelling = gate->AskedWord().Spelling;
    switch (gate->Step()) {
    case TRecallGate::TStep::TryingAgain:
        return QStringLiteral("差一点，再试一次（你输入的是 %1）").arg(gate->LastAnswer());
    case TRecallGate::TStep::ShowingAnswer:
        if (gate->Kind() == TGateKind::ListenChoose)
            return QStringLiteral("选错了。听到的单词是 %1，它的意思是第 %2 项，请选它继续")
                .arg(spelling)
                .arg(gate->RightChoice() + 1);
        return QStringLiteral("答错了。正确拼写：%1（你输入的是 %2），请照着再输入一次")
            .arg(spelling, gate->LastAnswer());
    case TRecallGate::TStep::Asking:
        break;
    }
    return FResultText;
}

// Only the kinds that speak the word offer F3 and F4, which matches Repeat refusing spelling
// gates.
QString TRecallGateView::KeysText() const {
    const TRecallGate* gate = Gate();
    if (!gate || gate->Asked() < 0) return {};
    const QString repeat = QStringLiteral("F3 再听一遍 · F4 慢速再听");
    const bool showing = gate->Step() == TRecallGate::TStep::ShowingAnswer;
    switch (gate->Kind()) {
    case TGateKind::ListenChoose:
        return showing
                   ? QStringLiteral("按 %1 选择正确的意思继续 · %2").arg(gate->RightChoice() + 1).arg(repeat)
                   : QStringLiteral("按 1–4 选择意思（也可点击） · %1").arg(repeat);
    case TGateKind::Dictation:
        return showing ? QStringLiteral("照着正确拼写再输入一次，回车确认 · %1").arg(repeat)
                       : QStringLiteral("输入听到的单词，回车确认 · Tab 提示下一个字母 · %1").arg(repeat);
    default:
        return showing ? QStringLiteral("照着正确拼写再输入一次，回车确认")
                       : QStringLiteral("输入英文单词，回车确认 · Tab 提示下一个字母");
    }
}

QString TRecallGateView::LastWordText() const {
    const TRecallGate* gate = Gate();
    // LastDone is range-checked against the dealt words. The phonetic gets its leading space only
    // when it is not empty, so a word without one reads "上一个：apple — 苹果".
    if (!gate || gate->LastDone() < 0 || gate->LastDone() >= gate->WordCount()) return {};
    const TWordInfo& word = gate->DealtWords()[static_cast<std::size_t>(gate->LastDone())];
    const QString phonetic = word.Pronunciation.trimmed();
    return QStringLiteral("上一个：%1%2 — %3")
        .arg(word.Spelling, phonetic.isEmpty() ? QString() : QStringLiteral(" ") + phonetic, word.Meaning);
}

void TRecallGateView::Notify(QWidget* widget, QAccessible::Event event) {
    QAccessibleEvent changed(widget, event);
    QAccessible::updateAccessibility(&changed);
}

void TRecallGateView::Refresh() {
    const TRecallGate* gate = Gate();
    const bool asking = gate && gate->Asked() >= 0;
    const TGateKind kind = gate ? gate->Kind() : TGateKind::Spelling;
    const bool choosing = kind == TGateKind::ListenChoose;
    const bool showing = asking && gate->Step() == TRecallGate::TStep::ShowingAnswer;

    FProgress->setText(ProgressText());
    FQuestion->setText(QuestionText());
    const QString phonetic = asking ? gate->AskedWord().Pronunciation.trimmed() : QString();
    FPhonetic->setText(phonetic);
    // The phonetic appears only in spelling gates, with the option on and a phonetic present.
    // Dictation and listen-and-choose never show it.
    FPhonetic->setVisible(asking && kind == TGateKind::Spelling && FShowPhonetic && !phonetic.isEmpty());
    const QString blanks = BlanksText();
    FBlanks->setText(blanks);
    FBlanks->setVisible(asking && !choosing);
    // The accessible name gives the letter count and the unspaced blanks, not the spaced display
    // text.
    if (asking && !choosing)
        FBlanks->setAccessibleName(
            QStringLiteral("%1 个字母：%2").arg(LetterCount(gate->AskedWord().Spelling)).arg(gate->Blanks()));

    // The result: the right answer beside the wrong one struck through, a second try, or how the last went.
    const QString result = ResultText();
    QString shown = Html(result);
    if (showing && !choosing) {
        shown = QStringLiteral("<span style='color:%1'>答错了。</span>正确拼写：<b style='color:%2'>%3</b>"
                               "　你的答案：<s style='color:%1'>%4</s><br>请照着再输入一次")
                    .arg(QLatin1String(WrongColour), QLatin1String(RightColour),
                         Html(gate->AskedWord().Spelling), Html(gate->LastAnswer()));
    } else if (showing) {
        shown = QStringLiteral("<span style='color:%1'>选错了。</span>听到的单词是 <b>%2</b>，"
                               "它的意思是第 %3 项，请选它继续")
                    .arg(QLatin1String(WrongColour), Html(gate->AskedWord().Spelling))
                    .arg(gate->RightChoice() + 1);
    } else if (asking && gate->Step() == TRecallGate::TStep::TryingAgain) {
        shown = QStringLiteral("<span style='color:%1'>差一点，再试一次</span>（你输入的是 <s>%2</s>）")
                    .arg(QLatin1String(WrongColour), Html(gate->LastAnswer()));
    } else if (!result.isEmpty()) {
        shown = QStringLiteral("<span style='color:%1'>%2</span>").arg(QLatin1String(RightColour), shown);
    }
    // Compared first, so the refreshes caused by every session signal do not repeat the
    // announcement of an unchanged result.
    if (FResult->accessibleName() != result) {
        FResult->setAccessibleName(result);
        Notify(FResult, QAccessible::NameChanged);
    }
    FResult->setText(shown);
    FResult->setVisible(!result.isEmpty());

    FField->setVisible(asking && !choosing);
    QString what = QuestionText();
    if (asking && !choosing)
        what += QStringLiteral("，%1 个字母").arg(LetterCount(gate->AskedWord().Spelling));
    if (!result.isEmpty()) what += QStringLiteral("。") + result;
    if (FField->accessibleDescription() != what) {
        FField->setAccessibleDescription(what);
        // The description change is announced only while the field has focus. Otherwise it is only
        // stored.
        if (FField->hasFocus()) Notify(FField, QAccessible::DescriptionChanged);
    }

    FChoiceBox->setVisible(asking && choosing);
    const QStringList choices = asking && choosing ? gate->Choices() : QStringList();
    for (std::size_t i = 0; i < FChoices.size(); ++i) {
        QPushButton* button = FChoices[i];
        const int n = static_cast<int>(i);
        const bool present = n < choices.size();
        button->setVisible(present);
        if (!present) continue;
        // Buttons beyond the current choices are hidden. Each visible button's style is built from
        // the base look on every refresh, so marks from an earlier question do not stay.
        button->setText(QStringLiteral("%1.  %2").arg(n + 1).arg(choices[n]));
        button->setAccessibleName(QStringLiteral("%1. %2").arg(n + 1).arg(choices[n]));
        QString mark;
        QString look = QStringLiteral("text-align: left; padding: 4px 12px;");
        // The right choice is marked only while the answer is shown. The wrong choice is marked
        // whenever it matches this button.
        if (showing && n == gate->RightChoice()) {
            mark = QStringLiteral("正确答案，");
            look += QStringLiteral("border: 3px solid %1; color: %1; font-weight: bold;").arg(RightColour);
        } else if (n == gate->WrongChoice()) {
            mark = QStringLiteral("选错了，");
            look += QStringLiteral("border: 3px solid %1; color: %1; text-decoration: line-through;")
                        .arg(WrongColour);
        }
        button->setAccessibleDescription(mark + QStringLiteral("按 %1 选择").arg(n + 1));
        button->setStyleSheet(look);
    }

    FKeys->setText(KeysText());
    FLastWord->setText(LastWordText());
    FLastWord->setVisible(!FLastWord->text().isEmpty());
    // The veil: nothing of the question shows (or is told) while the game waits or is paused.
    const QString veil = VeilText();
    setAccessibleDescription(veil.isEmpty() ? ProgressText() + QStringLiteral("。") + QuestionText()
                                            : veil.split('\n').join(QStringLiteral("，")));
    if (!veil.isEmpty()) {
        const QStringList lines = veil.split('\n');
        // The veil's type scales with the panel but never below 0.6. A 320-wide panel gives 0.5,
        // which is raised to 0.6, so 28 × 0.6 = 16.8 rounds to a 17 pt heading and 15 × 0.6 = 9 pt
        // lines.
        const double s = std::max(0.6, FPanel->width() / double(PanelWidth));
        QString html = QStringLiteral("<div style='font-size:%1pt; font-weight:bold'>%2</div>")
                           .arg(std::lround(28 * s))
                           .arg(Html(lines.first()));
        for (const QString& line : lines.mid(1))
            html += QStringLiteral("<div style='font-size:%1pt; color:%2'>%3</div>")
                        .arg(std::lround(15 * s))
                        .arg(QLatin1String(OfferColour), Html(line));
        FVeil->setText(html);
        FVeil->setAccessibleName(lines.join(QStringLiteral("，")));
        // Focus leaves the hidden panel's field or buttons, so keys go to the view and not into a
        // question nobody can see.
        if (FPanel->isAncestorOf(QApplication::focusWidget())) setFocus();
    }
    FVeil->setVisible(!veil.isEmpty());
    // The panel shows only when there is a gate and no veil.
    FPanel->setVisible(veil.isEmpty() && gate != nullptr);
    // Stacking order: the banner above the veil, and the veil above the panel.
    if (FVeil->isVisible()) FVeil->raise();
    if (FBanner->isVisible()) FBanner->raise();
    AnnounceAsked();
}

void TRecallGateView::LaidOut() {
    // Answer and Choose compare this counter before and after Take, to tell whether a new gate was
    // laid out in the meantime. The old result and any typed text belong to the previous gate.
    ++FLayouts;
    FResultText.clear();
    FField->clear();
    Refresh();
}

// ---- answers ------------------------------------------------------------------------------------

void TRecallGateView::Answer(const QString& text) {
    if (!Gate()) return;
    if (!Playing() || Veiled()) {
        // While not playing or veiled, Enter in the field only emits clickedWhileIdle; the session
        // is not asked.
        emit clickedWhileIdle();
        return;
    }
    const std::uint64_t layouts = FLayouts;
    const TGateMove move = FSession.Take(TGateInput::Answer(text));
    // An ignored answer stays in the field so it can be edited; any other move clears it.
    if (move.Kind != TGateMove::TKind::Ignored) FField->clear();
    // If Take laid out a new gate, TookMove is skipped so the previous gate's "答对了！" does not land
    // on the new gate's fresh panel.
    if (layouts == FLayouts) TookMove(move);
}

void TRecallGateView::Choose(std::int32_t choice) {
    const TRecallGate* gate = Gate();
    // Choices count only in listen-and-choose gates.
    if (!gate || gate->Kind() != TGateKind::ListenChoose) return;
    if (!Playing() || Veiled()) {
        emit clickedWhileIdle();
        return;
    }
    const std::uint64_t layouts = FLayouts;
    const TGateMove move = FSession.Take(TGateInput::Choose(choice));
    if (layouts == FLayouts) TookMove(move);
}

void TRecallGateView::Hint() {
    // Hints are refused while idle or veiled, like answers.
    if (!Gate() || !Playing() || Veiled()) return;
    FSession.Take(TGateInput::Hint());
}

void TRecallGateView::Repeat(bool slowly) {
    const TRecallGate* gate = Gate();
    // A spelling toll gate never says the word before it is answered.
    if (!gate || gate->Asked() < 0 || gate->Kind() == TGateKind::Spelling || !Playing() || Veiled()) return;
    // Only the spelling is emitted; saying it is left to the listener.
    emit repeatRequested(gate->AskedWord().Spelling, slowly);
}

void TRecallGateView::TookMove(const TGateMove& move) {
    // A cleared word gets a message that depends on whether it earned credit. Wrong answers and
    // near misses clear the message, because Refresh builds their text from the gate's step. Other
    // moves leave the view as it is.
    if (move.Kind == TGateMove::TKind::Cleared)
        FResultText = move.Earned ? QStringLiteral("答对了！") : QStringLiteral("改正了，这个词很快会再复习");
    else if (move.Kind == TGateMove::TKind::Wrong || move.Kind == TGateMove::TKind::NearMiss)
        FResultText.clear();
    else
        return;
    Refresh();
    FocusAnswer();
}

void TRecallGateView::AnnounceAsked() {
    const TRecallGate* gate = Gate();
    // Held back while a banner shows. EndBanner calls this again, so the word is said after the
    // banner goes.
    if (!gate || gate->Asked() < 0 || !Playing() || Veiled() || BannerShown()) return;
    if (gate->Step() != TRecallGate::TStep::Asking) return;
    // Announced once for each combination of layout, asked word and done count. Refreshes from
    // repeated signals stay silent, but the same word asked again after progress, or in a new
    // layout, is announced again.
    if (FAnnouncedLayout == FLayouts && FAnnouncedWord == gate->Asked() &&
        FAnnouncedDone == gate->DoneCount())
        return;
    FAnnouncedLayout = FLayouts;
    FAnnouncedWord = gate->Asked();
    FAnnouncedDone = gate->DoneCount();
    emit wordAsked(gate->AskedWord().Spelling);
}

// ---- banner -------------------------------------------------------------------------------------

void TRecallGateView::ShowBanner(const QString& text, int milliseconds) {
    // A banner already showing is ended first, so its bannerFinished is emitted before the new
    // banner takes its place.
    if (BannerShown()) EndBanner();
    FBanner->setText(text);
    FBanner->show();
    FBanner->raise();
    FBannerTimer.start(milliseconds);
}

bool TRecallGateView::BannerShown() const {
    // isHidden reflects the banner's own show or hide state even when the view itself is not
    // visible, where isVisible would be false.
    return !FBanner->isHidden();
}

QString TRecallGateView::BannerText() const {
    return BannerShown() ? FBanner->text() : QString();
}

void TRecallGateView::EndBanner() {
    // Guards against a second bannerFinished when the timer and a key both end the same banner.
    if (!BannerShown()) return;
    FBannerTimer.stop();
    FBanner->hide();
    emit bannerFinished();
    AnnounceAsked();
}

// ---- keys, clicks, size -------------------------------------------------------------------------

bool TRecallGateView::eventFilter(QObject* watched, QEvent* event) {
    // While a banner shows, the first key or click ends it and does nothing else.
    if (BannerShown() && (event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonPress)) {
        // This filter is installed on the banner, the field and the choice buttons, so the key or
        // click is consumed before any of them acts on it.
        EndBanner();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

bool TRecallGateView::focusNextPrevChild(bool next) {
    QWidget* focused = QApplication::focusWidget();
    // Tab cycles only among the visible choice buttons. With four shown, next on the fourth gives
    // (3 + 1) % 4 = 0, the first. Back on the first adds n - 1 and gives (0 + 3) % 4 = 3, the
    // last; adding n - 1 instead of subtracting 1 keeps the remainder from going negative.
    if (!FChoiceBox->isVisible() || !FChoiceBox->isAncestorOf(focused))
        return QWidget::focusNextPrevChild(next);
    std::vector<QPushButton*> shown;
    for (QPushButton* button : FChoices)
        if (button->isVisible()) shown.push_back(button);
    const auto at = std::find(shown.begin(), shown.end(), focused);
    if (shown.empty() || at == shown.end()) return QWidget::focusNextPrevChild(next);
    const auto n = static_cast<std::ptrdiff_t>(shown.size());
    const std::ptrdiff_t i = ((at - shown.begin()) + (next ? 1 : n - 1)) % n;
    shown[static_cast<std::size_t>(i)]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void TRecallGateView::keyPressEvent(QKeyEvent* event) {
    if (BannerShown()) {
        EndBanner();
        event->accept();
        return;
    }
    const int key = event->key();
    // Only the keypad modifier is ignored, so keypad digits and keypad Enter count as plain keys.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if ((key == RepeatKey || key == SlowRepeatKey) && plain) {
        Repeat(key == SlowRepeatKey);
    } else if (key >= Qt::Key_1 && key <= Qt::Key_4 && plain && Gate() &&
               Gate()->Kind() == TGateKind::ListenChoose) {
        // Auto-repeat is skipped, so holding a digit chooses only once.
        if (!event->isAutoRepeat()) Choose(key - Qt::Key_1);
    } else if ((key == Qt::Key_Return || key == Qt::Key_Enter) && plain && (!Playing() || Veiled())) {
        emit clickedWhileIdle();
    } else {
        // Any other key goes to the base class and is not marked accepted here.
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void TRecallGateView::mousePressEvent(QMouseEvent* event) {
    if (BannerShown())
        EndBanner();
    else if (Veiled())
        emit clickedWhileIdle();
    // The base class still gets the press after a banner ends or an idle click is reported.
    QWidget::mousePressEvent(event);
}

void TRecallGateView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    PlacePanel();
    // Refreshed after placing, because the veil's font sizes are taken from the new panel width.
    Refresh();
}

void TRecallGateView::PlacePanel() {
    // Scaled as the board's cards are: natural size at the reference size, larger on a larger view,
    // smaller only when it must.
    const double s = std::clamp(std::min(width() / double(TBoardView::ReferenceWidth),
                                         height() / double(TBoardView::ReferenceHeight)),
                                0.5, 4.0);
    const int w = std::min(width(), static_cast<int>(std::lround(PanelWidth * s)));
    const int h = std::min(height(), static_cast<int>(std::lround(PanelHeight * s)));
    const QRect panel(RoundToEven((width() - w) / 2.0), RoundToEven((height() - h) / 2.0), w, h);
    FPanel->setGeometry(panel);
    FVeil->setGeometry(panel);
    const int band = static_cast<int>(std::lround(80 * s));
    // The banner is a band 80 × s high, as wide as the panel and centred on it vertically.
    FBanner->setGeometry(panel.left(), panel.center().y() - band / 2, panel.width(), band);
    ScaleFonts();
}

void TRecallGateView::ScaleFonts() {
    // Fonts scale with the panel's actual width, floored at 0.5, and no size goes below 6 pt. On a
    // 320-wide panel the 11 pt keys become 5.5 and are raised to 6.
    const double s = std::max(0.5, FPanel->width() / double(PanelWidth));
    const auto points = [s](double p) { return std::max(6.0, p * s); };
    QFont small = CardFont(true, 12);
    small.setPointSizeF(points(12));
    FProgress->setFont(small);
    QFont keys = CardFont(true, 11);
    keys.setPointSizeF(points(11));
    FKeys->setFont(keys);
    FLastWord->setFont(small);
    QFont result = CardFont(true, 14);
    result.setPointSizeF(points(14));
    FResult->setFont(result);
    FPhonetic->setFont(PhoneticFont(points(15)));
    // The blanks use a monospaced font, so each underscore takes the same width as a letter typed
    // in its place.
    QFont blanks(QStringLiteral("DejaVu Sans Mono"));
    blanks.setStyleHint(QFont::Monospace);
    blanks.setPointSizeF(points(24));
    blanks.setBold(true);
    FBlanks->setFont(blanks);
    // Room under the line for the low strokes of the blanks.
    FBlanks->setMinimumHeight(QFontMetrics(blanks).height() + static_cast<int>(std::lround(10 * s)));
    QFont field = CardFont(false, 22);
    field.setPointSizeF(points(22));
    FField->setFont(field);
    // The field's width follows the scale, 400 px at the reference size, so long words fit at
    // every size.
    FField->setFixedWidth(static_cast<int>(std::lround(400 * s)));
    QFont choice = CardFont(true, 17);
    choice.setPointSizeF(points(17));
    for (QPushButton* button : FChoices) {
        button->setFont(choice);
        button->setMinimumHeight(static_cast<int>(std::lround(44 * s)));
    }
    QFont banner = CardFont(true, 26);
    banner.setPointSizeF(points(26));
    banner.setBold(true);
    FBanner->setFont(banner);
    QFont question = CardFont(true, 26);
    question.setPointSizeF(points(26));
    FQuestion->setFont(question);
}
