// setup-standin OUT: the Linux build's stand-in for setup.exe, a minimal PE image
// (pe/minimal_image.h) that holds the setup program's real resources, so that setup-pack
// stamps and packs it as it does the Windows build's: the dialog templates, logo, icon and
// profile of resources/setup.rc as the simulated Windows reads them, its version
// information and the application manifest.
#include <array>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "pe/icon_file.h"
#include "pe/minimal_image.h"
#include "pe/pe_error.h"
#include "pe/resource_tree.h"
#include "pe/version_info.h"
#include "platform/resources.h"
#include "platform/sim/resource_files.h"
#include "platform/sim/resource_table.h"

namespace {

// The stand-in's code: as large as the setup program's code once was, so that its size is
// of the same order.
constexpr std::size_t kCodeSize = 0x10000;

std::string Embedded(const std::string& name) {
  for (const sim::ResourceFile* file = sim::kResourceFiles; file->name; ++file) {
    if (name == file->name)
      return std::string(reinterpret_cast<const char*>(file->data), file->size);
  }
  throw std::runtime_error(name + " is not embedded");
}

pe::Bytes Loaded(const sim::ResourceTable& table, const std::string& name, winapi::LPCSTR type) {
  winapi::HRSRC found = table.Find(name.c_str(), type);
  if (!found) throw std::runtime_error("setup.rc has no resource " + name);
  const auto* data = reinterpret_cast<const unsigned char*>(table.Load(found));
  return pe::Bytes(data, data + table.Size(found));
}

// The quoted strings of a script line, in order.
std::vector<std::string> Quoted(const std::string& line) {
  std::vector<std::string> strings;
  for (std::size_t open = line.find('"'); open != std::string::npos;) {
    std::size_t close = line.find('"', open + 1);
    if (close == std::string::npos) break;
    strings.push_back(line.substr(open + 1, close - open - 1));
    open = line.find('"', close + 1);
  }
  return strings;
}

std::vector<std::uint32_t> Numbers(const std::string& text) {
  std::vector<std::uint32_t> numbers;
  std::istringstream in(text);
  for (std::string word; std::getline(in, word, ',');) {
    numbers.push_back(static_cast<std::uint32_t>(std::strtoul(word.c_str(), nullptr, 0)));
  }
  return numbers;
}

void Version(const std::string& numbers, std::array<std::uint16_t, 4>& version) {
  std::vector<std::uint32_t> parts = Numbers(numbers);
  for (std::size_t i = 0; i < 4 && i < parts.size(); ++i) {
    version[i] = static_cast<std::uint16_t>(parts[i]);
  }
}

// The VERSIONINFO statement of the script: its numbers, its strings and its translation.
pe::VersionInfo ScriptVersionInfo(const std::string& script) {
  pe::VersionInfo info;
  std::istringstream lines(script);
  bool inside = false;
  for (std::string line; std::getline(lines, line);) {
    std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos) continue;
    std::string body = line.substr(start);
    auto rest = [&body](std::size_t n) { return body.substr(n); };
    if (body.find("VERSIONINFO") != std::string::npos) inside = true;
    if (!inside) continue;
    if (body.rfind("FILEVERSION", 0) == 0) Version(rest(11), info.fileVersion);
    if (body.rfind("PRODUCTVERSION", 0) == 0) Version(rest(14), info.productVersion);
    if (body.rfind("FILEOS", 0) == 0) info.fileOs = Numbers(rest(6)).at(0);
    if (body.rfind("FILETYPE", 0) == 0) info.fileType = Numbers(rest(8)).at(0);
    std::vector<std::string> strings = Quoted(body);
    if (body.rfind("BLOCK", 0) == 0 && strings.size() == 1 && strings[0] != "StringFileInfo" &&
        strings[0] != "VarFileInfo") {
      info.tableKey = pe::Widen(strings[0]);
    }
    if (body.rfind("VALUE", 0) == 0 && strings.size() == 2) {
      info.strings.emplace_back(pe::Widen(strings[0]), pe::Widen(strings[1]));
    }
    if (body.rfind("VALUE", 0) == 0 && strings.size() == 1 && strings[0] == "Translation") {
      std::vector<std::uint32_t> pair = Numbers(body.substr(body.find(',') + 1));
      info.translations.emplace_back(pair.at(0), pair.at(1));
    }
  }
  return info;
}

pe::ResourceTree StandInResources() {
  using pe::ResourceId;
  sim::ResourceTable table;
  pe::ResourceTree tree;
  for (const sim::NamedDialog& dialog : table.Dialogs()) {
    tree.Put(ResourceId::Number(pe::kRtDialog), ResourceId::Named(dialog.name),
             Loaded(table, dialog.name, winapi::RT_DIALOG));
  }
  tree.Put(ResourceId::Number(pe::kRtBitmap), ResourceId::Named("LOGO"),
           Loaded(table, "LOGO", winapi::RT_BITMAP));
  pe::IconResources icon = pe::ReadIconFile(Loaded(table, "MAINICON", winapi::RT_GROUP_ICON), 1);
  for (std::size_t i = 0; i < icon.images.size(); ++i) {
    tree.Put(ResourceId::Number(pe::kRtIcon), ResourceId::Number(static_cast<std::uint16_t>(i + 1)),
             icon.images[i]);
  }
  tree.Put(ResourceId::Number(pe::kRtGroupIcon), ResourceId::Named("MAINICON"), icon.group);
  tree.Put(ResourceId::Number(pe::kRtVersion), ResourceId::Number(1),
           pe::VersionInfoBytes(ScriptVersionInfo(Embedded("setup.rc"))));
  std::string manifest = Embedded("setup.manifest");
  tree.Put(ResourceId::Number(pe::kRtManifest), ResourceId::Number(1),
           pe::Bytes(manifest.begin(), manifest.end()));
  tree.Put(ResourceId::Number(pe::kRtRcData), ResourceId::Named("PROFILE"),
           Loaded(table, "PROFILE", winapi::RT_RCDATA));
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
