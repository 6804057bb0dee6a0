/*
 * Keeps a table of named resources and answers the kernel32 resource calls from it. The table is
 * filled either from a script together with the embedded files it names, or from a program image's
 * resource tree, which replaces what was there. Each entry holds the bytes to load and, for
 * dialogs and bitmaps, a pointer into script_ or bitmaps_, so those vectors must be complete
 * before entries are made and must not grow afterwards. FindResourceA gives a handle that encodes
 * an entry's position; LoadResource and SizeofResource turn it back into the entry, so entries are
 * marked as removed rather than erased.
 */
#include "platform/sim/resource_table.h"

#include <cctype>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>

#include "pe/bitmap_file.h"
#include "pe/dialog_template.h"
#include "platform/resources.h"
#include "platform/sim/machine.h"
#include "resources/resource_files.h"

namespace sim {

namespace {

constexpr std::uintptr_t kModuleHandle = 0x00400000;  // where a 32-bit program is loaded

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // The cast matters because toupper is undefined for negative values, which a plain char above
    // 0x7F can be.
    if (std::toupper(static_cast<unsigned char>(a[i])) !=
        std::toupper(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

const ResourceFile* EmbeddedFile(const std::string& name) {
  // The list of embedded files ends with an entry whose name is null.
  for (const ResourceFile* file = kResourceFiles; file->name; ++file) {
    if (SameName(file->name, name)) return file;
  }
  return nullptr;
}

std::string EmbeddedScript() {
  const ResourceFile* script = EmbeddedFile("setup.rc");
  if (!script) throw ResourceScriptError("setup.rc is not embedded in the simulated build");
  return std::string(reinterpret_cast<const char*>(script->data), script->size);
}

std::uint32_t Little(const unsigned char* bytes, int count) {
  std::uint32_t value = 0;
  // Goes from the highest byte down, so the first byte ends up lowest: 18 00 with count 2 gives 0,
  // then 0x18 = 24.
  for (int i = count - 1; i >= 0; --i) value = (value << 8) | bytes[i];
  return value;
}

// Width, height and depth from a DIB's BITMAPINFOHEADER; zeros when it is too short.
BitmapResource MeasureDib(const unsigned char* dib, std::size_t size) {
  BitmapResource bitmap;
  if (size < 40) return bitmap;
  bitmap.width = static_cast<int>(Little(dib + 4, 4));
  // The height is signed, and a DIB stored top row first has a negative one: 0xFFFFFFF0 reads as
  // -16 and is reported as 16.
  bitmap.height = static_cast<int>(static_cast<std::int32_t>(Little(dib + 8, 4)));
  if (bitmap.height < 0) bitmap.height = -bitmap.height;
  bitmap.bitsPerPixel = static_cast<int>(Little(dib + 14, 2));
  return bitmap;
}

// The same from a .bmp file's headers; zeros when it is not one.
BitmapResource ReadBitmapHeader(const ResourceFile* file) {
  // The size is tested before the signature bytes are read, and it also keeps the subtraction
  // below from wrapping round.
  if (!file || file->size < pe::kBitmapFileHeaderSize || file->data[0] != 'B' ||
      file->data[1] != 'M') {
    return {};
  }
  return MeasureDib(file->data + pe::kBitmapFileHeaderSize, file->size - pe::kBitmapFileHeaderSize);
}

std::vector<unsigned char> FileBytes(const ResourceFile* file) {
  if (!file) return {};
  return std::vector<unsigned char>(file->data, file->data + file->size);
}

}  // namespace

ResourceTable::ResourceTable() : ResourceTable(EmbeddedScript(), "setup.rc") {}

ResourceTable::ResourceTable(const std::string& scriptText, const std::string& scriptName)
    : script_(ParseResourceScript(scriptText, scriptName)) {
  // All bitmaps are measured before Index runs, because Index stores addresses of elements of
  // bitmaps_ and a later push_back could move them.
  for (const FileResource& file : script_.files) {
    if (file.type == "BITMAP") bitmaps_.push_back(ReadBitmapHeader(EmbeddedFile(file.fileName)));
  }
  Index();
}

void ResourceTable::Index() {
  for (const NamedDialog& named : script_.dialogs) {
    entries_.push_back({named.name, 5, &named, pe::DialogBytes(named.dialog)});
  }
  // Counts BITMAP statements alone, matching how the constructor filled bitmaps_: for ICON,
  // BITMAP, BITMAP the two bitmaps take elements 0 and 1.
  std::size_t bitmap = 0;
  for (const FileResource& file : script_.files) {
    if (file.type == "BITMAP") {
      entries_.push_back({file.name, 2, &bitmaps_[bitmap++],
                          pe::DibOfFile(FileBytes(EmbeddedFile(file.fileName)))});
    } else {
      const winapi::WORD type = file.type == "RCDATA" ? 10 : 14;
      // A file that is not embedded still gets an entry, with empty bytes: Find succeeds for it,
      // Size gives 0 and Load gives nullptr.
      entries_.push_back({file.name, type, &file, FileBytes(EmbeddedFile(file.fileName))});
    }
  }
}

void ResourceTable::UseImageResources(const pe::ResourceTree& tree) {
  // Only named resources of numbered types can be asked for by FindResourceA here; each is
  // taken once, in the language that comes first.
  std::vector<const pe::Resource*> named;
  for (const pe::Resource& resource : tree.entries) {
    if (resource.type.IsName() || !resource.name.IsName()) continue;
    bool seen = false;
    for (const pe::Resource* earlier : named) {
      seen = seen || (earlier->type.Matches(resource.type) && earlier->name.Matches(resource.name));
    }
    if (!seen) named.push_back(&resource);
  }
  // The new script and bitmaps are built in locals first, so that a dialog template that throws
  // leaves the table as it was.
  ResourceScript script;
  std::vector<BitmapResource> bitmaps;
  for (const pe::Resource* resource : named) {
    if (resource->type.number == pe::kRtDialog) {
      script.dialogs.push_back({pe::Narrow(resource->name.name), pe::ParseDialog(resource->data)});
    } else if (resource->type.number == pe::kRtBitmap) {
      bitmaps.push_back(MeasureDib(resource->data.data(), resource->data.size()));
    }
  }
  // The entries' pointers go stale here, so they are cleared and rebuilt below, with addresses
  // taken after the move. Pointers that FindDialog, FindBitmap or Load gave earlier no longer
  // hold, and old handles now count into the new entries.
  script_ = std::move(script);
  bitmaps_ = std::move(bitmaps);
  entries_.clear();
  // Both counters rely on this loop visiting `named` in the same order as the loop that filled the
  // two vectors. Resources of other types keep a null data pointer.
  std::size_t dialog = 0;
  std::size_t bitmap = 0;
  for (const pe::Resource* resource : named) {
    const void* data = nullptr;
    if (resource->type.number == pe::kRtDialog) data = &script_.dialogs[dialog++];
    if (resource->type.number == pe::kRtBitmap) data = &bitmaps_[bitmap++];
    entries_.push_back({pe::Narrow(resource->name.name), resource->type.number, data,
                        std::vector<unsigned char>(resource->data.begin(), resource->data.end())});
  }
}

winapi::HMODULE ResourceTable::Module() { return reinterpret_cast<winapi::HMODULE>(kModuleHandle); }

// Finds the first entry that matches, or -1; the name must be a string and the type a number.
// Removed entries are found too, so that Put can bring one back; callers that must not see them
// test `removed` themselves.
int ResourceTable::IndexOf(winapi::LPCSTR name, winapi::LPCSTR type) const {
  if (!name || !winapi::IS_INTRESOURCE(type) || winapi::IS_INTRESOURCE(name)) return -1;
  auto typeNumber = static_cast<winapi::WORD>(reinterpret_cast<std::uintptr_t>(type));
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].type == typeNumber && SameName(entries_[i].name, name))
      return static_cast<int>(i);
  }
  return -1;
}

