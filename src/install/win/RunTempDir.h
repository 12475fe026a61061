#pragma once
// Setup's own folder for one run ("cw-" + five characters + ".tmp" in the user's temporary
// folder) and the removal of such folders that killed runs left behind. Each folder holds a
// small owner file naming the process that made it (its id and start time); a later run deletes
// a folder whose owner has ended, and leaves alone any folder whose owner still runs or that has
// no owner file (made by another program, or by an older setup).
#include <string>

namespace cw {

// Name of the owner file inside a run's folder.
constexpr const char* RunTempDirOwnerFile = "owner.run";

// Makes the run's private folder in Parent and marks it as this process's; returns its path.
// Raises as CreatePrivateTempDir does.
std::string CreateRunTempDir(const std::string& Parent);

// Deletes the run folders in Parent whose owner process has ended. Failures are ignored.
void RemoveAbandonedRunTempDirs(const std::string& Parent);

}  // namespace cw
