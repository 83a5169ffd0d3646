#pragma once

#include "platform/MessageService.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// Stands in for the person in front of the message boxes: records every message and answers
// questions from a queue (No once the queue is empty). Installed for its lifetime.
class TScriptedMessages final : public TMessageService {
public:
    struct Entry {
        TMessageKind Kind;
        QString Text;
        QStringList Buttons; // the buttons of a question that has its own (Choose)
    };

    TScriptedMessages();
    ~TScriptedMessages() override;
    TScriptedMessages(const TScriptedMessages&) = delete;
    TScriptedMessages& operator=(const TScriptedMessages&) = delete;

    bool Show(QWidget* parent, TMessageKind kind, const QString& text) override;
    // Recorded as a question; answered from Choices (the last button, as Esc, once it is empty).
    int Choose(QWidget* parent, const QString& text, const QStringList& buttons) override;

    QList<Entry> Shown;
    QList<bool> Answers;
    QList<int> Choices;
    // Runs while a message is "open", after it was recorded: lets a test look at the state then.
    std::function<void()> OnShow;

    QStringList Texts() const;
    void Clear() { Shown.clear(); }
};
