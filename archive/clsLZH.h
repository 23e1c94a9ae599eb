// clsLZH.h - the operation object: one per press or drop, one operation per object.
//
// LZH_Files extracts an LZH archive or compresses files (optionally into a
// self-extracting executable); LZH_Folder compresses one folder; LZH_Extract
// extracts an archive whatever its name. Every outside effect goes through the
// platform services handed in, which must outlive it.
#pragma once

#include <string>

#include "platform/services.h"

namespace archive {

class clsLZH {
  public:
    // Class_Initialize: sokuExe false, then dropStr empty, then windowsExe
    // false, through the setters.
    explicit clsLZH(platform::Services& services);

    // The file-list string a drop handed in (for LZH_Folder one folder path);
    // empty: the operation asks with a dialog.
    std::string dropStr() const;
    void dropStr(const std::string& NewValue);

    // Instant mode: no questions, no completion messages, "s  -gw2 -gu1 ".
    bool sokuExe() const;
    void sokuExe(bool NewValue);

    // The self-extracting executable made for Windows (an .exe, the conversion
    // with "--target=windows") rather than for Linux (a .run): the window's
    // remembered choice.
    bool windowsExe() const;
    void windowsExe(bool NewValue);

    void LZH_Files();
    void LZH_Folder();
    // Extracts the archive dropStr names as LZH_Files extracts an "x.LZH",
    // whatever its name: for a file known to be an archive by its content.
    void LZH_Extract();

  private:
    // Long_Path, the long-name method, lives in long_path.h so that it can be
    // tested on its own.
    platform::Services& services_;
    std::string dropStr_;
    bool sokuExe_ = false;
    bool windowsExe_ = false;
};

}  // namespace archive
