#include "formats/certificate_table.h"

#include "pe/image.h"

namespace trailer {

std::optional<CertificateTable> FindCertificateTable(const std::uint8_t* head,
                                                     std::size_t headLength) {
  const std::optional<pe::DataDirectory> entry =
      pe::HeaderDirectory(pe::Bytes(head, head + headLength), pe::kCertificateDirectory);
  if (!entry || entry->address == 0 || entry->size == 0) return std::nullopt;
  return CertificateTable{entry->address, entry->size};
}

std::uint64_t TrailerEnd(const std::uint8_t* head, std::size_t headLength, std::uint64_t fileSize) {
  const std::optional<CertificateTable> table = FindCertificateTable(head, headLength);
  if (table && table->position <= fileSize && table->Size == fileSize - table->position)
    return table->position;
  return fileSize;
}

}  // namespace trailer
