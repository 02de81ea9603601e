#pragma once

#include "uefi/base.h"

namespace quarn {

enum EFI_PCI_IO_PROTOCOL_WIDTH : uint32_t { EfiPciIoWidthUint16 = 1 };

struct EFI_PCI_IO_PROTOCOL {
  static constexpr EFI_GUID guid = "4CF5B200-68B8-4CA5-9EEC-B23E3F50029A"_guid;
  using config_access = EFI_STATUS(EFI_PCI_IO_PROTOCOL* self, EFI_PCI_IO_PROTOCOL_WIDTH width,
                                   uint32_t offset, uint64_t count, void* buffer);
  void* unused_0[6];
  struct {
    config_access* Read;
    config_access* Write;
  } Pci;
  void* unused_1[6];
  EFI_STATUS (*GetLocation)(EFI_PCI_IO_PROTOCOL* self, uint64_t* segment, uint64_t* bus, uint64_t* device,
                            uint64_t* function);
};
static_assert(offsetof(EFI_PCI_IO_PROTOCOL, Pci.Read) == 0x30);
static_assert(offsetof(EFI_PCI_IO_PROTOCOL, Pci.Write) == 0x38);
static_assert(offsetof(EFI_PCI_IO_PROTOCOL, GetLocation) == 0x70);

}  // namespace quarn
