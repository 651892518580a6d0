#pragma once

#include <string>

// Where the program and the user's files live: the program file itself and the per-user data
// folder (the XDG base directory for user data).
namespace Ostrel::Platform {

// The program file's full path; empty when the system does not tell it.
std::string GetProgramPath();

// Makes the folder holding the program file the current folder, so that the files installed
// beside the program are found wherever it was started from. False when that is not possible.
bool ChangeToProgramFolder();

// The user's data folder: XDG_DATA_HOME when it is an absolute path, else "~/.local/share";
// created with mode 0700 when missing. No trailing '/'. Empty when the user has no home folder.
std::string GetUserDataFolder();

// Creates one folder readable only by its owner (mode 0700); a folder already there is fine.
bool CreatePrivateFolder(const std::string& path);

} // namespace Ostrel::Platform
