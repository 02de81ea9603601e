#pragma once

#include <string>

#include "uefi/system_table.h"

namespace quarn::sim {

// Points the table at the simulated console, boot services and runtime services. A service that releases
// something does so even when it is made to fail: the image could do nothing about the leak.
void connect_services(EFI_SYSTEM_TABLE& table);

// Copies `bytes` out in the manner of UEFI, which tells the size needed when the buffer is too small.
EFI_STATUS deliver(const std::string& bytes, uint64_t* size, void* buffer);

}  // namespace quarn::sim
