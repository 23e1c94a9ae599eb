// modal.h - answering the real modal boxes and dialogs in a test: the action is
// armed before the call that opens the box, and runs on the box once it is the
// active modal widget.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>

// Closes a box that act left open (a failed assertion inside it returns early),
// so that the call under test returns and the test fails instead of hanging.
inline void closeIfLeftOpen(QWidget* modal) {
    QTimer::singleShot(2000, [box = QPointer<QWidget>(modal)] {
        if (!box || !box->isVisible()) return;
        ADD_FAILURE() << "the test left a modal box open";
        if (auto* dialog = qobject_cast<QDialog*>(box.data())) {
            dialog->reject();
        } else {
            box->close();
        }
    });
}

// Runs act on the next modal widget that opens. The timer lives until then.
inline void whenModal(std::function<void(QWidget*)> act) {
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, act = std::move(act)] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || !modal->isVisible()) return;
        timer->stop();
        timer->deleteLater();
        act(modal);
        closeIfLeftOpen(modal);
    });
    timer->start();
}
