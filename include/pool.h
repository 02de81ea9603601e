// Pools: the firmware's small allocations.
#pragma once

#include "firmware.h"
#include "owner.h"

namespace quarn {

template <typename T>
class pool : public owner<T, free_pool> {
 public:
  using owner<T, free_pool>::owner;

  // The bytes are not initialised.
  EFI_STATUS allocate(EFI_MEMORY_TYPE type, uint64_t size = sizeof(T)) {
    void* block;
    if (EFI_STATUS status = allocate_pool(type, size, block)) return status;
    this->reset(static_cast<T*>(block));
    return EFI_SUCCESS;
  }

  // Installs the pool as a configuration table and hands it over to the kernel. On failure it is still held.
  EFI_STATUS publish(const EFI_GUID& guid) {
    if (EFI_STATUS status = install_table(guid, this->get())) return status;
    this->hand_over();
    return EFI_SUCCESS;
  }
};

// The handles that carried a protocol when they were looked up.
class handle_list {
 public:
  EFI_STATUS locate(const EFI_GUID& guid) {
    EFI_HANDLE* handles = nullptr;
    const EFI_STATUS status =
        boot_services().LocateHandleBuffer(ByProtocol, &guid, nullptr, &count_, &handles);
    handles_.reset(handles);
    return status;
  }

  const EFI_HANDLE* begin() const { return handles_.get(); }
  const EFI_HANDLE* end() const { return begin() + count_; }

 private:
  pool<EFI_HANDLE> handles_;
  uint64_t count_ = 0;
};

}  // namespace quarn
