#pragma once

namespace quarn {

// Detaches the firmware's drivers from the PCI functions behind bus 0, VGA controllers excepted, and then
// switches off bus mastering on every PCI-to-PCI bridge. It does what it can, and never stops the boot.
void stop_pci_dma();

}  // namespace quarn