bool ResourceTable::Remove(const std::string& name, winapi::LPCSTR type) {
  int index = IndexOf(name.c_str(), type);
  if (index < 0 || entries_[index].removed) return false;
  entries_[index].removed = true;
  return true;
}

// A new entry goes at the end, so handles already given out keep their positions. Its data stays
// null, as there is no parsed form. Replacing the bytes ends the life of a pointer that Load gave
// for the old ones.
void ResourceTable::Put(const std::string& name, winapi::LPCSTR type,
                        std::vector<unsigned char> bytes) {
  int index = IndexOf(name.c_str(), type);
  if (index < 0) {
    const auto typeNumber = static_cast<winapi::WORD>(reinterpret_cast<std::uintptr_t>(type));
    entries_.push_back({name, typeNumber, nullptr, {}});
    index = static_cast<int>(entries_.size() - 1);
  }
  Entry& entry = entries_[index];
  entry.bytes = std::move(bytes);
  entry.removed = false;
  entry.loadFails = false;
}

// Affects Load alone: Find and Size still answer for the resource, until Put clears the mark.
bool ResourceTable::FailLoading(const std::string& name, winapi::LPCSTR type) {
  int index = IndexOf(name.c_str(), type);
  if (index < 0) return false;
  entries_[index].loadFails = true;
  return true;
}

