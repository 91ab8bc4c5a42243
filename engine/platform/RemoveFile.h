#pragma once

#include <string>

namespace quorvane {

// Removes the name from its folder (the delete action; no trash), also at a path longer than the
// system's limit. Empty on success, otherwise the system's reason.
std::string RemoveFile(const std::string& fullName);

} // namespace quorvane
