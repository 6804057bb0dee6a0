#include "payload/manifest.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/file_layer.h"
#include "core/setup_state.h"
#include "formats/certificate_table.h"
#include "formats/manifest_rules.h"
#include "formats/trailer_format.h"
#include "payload/volume_checks.h"
#include "platform/files.h"

using namespace winapi;

namespace {

constexpr DWORD kModuleNameSize = 261;

std::string OwnFileName() {
  char name[kModuleNameSize] = {};
  DWORD length = GetModuleFileNameA(nullptr, name, kModuleNameSize);
  return std::string(name, length < kModuleNameSize ? length : kModuleNameSize - 1);
}

// Where the trailer ends: in front of the certificate table of a signed setup program (one
// packed and then signed), at the end of the file otherwise.
std::int32_t TrailerEnd(File& file) {
  const std::int32_t size = file.Size();
  std::uint8_t head[trailer::kHeaderProbeSize];
  const auto length = static_cast<std::uint32_t>(
      std::min<std::int32_t>(size, static_cast<std::int32_t>(sizeof head)));
  file.Seek(0);
  file.ReadExact(head, length);
  return static_cast<std::int32_t>(
      trailer::TrailerEnd(head, length, static_cast<std::uint32_t>(size)));
}

// One record, read field by field as the format lays it out.
trailer::Record ReadRecord(File& file) {
  std::uint8_t bytes[trailer::kRecordSize];
  file.ReadExact(bytes, trailer::kNameFieldSize);  // length byte and 19 characters
  file.ReadExact(bytes + 20, 4);                   // Offset
  file.ReadExact(bytes + 24, 4);                   // Size
  return trailer::DecodeRecord(bytes);
}

// Nothing is installed from a trailer that breaks a rule of formats/manifest_rules.h.
void RefuseBrokenRules(const std::vector<trailer::Record>& records, const void* caller) {
  std::optional<trailer::ManifestProblem> problem =
      trailer::FindManifestProblem(records, SetupState.UnpackedSize, InstallProfile, GetACP());
  if (!problem) return;
  throw EInOutError(
      kInvalidManifestCode,
      "Invalid data in the setup program's file list: " + problem->Text(records.size()), caller);
}

}  // namespace

void ReadManifest() {
  const void* caller = SETUP_CALLER_ADDRESS();
  File file = File::Open(OwnFileName());
  const std::int32_t end = TrailerEnd(file);

  file.Seek(end - 4);
  std::uint8_t size[4];
  file.ReadExact(size, 4);
  SetupState.UnpackedSize = trailer::DecodeInt32(size);

  file.Seek(end - 5);
  std::uint8_t count = 0;
  file.ReadExact(&count, 1);

  SetupState.Manifest.clear();
  SetupState.VolumeChecks.clear();
  // A count that does not fit the file gives a negative position: the seek raises 131.
  const auto recordsStart = static_cast<std::int32_t>(trailer::RecordsStart(end, count));
  file.Seek(recordsStart);
  std::vector<trailer::Record> records;
  records.reserve(count);
  for (std::size_t i = 0; i < count; ++i) records.push_back(ReadRecord(file));
  std::vector<VolumeCheck> volumeChecks = ReadVolumeChecks(file, recordsStart);
  file.Close();

  RefuseBrokenRules(records, caller);
  std::vector<ManifestEntry> entries;
  entries.reserve(count);
  for (trailer::Record& record : records) entries.push_back(std::move(record.entry));
  SetupState.Manifest = std::move(entries);
  SetupState.VolumeChecks = std::move(volumeChecks);
}
