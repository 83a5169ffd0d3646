/*
 * Installs itself as the message service while it lives, records every message, and answers
 * questions and choices from queues.
 */
#include "ScriptedMessages.h"

#include <QStringList>

TScriptedMessages::TScriptedMessages() {
    SetMessageService(this);
}

TScriptedMessages::~TScriptedMessages() {
    SetMessageService(nullptr);
}

bool TScriptedMessages::Show(QWidget*, TMessageKind kind, const QString& text) {
    Shown.append({kind, text, {}});
    if (OnShow) OnShow();
    if (kind != TMessageKind::Question) return false;
    // Only questions take an answer from the queue. Other kinds of message always return false.
    return Answers.isEmpty() ? false : Answers.takeFirst();
}

int TScriptedMessages::Choose(QWidget*, const QString& text, const QStringList& buttons) {
    Shown.append({TMessageKind::Question, text, buttons});
    if (OnShow) OnShow();
    // With three buttons and an empty Choices queue, the answer is 2, the last button.
    return Choices.isEmpty() ? int(buttons.size()) - 1 : Choices.takeFirst();
}

QStringList TScriptedMessages::Texts() const {
    QStringList texts;
    for (const Entry& e : Shown)
        texts << e.Text;
    return texts;
}
