// setup-standin OUT: the Linux build's stand-in for setup.exe, a minimal PE image
// (pe/minimal_image.h) that holds the setup program's real resources, so that setup-pack
// stamps and packs it as it does the Windows build's. It reads resources/setup.rc with the
// simulated Windows's script reader and takes the dialog templates, the logo, the icon, the
// profile and the version information from it, and the application manifest beside it.
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>

#include "pe/bitmap_file.h"
#include "pe/dialog_template.h"
#include "pe/icon_file.h"
#include "pe/minimal_image.h"
#include "pe/resource_tree.h"
#include "pe/version_info.h"
#include "platform/sim/resource_script.h"
#include "resources/resource_files.h"

namespace {

using pe::ResourceId;

// The stand-in's code: as large as the setup program's code once was, so that its size is
// of the same order.
constexpr std::size_t kCodeSize = 0x10000;

// The bytes of a file that resources/ embeds in the simulated build.
pe::Bytes Embedded(const std::string& name) {
  for (const sim::ResourceFile* file = sim::kResourceFiles; file->name; ++file) {
    if (name == file->name) return pe::Bytes(file->data, file->data + file->size);
  }
  throw std::runtime_error(name + " is not embedded");
}

// A BITMAP, ICON or RCDATA statement's file as the resources the resource compiler makes of
// it: a bitmap without its file header, an icon as its images (numbered from *nextIcon on)
// and their group, data as it is.
void PutFile(const sim::FileResource& file, std::uint16_t* nextIcon, pe::ResourceTree& tree) {
  const pe::Bytes bytes = Embedded(file.fileName);
  const ResourceId name = ResourceId::Named(file.name);
  if (file.type == "BITMAP") {
    tree.Put(ResourceId::Number(pe::kRtBitmap), name, pe::DibOfFile(bytes));
  } else if (file.type == "ICON") {
    pe::IconResources icon = pe::ReadIconFile(bytes, *nextIcon);
    for (const pe::Bytes& image : icon.images) {
      tree.Put(ResourceId::Number(pe::kRtIcon), ResourceId::Number((*nextIcon)++), image);
    }
    tree.Put(ResourceId::Number(pe::kRtGroupIcon), name, icon.group);
  } else {
    tree.Put(ResourceId::Number(pe::kRtRcData), name, bytes);
  }
}

pe::ResourceTree StandInResources() {
  const pe::Bytes scriptBytes = Embedded("setup.rc");
  const sim::ResourceScript script =
      sim::ParseResourceScript(std::string(scriptBytes.begin(), scriptBytes.end()), "setup.rc");
  if (!script.versionInfo) throw std::runtime_error("setup.rc has no VERSIONINFO");
  pe::ResourceTree tree;
  for (const sim::NamedDialog& named : script.dialogs) {
    tree.Put(ResourceId::Number(pe::kRtDialog), ResourceId::Named(named.name),
             pe::DialogBytes(named.dialog));
  }
  std::uint16_t nextIcon = 1;
  for (const sim::FileResource& file : script.files) PutFile(file, &nextIcon, tree);
  tree.Put(ResourceId::Number(pe::kRtVersion), ResourceId::Number(1),
           pe::VersionInfoBytes(*script.versionInfo));
  tree.Put(ResourceId::Number(pe::kRtManifest), ResourceId::Number(1), Embedded("setup.manifest"));
  return tree;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: setup-standin OUT\n";
    return 2;
  }
  try {
    pe::Bytes image = pe::WriteResources(pe::MinimalImage(false, kCodeSize), StandInResources());
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(image.data()),
              static_cast<std::streamsize>(image.size()));
    if (!out) throw std::runtime_error(std::string("cannot write ") + argv[1]);
  } catch (const std::exception& error) {
    std::cerr << "setup-standin: " << error.what() << '\n';
    return 1;
  }
  return 0;
}
