// operation_steps.h - the halves of the operations, and what LZH_Files' selection
// half hands to its extraction and compression halves.
#pragma once

#include <cstddef>
#include <string>

#include "archive/operation_run.h"

namespace archive {

struct FilesSelection {
    bool listFlag = true;       // false: selection is one existing plain file
    std::string selection;      // the file's long path, or the file-list string
    std::string fileName;       // single file: its bare long name
    std::string sourceFolder;   // long form, no closing "/"
    std::string targetFolder;   // always with a closing "/"
    std::size_t folderEnd = 0;  // file list: index of the space ending the folder part
    // An archive by its content, whatever its name (LZH_Extract): one whose name
    // has no dot is extracted into "name.d", since "name" is the archive itself.
    bool anyName = false;
};

// Where the selection comes from, and what it is; goes on with one of the two below.
void Select_Files(OperationRun& op, const std::string& dropStr);

// LZH_Extract after its start: the one file path, an archive by its content,
// described as a single file is and extracted by Extract_LZH.
void Select_Archive(OperationRun& op, const std::string& dropStr);

// Extraction of the LZH archive sel.selection.
void Extract_LZH(OperationRun& op, FilesSelection& sel);

// Compression of one file or a file list, with the optional conversion.
void Compress_Files(OperationRun& op, FilesSelection& sel);

// The whole of LZH_Folder after its start.
void Compress_Folder(OperationRun& op, const std::string& dropStr);

}  // namespace archive
