// progress_box.h - the modal dialog of a long archiver call: what is being done,
// the file being worked on, a bar, the bytes, and キャンセル.
//
// キャンセル, Escape and the close button all ask to stop; the dialog then says
// that it is stopping and stays until the call has returned, because the
// archiver may still be removing what it was writing. Only its owner closes it.
#pragma once

#include <QProgressDialog>
#include <string>

#include "app/core/progress_share.h"

class QPushButton;

namespace app {

class ProgressBox final : public QProgressDialog {
  public:
    // share: where the call reports and where a stop is asked for; must outlive
    // the dialog. work: the first line (workOf the command line).
    ProgressBox(ProgressShare& share, std::string work, QWidget* owner);

    // Shows the latest report.
    void refresh();

  protected:
    void reject() override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void stop();
    void showLines(const ProgressShare::Snapshot& s);

    ProgressShare& share_;
    std::string work_;
    QPushButton* cancel_ = nullptr;
};

}  // namespace app
