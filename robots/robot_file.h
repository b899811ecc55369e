// Robot definition files: one binary file per robot in the robots folder of
// the data directory, named by the percent-encoded robot name with ".robot",
// backed up into "backups\" under a time-stamped name before it is replaced.
#pragma once

#include <cstdint>
#include <string>

namespace ZRK {

class ByteStream;
class RobotDef;

const uint8_t kRobotFileVersion = 1;     // the first byte of a file; not checked when reading
const uint8_t kRobotPayloadVersion = 3;  // 2 added the scripts, 3 the notes
const uint8_t kRobotRecordVersion = 2;   // of every object, joint and particle-system record

// The data directory's robots folder, with a trailing backslash, unless
// another was set.
std::string GetRobotsFolder();
// Reads and writes robot files in another folder from now on (a tree of a
// test of its own); an empty text goes back to the data directory's.
void SetRobotsFolder(const std::string& folder);

// The file version followed by the definition's payload.
void WriteRobotFile(ByteStream& stream, const RobotDef& def);

// Saves the definition as folder + file name + ".robot". The old file is
// replaced only once its backup holds it (or it holds the same bytes), and
// only when the new file was written whole; otherwise the old file and the
// backups stay as they were, the status reports the failure and the result
// is false. Success clears changed. An unnamed definition saves nothing
// (false, no message).
bool SaveRobotDefTo(RobotDef& def, const std::string& robotsFolder);

// Reads a whole robot file from the stream into the definition (cleared
// first). The file is taken whole or not at all: false, the definition as it
// was, for an empty stream, a payload version above the current one, any read
// that finds fewer bytes than it needs (a cut file, a count beyond the
// records, a negative count) or bytes left over after the notes.
bool ReadRobotFile(ByteStream& stream, RobotDef& def);

// Reads folder + relative path into the definition (ReadRobotFile). False,
// with the definition as it was, when the file cannot be read or is refused,
// or the name leaves the folder.
bool LoadRobotDefFrom(const std::string& robotsFolder, const std::string& relativePath, RobotDef& def);

// Loads the selected previous version from folder + "backups\" as an
// unsaved change without undo history; false when there is none or it
// cannot be read.
bool LoadRobotDefPrevVersionFrom(const std::string& robotsFolder, RobotDef& def);

}  // namespace ZRK
