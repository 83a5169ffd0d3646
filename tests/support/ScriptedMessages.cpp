#include "ScriptedMessages.h"

#include <QStringList>

TScriptedMessages::TScriptedMessages() {
    SetMessageService(this);
}

TScriptedMessages::~TScriptedMessages() {
    SetMessageService(nullptr);
}

bool TScriptedMessages::Show(QWidget*, TMessageKind kind, const QString& text) {
    Shown.append({kind, text});
    if (OnShow) OnShow();
    if (kind != TMessageKind::Question) return false;
    return Answers.isEmpty() ? false : Answers.takeFirst();
}

QStringList TScriptedMessages::Texts() const {
    QStringList texts;
    for (const Entry& e : Shown)
        texts << e.Text;
    return texts;
}
