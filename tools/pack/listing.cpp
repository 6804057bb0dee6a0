/*
 * Prints a packed setup's trailer as a table for people to read. ListSetup reads the setup, finds
 * the code page of its names, writes a row for the main program and one for each record, then the
 * integrity line, the signature and a warning if the trailer breaks a rule. Names are converted to
 * UTF-8 first and escaped by Printable after that, so the escaping works on what the terminal will
 * get.
 */
#include "tools/pack/listing.h"

#include <cstdio>

#include "tools/pack/pack.h"
#include "tools/pack/packed_setup.h"
#include "tools/pack/product_text.h"

namespace {

// The name padded to 19 characters, counted as a terminal shows UTF-8: one a character.
std::string NameColumn(const std::string& name) {
  std::size_t characters = 0;
  // Bytes of the form 10xxxxxx continue a character and are not counted, so a two-byte letter
  // takes one column.
  for (unsigned char c : name) characters += (c & 0xC0) != 0x80 ? 1 : 0;
  return name + std::string(characters < 19 ? 19 - characters : 0, ' ');
}

std::string Row(const std::string& name, const std::string& offset, const std::string& size,
                const std::string& place) {
  char row[160];
  // snprintf cuts what does not fit the buffer; the name is joined outside it, so a long name
  // stays whole.
  std::snprintf(row, sizeof row, " %12s %12s  %s\n", offset.c_str(), size.c_str(), place.c_str());
  return "  " + NameColumn(name) + row;
}

// What the integrity block records: each volume's size and CRC-32.
std::string IntegrityLine(const PackedSetup& setup) {
  // When a problem with the block was recorded the line is left empty, since saying that there is
  // no block would be wrong.
  if (!setup.integrity) {
    return setup.integrityProblem.empty() ? "no integrity block: the volumes are not checked\n"
                                          : "";
  }
  std::string line = "integrity block: " + std::to_string(setup.integrity->streamSize) +
                     " bytes in " + std::to_string(setup.integrity->volumes.size()) +
                     (setup.integrity->volumes.size() == 1 ? " volume" : " volumes") + ":";
  for (const VolumeCheck& volume : setup.integrity->volumes) {
    char text[48];
    std::snprintf(text, sizeof text, " %u bytes CRC-32 %08X;", volume.Size, volume.Crc);
    line += text;
  }
  // Turns the last separator into the line's end: the ";" after the last volume, or the ":" when
  // there are no volumes.
  line.back() = '\n';
  return line;
}

// The code page of the names in the setup's trailer: the one its PROFILE names (1252 when it
// carries none, or one that cannot be read).
CodePage CarriedCodePage(const std::string& setupPath) {
  try {
    return static_cast<CodePage>(ProfileOfPackedSetup(std::nullopt, setupPath).CodePage);
  } catch (const PackError&) {
    return kWesternCodePage;
  }
}

}  // namespace

std::string Printable(const std::string& name) {
  std::string text;
  for (unsigned char c : name) {
    if (c < 0x20 || c == 0x7F || c == '\\') {
      // Room for the backslash, the x, two digits and the closing null. Bytes from 0x80 up are not
      // escaped, which keeps UTF-8 characters whole.
      char escape[5];
      std::snprintf(escape, sizeof escape, "\\x%02X", c);
      text += c == '\\' ? std::string("\\\\") : std::string(escape);
    } else {
      text += static_cast<char>(c);
    }
  }
  return text;
}

void ListSetup(const std::string& setupPath, std::ostream& out) {
  PackedSetup setup = ReadPackedSetup(setupPath);
  const CodePage codePage = CarriedCodePage(setupPath);
  // The main program comes first in the unpacked data, so the first record's offset is its size: a
  // first entry at 50000 means 50,000 bytes. Without records it is all of the data.
  std::int32_t mainSize =
      setup.records.empty() ? setup.tail.UnpackedSize : setup.records.front().entry.Offset;
  out << setupPath << ": unpacked size " << setup.tail.UnpackedSize << " bytes, "
      << FileCount(setup.records.size()) << " besides the main program\n";
  out << Row("name", "offset", "size", "placed in");
  out << Row("(main program)", "0", std::to_string(mainSize),
             "install folder, under the profile's MainExeName");
  for (const trailer::Record& record : setup.records) {
    out << Row(Printable(HostText(record.entry.Name, codePage)),
               std::to_string(record.entry.Offset), std::to_string(record.entry.Size),
               PlacementWords(record.entry.Name, codePage));
  }
  out << IntegrityLine(setup);
  if (setup.signature) {
    out << "signed: a certificate table of " << setup.signature->Size
        << " bytes follows the trailer\n";
  }
  // A trailer has no signature: say so when what was read cannot be a packer's trailer.
  InstallProfileRecord judge = ProfileStartValues();
  // Only the code page comes from the setup; the rest of the profile it is judged by keeps the
  // build's start values.
  judge.CodePage = static_cast<std::int32_t>(codePage);
  std::string problem = TrailerProblem(setup, judge);
  if (!problem.empty()) {
    out << "warning: the trailer is not sound: " << Printable(HostText(problem, codePage)) << '\n';
  }
}
