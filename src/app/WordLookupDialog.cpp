#include "app/WordLookupDialog.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

QString Quoted(const QString& name) {
    return name.startsWith(QStringLiteral("《")) ? name : QStringLiteral("《") + name + QStringLiteral("》");
}

} // namespace

QString TWordLookupDialog::ResultText(const std::vector<TWordLookupHit>& hits) {
    QStringList lines;
    for (const TWordLookupHit& hit : hits) {
        QString line = hit.Word.Spelling;
        if (!hit.Word.Pronunciation.trimmed().isEmpty())
            line += QStringLiteral(" [") + hit.Word.Pronunciation + ']';
        line += QStringLiteral("  ") + hit.Word.Meaning;
        QStringList books;
        for (const QString& book : hit.Books)
            books << Quoted(book);
        lines << line << QStringLiteral("    出自：") + books.join(QStringLiteral("、"));
    }
    return lines.join('\n');
}

TWordLookupDialog::TWordLookupDialog(const QString& typed, const std::vector<TWordLookupHit>& hits,
                                     QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("WordLookupDialog"));
    setWindowTitle(QStringLiteral("查词：%1").arg(typed));
    resultView = new QTextBrowser(this);
    resultView->setObjectName(QStringLiteral("resultView"));
    resultView->setPlainText(ResultText(hits));
    onlineButton = new QPushButton(QStringLiteral("在线查词"), this);
    onlineButton->setObjectName(QStringLiteral("onlineButton"));
    closeButton = new QPushButton(QStringLiteral("关闭"), this);
    closeButton->setObjectName(QStringLiteral("closeButton"));
    closeButton->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(onlineButton);
    buttons->addWidget(closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(resultView);
    layout->addLayout(buttons);
    connect(onlineButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    resize(420, 240);
}
