#pragma once

#include <string>

namespace quorvane {

// A file made without a name in a folder (O_TMPFILE), written, and only then given a name: a
// program killed before that leaves nothing behind, where a named temporary file would stay.

// Opens a new file without a name in the folder for reading and writing. -1 with errno set when
// the file system cannot make one or it could not be named later (no /proc): the caller then
// falls back to a named temporary file.
int OpenUnnamedFile(const std::string& folder);

// Gives the file the name; fails with EEXIST when the name is taken (nothing is replaced).
// Zero or the reason.
int NameUnnamedFile(int fd, const std::string& name);

// Gives the file a name not in use beginning with `prefix` (a temporary name beside a file it is
// about to be renamed over). Zero or the reason; `name` receives the name given.
int NameUnnamedFileBeside(int fd, const std::string& prefix, std::string& name);

} // namespace quorvane
