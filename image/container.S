// The container's headers and its payload. Assembled anew for each kernel, from the packer's two files.
#include "kernel_sizes.h"

#define CONTAINER_FORMAT_TAG "zimg"
#define CONTAINER_MAGIC 0x818223CD

// ImageBase is 0, and every byte lies in the file at its address.
#define RVA(symbol) (symbol - compressed_image_header)
#define HEADERS_SIZE 0x1000
#define TEXT_SIZE (RVA(data_start) - HEADERS_SIZE)
#define DATA_FILE_SIZE 0x200
#define DATA_SIZE 0x400

.macro section_header name, size, address, file_size, characteristics
0:  .ascii "\name"
    .org 0b + 8
    .long \size                         // VirtualSize
    .long \address                      // VirtualAddress
    .long \file_size                    // SizeOfRawData
    .long \address                      // PointerToRawData
    .zero 12                            // No relocations or line numbers.
    .long \characteristics
.endm

    .section .header, "a"
// Doubles as the DOS header, of which a PE loader reads the first and the last field.
compressed_image_header:
    .ascii "MZ\0\0"
    .ascii CONTAINER_FORMAT_TAG
    .long RVA(compressed_payload)                           // payload_offset
    .long uncompressed_size_trailer - compressed_payload    // payload_size
    .zero 8
    .ascii "zstd"                                           // compression_name
    .org 0x38
    .long CONTAINER_MAGIC
    .long RVA(pe_header)

pe_header:
    .ascii "PE\0\0"
    .short 0xAA64                       // Machine
    .short 2                            // NumberOfSections
    .zero 12                            // No time stamp or symbols.
    .short section_table - optional_header
    .short 0x206                        // Executable; line numbers and debug information stripped.

optional_header:
    .short 0x20B                        // PE32+
    .zero 2                             // Linker version.
    .long TEXT_SIZE                     // SizeOfCode
    .long DATA_SIZE                     // SizeOfInitializedData
    .long 0                             // SizeOfUninitializedData
    .long RVA(compressed_image_entry)   // AddressOfEntryPoint
    .long HEADERS_SIZE                  // BaseOfCode
    .quad 0                             // ImageBase
    .long 0x1000                        // SectionAlignment
    .long 0x200                         // FileAlignment
    .short 0, 0                         // Operating-system version.
    .short 3, 0                         // Image version.
    .short 0, 0                         // Subsystem version.
    .long 0                             // Win32VersionValue
    .long RVA(data_start) + DATA_SIZE   // SizeOfImage
    .long HEADERS_SIZE                  // SizeOfHeaders
    .long 0                             // CheckSum
    .short 10                           // Subsystem: EFI application.
    .short 0x100                        // DllCharacteristics: NX compatible.
    .quad 0, 0, 0, 0                    // Stack and heap, reserved and committed.
    .long 0                             // LoaderFlags
    .long 6                             // NumberOfRvaAndSizes
    .zero 6 * 8                         // All empty, the base relocations too.

section_table:
    section_header .text, (TEXT_SIZE), HEADERS_SIZE, (TEXT_SIZE), 0x60000020  // Code, execute, read.
    section_header .data, DATA_SIZE, RVA(data_start), DATA_FILE_SIZE, 0xC0000040  // Data, read, write.
    .org HEADERS_SIZE

    .section .payload, "a"
    .balign 8
    .globl compressed_payload, uncompressed_size_trailer
compressed_payload:
    .incbin "payload.zst"
uncompressed_size_trailer:
    .long KERNEL_SIZE

    .section .rodata, "a"
    .balign 4
    .globl IMAGE_CODE_SIZE
IMAGE_CODE_SIZE:
    .long KERNEL_CODE_SIZE
