// Measured boot: the TCG EFI protocol, its confidential-computing twin, and the TCG PC Client event log.
#pragma once

#include "uefi/base.h"

namespace quarn {

inline constexpr uint32_t EFI_TCG2_EVENT_LOG_FORMAT_TCG_1_2 = 1;
inline constexpr uint32_t EFI_TCG2_EVENT_LOG_FORMAT_TCG_2 = 2;
inline constexpr uint16_t EFI_TCG2_EVENT_HEADER_VERSION = 1;
inline constexpr uint32_t EV_NO_ACTION = 3;
inline constexpr uint32_t EV_EVENT_TAG = 6;

struct [[gnu::packed]] EFI_TCG2_EVENT_HEADER {
  uint32_t HeaderSize;
  uint16_t HeaderVersion;
  uint32_t PCRIndex;  // With confidential computing, the index of a measurement register.
  uint32_t EventType;
};
static_assert(offsetof(EFI_TCG2_EVENT_HEADER, PCRIndex) == 6 && sizeof(EFI_TCG2_EVENT_HEADER) == 14);

// The event's data follows.
struct [[gnu::packed]] EFI_TCG2_EVENT {
  uint32_t Size;
  EFI_TCG2_EVENT_HEADER Header;
};

// The operations with which both protocols begin.
struct measurement_protocol {
  void* GetCapability;  // Not called.
  EFI_STATUS (*GetEventLog)(measurement_protocol* self, uint32_t format, uint64_t* location,
                            uint64_t* last_entry, uint8_t* truncated);
  EFI_STATUS (*HashLogExtendEvent)(measurement_protocol* self, uint64_t flags, uint64_t data, uint64_t size,
                                   EFI_TCG2_EVENT* event);
};
static_assert(offsetof(measurement_protocol, GetEventLog) == 8);
static_assert(offsetof(measurement_protocol, HashLogExtendEvent) == 16);

struct EFI_TCG2_PROTOCOL : measurement_protocol {
  static constexpr EFI_GUID guid = "607F766C-7455-42BE-930B-E4D76DB2720F"_guid;
};

struct EFI_CC_MEASUREMENT_PROTOCOL : measurement_protocol {
  static constexpr EFI_GUID guid = "96751A3D-72F4-41A6-A794-ED5D0E67AE6B"_guid;
  EFI_STATUS (*MapPcrToMrIndex)(EFI_CC_MEASUREMENT_PROTOCOL* self, uint32_t pcr, uint32_t* index);
};
static_assert(sizeof(EFI_CC_MEASUREMENT_PROTOCOL) == 32);

// An entry of a TCG 1.2 log, and the first entry of a crypto-agile one. EventSize bytes follow.
struct [[gnu::packed]] TCG_PCR_EVENT {
  uint32_t PCRIndex;
  uint32_t EventType;
  uint8_t Digest[20];
  uint32_t EventSize;
};
static_assert(offsetof(TCG_PCR_EVENT, EventType) == 4 && offsetof(TCG_PCR_EVENT, EventSize) == 28);

// The data of a crypto-agile log's first entry. One TCG_EfiSpecIdEventAlgorithmSize per algorithm follows.
struct [[gnu::packed]] TCG_EfiSpecIDEventStruct {
  char signature[16];
  uint8_t unused[8];
  uint32_t numberOfAlgorithms;
};
static_assert(offsetof(TCG_EfiSpecIDEventStruct, numberOfAlgorithms) == 24);

struct [[gnu::packed]] TCG_EfiSpecIdEventAlgorithmSize {
  uint16_t algorithmId;
  uint16_t digestSize;
};
static_assert(offsetof(TCG_EfiSpecIdEventAlgorithmSize, digestSize) == 2);

// A crypto-agile entry goes on with its digests (each a u16 algorithm and that algorithm's bytes), a u32
// size, and that many bytes of data.
struct [[gnu::packed]] TCG_PCR_EVENT2 {
  uint32_t PCRIndex;
  uint32_t EventType;
  uint32_t DigestCount;
};
static_assert(offsetof(TCG_PCR_EVENT2, EventType) == 4 && offsetof(TCG_PCR_EVENT2, DigestCount) == 8);

inline constexpr EFI_GUID EFI_TCG2_FINAL_EVENTS_TABLE_GUID = "1E2ED096-30E2-4254-BD89-863BBEF82325"_guid;
inline constexpr EFI_GUID EFI_CC_FINAL_EVENTS_TABLE_GUID = "DD4A4648-2DE7-4665-964D-21D9EF5FB446"_guid;

// The layout under either GUID. Crypto-agile entries follow.
struct EFI_TCG2_FINAL_EVENTS_TABLE {
  uint64_t Version;
  uint64_t NumberOfEvents;
};
static_assert(offsetof(EFI_TCG2_FINAL_EVENTS_TABLE, NumberOfEvents) == 8);

}  // namespace quarn
