#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

// Acts on the next modal dialog of type T once it is open, as a person would: the script runs inside
// the dialog's own event loop and is expected to close it. Call before the action that opens it.
// The driver gives up after timeoutMs of real time (a busy machine delivers fewer ticks than asked for);
// the application owns its timer, so a driver that never fired is still freed.
template <typename T> void WhenDialogOpens(std::function<void(T*)> script, int timeoutMs = 5000) {
    auto* timer = new QTimer(QCoreApplication::instance());
    auto waited = std::make_shared<QElapsedTimer>();
    waited->start();
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, waited, script, timeoutMs] {
        if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            script(dialog);
        } else if (waited->hasExpired(timeoutMs)) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
}
