// services.h - the platform operations one archive operation runs on.
//
// A plain bundle of references: the caller owns the implementations and keeps
// them alive for the operation's whole run.
#pragma once

#include "platform/archiver_entry.h"
#include "platform/environment.h"
#include "platform/file_system.h"
#include "platform/user_interface.h"

namespace platform {

struct Services {
    UserInterface& ui;
    FileSystem& fileSystem;
    Environment& environment;
    ArchiverEntry& archiver;
};

}  // namespace platform
