#pragma once

#include <functional>
#include <string>

namespace quorvane {

// Opens a file by its full path as open(2) does, also when the path is longer than the system's
// path limit (a walk finds such files deep down): the path is then opened a stretch of folders
// at a time, each stretch relative to the folder the one before opened. Returns the descriptor,
// or -1 with errno set.
int OpenLongPath(const std::string& path, int flags);

// Runs a *at(2) call on a path of any length: first as (AT_FDCWD, path); when the system finds
// the path too long, again with an open folder of the path's own and the rest of the path
// relative to it. Returns the call's result, or -1 with errno set when the folders on the way
// cannot be opened.
int AtLongPath(const std::string& path,
               const std::function<int(int folder, const char* rest)>& call);

} // namespace quorvane