const NamedDialog* ResourceTable::FindDialog(winapi::LPCSTR name) const {
  int index = IndexOf(name, winapi::RT_DIALOG);
  if (index < 0 || entries_[index].removed) return nullptr;
  // The cast holds because entries of the dialog type get their data from script_.dialogs, or null
  // from Put.
  return static_cast<const NamedDialog*>(entries_[index].data);
}

const BitmapResource* ResourceTable::FindBitmap(winapi::LPCSTR name) const {
  int index = IndexOf(name, winapi::RT_BITMAP);
  if (index < 0 || entries_[index].removed) return nullptr;
  return static_cast<const BitmapResource*>(entries_[index].data);
}

// A found resource is its entry's position + 1, so that no handle is null.
winapi::HRSRC ResourceTable::Find(winapi::LPCSTR name, winapi::LPCSTR type) const {
  int index = IndexOf(name, type);
  if (index < 0 || entries_[index].removed) return nullptr;
  return reinterpret_cast<winapi::HRSRC>(static_cast<std::uintptr_t>(index + 1));
}

winapi::HGLOBAL ResourceTable::Load(winapi::HRSRC resource) const {
  auto index = reinterpret_cast<std::uintptr_t>(resource);
  // Handles run from 1 to the number of entries: with three entries, 0 and 4 are refused.
  if (index == 0 || index > entries_.size()) return nullptr;
  const Entry& entry = entries_[index - 1];
  // The marks are tested here as well as in Find, so a handle obtained before Remove stops loading
  // too.
  if (entry.removed || entry.loadFails || entry.bytes.empty()) return nullptr;
  // Gives the address of the table's own bytes, not a copy; the caller has nothing to release.
  return reinterpret_cast<winapi::HGLOBAL>(const_cast<unsigned char*>(entry.bytes.data()));
}

winapi::DWORD ResourceTable::Size(winapi::HRSRC resource) const {
  auto index = reinterpret_cast<std::uintptr_t>(resource);
  if (index == 0 || index > entries_.size() || entries_[index - 1].removed) return 0;
  return static_cast<winapi::DWORD>(entries_[index - 1].bytes.size());
}

}  // namespace sim

namespace winapi {

namespace {

bool IsProgramModule(HMODULE module) {
  // A null module means the program itself, as in kernel32.
  return module == nullptr || module == sim::ResourceTable::Module();
}

}  // namespace

HMODULE GetModuleHandleA(LPCSTR moduleName) {
  // Only the null name is answered; any other, even the program's own file name, counts as not
  // found.
  if (moduleName == nullptr) return sim::ResourceTable::Module();
  sim::CurrentMachine().lastError = ERROR_FILE_NOT_FOUND;
  return nullptr;
}

HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type) {
  sim::Machine& machine = sim::CurrentMachine();
  HRSRC found = IsProgramModule(module) ? machine.resources.Find(name, type) : nullptr;
  // The last error is set on failure only; a successful call leaves the earlier value in place.
  if (!found) machine.lastError = ERROR_RESOURCE_NAME_NOT_FOUND;
  return found;
}

HGLOBAL LoadResource(HMODULE module, HRSRC resource) {
  sim::Machine& machine = sim::CurrentMachine();
  HGLOBAL data = IsProgramModule(module) ? machine.resources.Load(resource) : nullptr;
  if (!data) machine.lastError = ERROR_RESOURCE_DATA_NOT_FOUND;
  return data;
}

// The handle from LoadResource is already the address of the bytes, so locking passes it through,
// null included.
LPVOID LockResource(HGLOBAL data) { return data; }

DWORD SizeofResource(HMODULE module, HRSRC resource) {
  sim::Machine& machine = sim::CurrentMachine();
  return IsProgramModule(module) ? machine.resources.Size(resource) : 0;
}

// There is nothing to free, since the table owns the bytes; FALSE is this function's value for
// success.
BOOL FreeResource(HGLOBAL) { return FALSE; }

}  // namespace winapi
