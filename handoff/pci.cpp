#include "handoff/pci.h"

#include "log.h"
#include "pool.h"
#include "uefi/pci.h"

namespace quarn {
namespace {

constexpr uint32_t COMMAND_OFFSET = 0x04;
constexpr uint16_t COMMAND_BUS_MASTER = 0x0004;
constexpr uint32_t CLASS_OFFSET = 0x0A;
constexpr uint16_t CLASS_VGA = 0x0300;
constexpr uint16_t CLASS_PCI_BRIDGE = 0x0604;

bool read_word(EFI_PCI_IO_PROTOCOL& pci, uint32_t offset, uint16_t& word) {
  return pci.Pci.Read(&pci, EfiPciIoWidthUint16, offset, 1, &word) == EFI_SUCCESS;
}

void detach_drivers(EFI_HANDLE handle) {
  EFI_PCI_IO_PROTOCOL* pci;
  if (handle_protocol(handle, pci) != EFI_SUCCESS) return;
  uint64_t segment, bus, device, function;
  if (pci->GetLocation(pci, &segment, &bus, &device, &function) != EFI_SUCCESS || bus == 0) return;
  uint16_t device_class;
  if (!read_word(*pci, CLASS_OFFSET, device_class) || device_class == CLASS_VGA) return;
  (void)boot_services().DisconnectController(handle, nullptr, nullptr);
}

void stop_bridge_mastering(EFI_HANDLE handle) {
  EFI_PCI_IO_PROTOCOL* pci;
  if (handle_protocol(handle, pci) != EFI_SUCCESS) return;
  uint16_t device_class;
  if (!read_word(*pci, CLASS_OFFSET, device_class) || device_class != CLASS_PCI_BRIDGE) return;
  uint16_t command;
  if (!read_word(*pci, COMMAND_OFFSET, command) || !(command & COMMAND_BUS_MASTER)) return;

  command &= ~COMMAND_BUS_MASTER;
  if (pci->Pci.Write(pci, EfiPciIoWidthUint16, COMMAND_OFFSET, 1, &command) != EFI_SUCCESS) {
    log_message(LOG_LEVEL_ERROR "ERROR: Failed to disable PCI busmastering\n");
  }
}

}  // namespace

void stop_pci_dma() {
  handle_list handles;
  if (handles.locate(EFI_PCI_IO_PROTOCOL::guid) != EFI_SUCCESS) {
    log_message(LOG_LEVEL_ERROR "ERROR: Failed to locate PCI I/O handles\n");
    return;
  }
  // Drivers go first: they may need DMA to shut their devices down.
  for (EFI_HANDLE handle : handles) detach_drivers(handle);
  for (EFI_HANDLE handle : handles) stop_bridge_mastering(handle);
}

}  // namespace quarn
