#pragma once

#include <cstdint>
#include <string>

// The pack tool's commands. Each reports its own errors on stderr and returns the exit code.
namespace PackTool {

// Packs every regular file under `folder`, named by its path relative to it with slashes, in
// name order.
int CreateArchive(const std::string& archivePath, const std::string& folder, uint32_t flags, uint32_t version);
// Prints one line per entry: offset, size and name.
int ListArchive(const std::string& archivePath);
// Writes every entry under `folder`; entries whose names could leave it are skipped and reported.
int ExtractArchive(const std::string& archivePath, const std::string& folder);

} // namespace PackTool
