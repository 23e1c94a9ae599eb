// progress_box.cpp - the progress dialog's looks and its way of stopping.
#include "app/progress_box.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>

#include "app/core/progress_text.h"

namespace app {
namespace {

// Wide enough for a long file name without the dialog growing with each one.
constexpr int kTextWidth = 380;

}  // namespace

ProgressBox::ProgressBox(ProgressShare& share, std::string work, QWidget* owner)
    : QProgressDialog(owner), share_(share), work_(std::move(work)) {
    setObjectName(QStringLiteral("progress"));
    setWindowTitle(QStringLiteral("TolvekLZH"));
    setWindowModality(Qt::ApplicationModal);
    // Shown and closed by its owner alone, never by its own timer or at 100 %.
    setMinimumDuration(0);
    setAutoReset(false);
    setAutoClose(false);
    setRange(0, kBarSteps);
    setValue(0);

    auto* label = new QLabel(this);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setMinimumWidth(kTextWidth);
    setLabel(label);

    // The dialog's own button: a replacement would leave two Escape shortcuts
    // behind, and Escape would then do nothing.
    setCancelButtonText(QStringLiteral("キャンセル"));
    cancel_ = findChild<QPushButton*>();
    cancel_->setObjectName(QStringLiteral("cancel"));
    // QProgressDialog would hide itself on キャンセル; it has to stay until the
    // call returns. Its own connection is made by name, so it is undone by name.
    disconnect(this, SIGNAL(canceled()), this, SLOT(cancel()));
    connect(this, &QProgressDialog::canceled, this, [this] { stop(); });

    showLines(share_.snapshot());
}

void ProgressBox::refresh() {
    const ProgressShare::Snapshot s = share_.snapshot();
    showLines(s);
    setValue(barPosition(s.bytesDone, s.bytesTotal));
}

void ProgressBox::showLines(const ProgressShare::Snapshot& s) {
    const QString first = QString::fromUtf8(share_.stopRequested() ? kStopping : work_.c_str());
    const QString file = fontMetrics().elidedText(QString::fromStdString(s.currentFile),
                                                  Qt::ElideMiddle, kTextWidth);
    const QString bytes =
        s.reported ? QString::fromStdString(bytesDoneText(s.bytesDone, s.bytesTotal)) : QString();
    const QString text = first + QLatin1Char('\n') + file + QLatin1Char('\n') + bytes;
    if (labelText() != text) setLabelText(text);
}

void ProgressBox::stop() {
    if (share_.stopRequested()) return;
    share_.requestStop();
    cancel_->setEnabled(false);
    showLines(share_.snapshot());
}

void ProgressBox::reject() { stop(); }

void ProgressBox::closeEvent(QCloseEvent* event) {
    event->ignore();
    stop();
}

}  // namespace app
