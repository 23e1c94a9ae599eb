// exe_kind_setting.h - the window's choice of executable, kept in a settings
// file (INI) between runs.
#pragma once

#include <QString>

#include "app/core/exe_kind.h"

namespace app {

class ExeKindSetting final : public ExeKindChoice {
  public:
    // The file the choice is kept in; the program's is defaultFile().
    explicit ExeKindSetting(QString file);
    static QString defaultFile();  // <config folder>/TolvekLZH/TolvekLZH.conf

    ExeKind exeKind() const override { return kind_; }
    void setExeKind(ExeKind kind) override;

  private:
    QString file_;
    ExeKind kind_ = ExeKind::Linux;
};

}  // namespace app
