/* The container's layout, in the file and in memory alike. To the firmware, all from the end of the headers
   to data_start is the one section ".text". */
ENTRY(compressed_image_entry)

SECTIONS {
  . = 0;
  .header : { KEEP(*(.header)) }
  .text : { *(.text .text.*) }
  .payload : { KEEP(*(.payload)) }
  .rodata : { *(.rodata .rodata.*) }

  /* The file ends with the first 0x200 bytes of the data. The loader adds 0x200 zero bytes. */
  .got ALIGN(0x1000) : { data_start = .; *(.got) }
  .data : { *(.data .data.*) . = MAX(ABSOLUTE(.), data_start + 0x200); }
  ASSERT(. - data_start == 0x200, "the initialised data has outgrown its 0x200 bytes")
  .bss : { *(.bss .bss.* COMMON) }
  ASSERT(. - data_start <= 0x400, "the zero-initialised data has outgrown its 0x200 bytes")
  ASSERT(data_start + 0x400 < 0x100000000, "the payload is too large for a PE file")

  /* Not part of the file: the build reads these to make sure that nothing else needs relocating. */
  .rela.dyn : { *(.rela .rela.*) }
  /DISCARD/ : { *(.eh_frame .note.* .comment .dynamic .dynsym .dynstr .hash .gnu.hash) }
  .symtab 0 : { *(.symtab) }
  .strtab 0 : { *(.strtab) }
  .shstrtab 0 : { *(.shstrtab) }
}
