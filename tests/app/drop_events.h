// drop_events.h - a file drop as the platform delivers it: a drag entering the
// window at a point, then the drop there, both sent to the native window so that
// Qt picks the target widget by position.
#pragma once

#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>
#include <QWindow>
#include <string>
#include <vector>

inline QMimeData* fileDrop(const std::vector<std::string>& paths) {
    auto* mimeData = new QMimeData;
    QList<QUrl> urls;
    for (const std::string& p : paths) urls << QUrl::fromLocalFile(QString::fromStdString(p));
    mimeData->setUrls(urls);
    return mimeData;
}

// The action the drop was taken with, or IgnoreAction when it was refused
// (also when the drag was refused on entering).
inline Qt::DropAction dropActionAt(QWidget* window, QPoint position, const QMimeData& mimeData,
                                   Qt::DropActions actions) {
    QDragEnterEvent enter(position, actions, &mimeData, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window->windowHandle(), &enter);
    if (!enter.isAccepted()) return Qt::IgnoreAction;
    QDropEvent drop(QPointF(position), actions, &mimeData, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window->windowHandle(), &drop);
    return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
}

// Whether a drop offering every action was taken.
inline bool dropAt(QWidget* window, QPoint position, const QMimeData& mimeData) {
    const Qt::DropActions all = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    return dropActionAt(window, position, mimeData, all) != Qt::IgnoreAction;
}
