// The program's resources in the simulated Windows: the dialog templates, bitmaps, icons and
// data (RCDATA: the installation profile) of resources/setup.rc, read from the embedded script
// when the Machine is made. Names and types compare without regard to case, as FindResourceA
// does. LoadResource gives the data in Windows's layouts: a dialog as DLGTEMPLATE (predefined
// classes as ordinals), a bitmap as its DIB (the .bmp without its file header), RCDATA as the
// file's bytes.
//
// Tests may take a resource away (FindResourceA then gives nullptr, as for a resource that
// was never compiled in) or make LoadResource fail for it.
#pragma once

#include <string>
#include <vector>

#include "pe/resource_tree.h"
#include "platform/sim/resource_script.h"
#include "platform/types.h"

namespace sim {

struct BitmapResource {
  int width = 0;
  int height = 0;
  int bitsPerPixel = 0;
};

class ResourceTable {
 public:
  // The resources of the embedded resources/setup.rc.
  ResourceTable();
  // The resources of another script's text (for tests of the reading itself).
  ResourceTable(const std::string& scriptText, const std::string& scriptName);
  ResourceTable(const ResourceTable&) = delete;
  ResourceTable& operator=(const ResourceTable&) = delete;

  // From now on, the resources of a program image instead: its named dialogs (read from their
  // DLGTEMPLATE), bitmaps (measured from their DIB) and every other named resource as its
  // bytes, in the image's first language. What was removed or made to fail is forgotten.
  // Throws pe::PeError for a dialog template that cannot be read.
  void UseImageResources(const pe::ResourceTree& tree);

  // The module handle of the program (GetModuleHandleA(nullptr)).
  static winapi::HMODULE Module();

  // Types are winapi::RT_DIALOG, RT_BITMAP, RT_GROUP_ICON and RT_RCDATA.
  // Remove: the resource is missing from now on; false when there was none.
  bool Remove(const std::string& name, winapi::LPCSTR type);
  // Put: the resource holds `bytes` from now on (present and loadable), made when there was
  // none; for data resources such as RT_RCDATA, whose bytes are all there is of them.
  void Put(const std::string& name, winapi::LPCSTR type, std::vector<unsigned char> bytes);
  // LoadResource fails for it from now on.
  bool FailLoading(const std::string& name, winapi::LPCSTR type);

  // The dialog template of that name, or nullptr (missing or removed).
  const NamedDialog* FindDialog(winapi::LPCSTR name) const;
  const std::vector<NamedDialog>& Dialogs() const { return script_.dialogs; }
  // The bitmap of that name, or nullptr.
  const BitmapResource* FindBitmap(winapi::LPCSTR name) const;

  // The kernel32 operations.
  winapi::HRSRC Find(winapi::LPCSTR name, winapi::LPCSTR type) const;
  winapi::HGLOBAL Load(winapi::HRSRC resource) const;
  winapi::DWORD Size(winapi::HRSRC resource) const;

 private:
  struct Entry {
    std::string name;
    winapi::WORD type = 0;             // the number of RT_DIALOG, RT_BITMAP, RT_GROUP_ICON...
    const void* data = nullptr;        // the parsed template or the bitmap's size
    std::vector<unsigned char> bytes;  // what LoadResource gives: DLGTEMPLATE or DIB bytes
    bool removed = false;
    bool loadFails = false;
  };
  void Index();
  int IndexOf(winapi::LPCSTR name, winapi::LPCSTR type) const;

  ResourceScript script_;
  std::vector<BitmapResource> bitmaps_;  // one per BITMAP statement, in script order
  std::vector<Entry> entries_;
};

}  // namespace sim
