// What build does with a packed product after packing: the setup program signed (the project's
// Sign), its trailer checked to read as before, and the disks written (Disks).
#pragma once

#include <ostream>
#include <vector>

#include "tools/pack/disks.h"
#include "tools/pack/pack.h"
#include "tools/pack/project_file.h"

struct MediaResult {
  bool signedSetup = false;
  DiskFormat format;
  std::vector<DiskMade> disks;  // empty without Disks
};

// Throws cli::ToolError before anything is packed when the disks' outputs are taken (see
// CheckDiskOutputsFree).
void CheckMediaOutputs(const Project& project, bool force);

// Signs the packed setup program (the last of packed.outputPaths) when the project signs, then
// checks that its trailer still reads and is sound for packed.profile; writes the disks when
// the project asks for them. Throws cli::ToolError saying what failed; a setup program whose
// signing failed stays as packed, unsigned.
MediaResult FinishMedia(const Project& project, const PackResult& packed);

// The summary's lines: each disk with its files and free space.
void PrintMedia(const MediaResult& media, std::ostream& out);
