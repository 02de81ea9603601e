/*
 * Collects entropy into one record and hands it to the kernel as a configuration table.
 * find_sources() decides what can be used and how large the record may get, install_new_table()
 * allocates it and has fill_table() append each source at the current seed_size, and the result is
 * then published. The old table is wiped and freed only after that, because its bytes are copied
 * into the new one and it must survive a failure.
 */
#include "loaders/random_seed.h"

#include <algorithm>

#include "log.h"
#include "pool.h"
#include "string_routines.h"
#include "uefi/rng.h"

namespace quarn {
namespace {

constexpr uint32_t RANDOM_SEED_RNG_BYTES = 32;
constexpr uint32_t PREVIOUS_SEED_MAX_BYTES = 512;
constexpr char16_t SEED_VARIABLE[] = u"RandomSeed";

// With a size of 0 the firmware stores no data but sets `size` to what the variable needs. A
// missing variable leaves `size` alone.
EFI_STATUS read_seed_variable(uint64_t& size, void* data) {
  return runtime_services().GetVariable(SEED_VARIABLE, &RANDOM_SEED_TABLE_GUID, nullptr, &size, data);
}

// What each source may give. A size of 0 means that the source is not used.
struct seed_sources {
  EFI_RNG_PROTOCOL* rng = nullptr;
  uint32_t variable_size = 0;
  seed_table_record* previous = nullptr;
  uint32_t previous_size = 0;

  // With the random source, a 32-byte variable and an earlier seed of 64 bytes this is 4 + 32 + 32
  // + 64 = 132.
  uint32_t record_size() const {
    return sizeof(seed_table_record) + (rng ? RANDOM_SEED_RNG_BYTES : 0) + variable_size + previous_size;
  }
};

// Fails when there is no source of anything new.
EFI_STATUS find_sources(seed_sources& sources) {
  const EFI_STATUS rng_status = locate_protocol(sources.rng);
  if (rng_status != EFI_SUCCESS) sources.rng = nullptr;
  uint64_t variable_size = 0;
  (void)read_seed_variable(variable_size, nullptr);
  if (!sources.rng && variable_size == 0) return rng_status;

  sources.previous = static_cast<seed_table_record*>(find_configuration_table(RANDOM_SEED_TABLE_GUID));
  // A longer seed keeps previous_size at 0, so it is neither copied nor wiped and freed later.
  if (sources.previous && sources.previous->seed_size <= PREVIOUS_SEED_MAX_BYTES) {
    sources.previous_size = sources.previous->seed_size;
  }
  // record_size() does not count the variable yet, so this keeps the final sum within 32 bits. A
  // variable that is too large is left out: the status is then a success if the random source was
  // found, and its error otherwise.
  if (variable_size > UINT32_MAX - sources.record_size()) return rng_status;
  sources.variable_size = variable_size;
  return EFI_SUCCESS;
}

EFI_STATUS append_from_rng(seed_table_record& table, EFI_RNG_PROTOCOL& rng) {
  uint8_t* end = table.seed_bytes() + table.seed_size;
  EFI_STATUS status = rng.GetRNG(&rng, &EFI_RNG_ALGORITHM_RAW, RANDOM_SEED_RNG_BYTES, end);
  // A null algorithm asks for the firmware's default one.
  if (status == EFI_UNSUPPORTED) status = rng.GetRNG(&rng, nullptr, RANDOM_SEED_RNG_BYTES, end);
  // Only a success moves the end of the seed, so the next source overwrites whatever a failed call
  // left here.
  if (status == EFI_SUCCESS) table.seed_size += RANDOM_SEED_RNG_BYTES;
  return status;
}

// A seed that cannot be deleted would be used again by the next boot, so it is not used at all.
EFI_STATUS append_from_variable(seed_table_record& table, uint64_t room) {
  uint8_t* end = table.seed_bytes() + table.seed_size;
  uint64_t size = room;
  EFI_STATUS status = read_seed_variable(size, end);
  if (status == EFI_SUCCESS) {
    // A size of 0 deletes the variable. This comes before the bytes are counted in seed_size.
    status = runtime_services().SetVariable(SEED_VARIABLE, &RANDOM_SEED_TABLE_GUID, 0, 0, nullptr);
  }
  if (status == EFI_SUCCESS) {
    table.seed_size += std::min(size, room);
  } else {
    // Wipes the whole room, since the seed may have been read before its deletion failed.
    memset(end, 0, room);
  }
  return status;
}

// Fails, with the status of the last source tried, when nothing new was obtained.
EFI_STATUS fill_table(seed_table_record& table, const seed_sources& sources) {
  table.seed_size = 0;
  EFI_STATUS status = EFI_SUCCESS;
  if (sources.rng) status = append_from_rng(table, *sources.rng);
  if (sources.variable_size != 0) status = append_from_variable(table, sources.variable_size);
  // One working source is enough: if the random source gave 32 bytes and the variable failed, the
  // failure is dropped.
  if (table.seed_size == 0) return status != EFI_SUCCESS ? status : EFI_NOT_FOUND;

  if (sources.previous_size != 0) {
    memmove(table.seed_bytes() + table.seed_size, sources.previous->seed_bytes(), sources.previous_size);
    table.seed_size += sources.previous_size;
  }
  return EFI_SUCCESS;
}

EFI_STATUS install_new_table(const seed_sources& sources) {
  pool<seed_table_record> table;
  // Memory of this type is kept until the operating system has read its tables. The allocation
  // comes before the variable is read, so a failure here does not use up the stored seed.
  if (EFI_STATUS status = table.allocate(EfiACPIReclaimMemory, sources.record_size())) {
    log_message(LOG_LEVEL_WARNING "WARNING: Failed to allocate memory for RNG seed.\n");
    return status;
  }
  EFI_STATUS status = fill_table(*table, sources);
  if (status == EFI_SUCCESS) status = table.publish(RANDOM_SEED_TABLE_GUID);
  if (status != EFI_SUCCESS) {
    // Must come before the reset, which gives the memory up.
    memset(table.get(), 0, sources.record_size());
    table.reset(nullptr);
    log_message(LOG_LEVEL_WARNING "WARNING: Failed to obtain seed from EFI_RNG_PROTOCOL or EFI variable\n");
  }
  return status;
}

}  // namespace

EFI_STATUS publish_random_seed_table() {
  seed_sources sources;
  if (EFI_STATUS status = find_sources(sources)) return status;
  if (EFI_STATUS status = install_new_table(sources)) {
    if (sources.previous) log_message(LOG_LEVEL_WARNING "WARNING: Retaining bootloader-supplied seed only");
    return status;
  }
  if (sources.previous_size != 0) {
    memset(sources.previous->seed_bytes(), 0, sources.previous_size);
    free_pool(sources.previous);
  }
  return EFI_SUCCESS;
}

}  // namespace quarn
