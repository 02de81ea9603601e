/* A kernel that runs at any address, on the stack it is entered with, and has no variables of its own. */
ENTRY(kernel_start)

SECTIONS {
  . = 0;
  .text : {
    KEEP(*(.header))
    *(.text .text.* .rodata .rodata.*)
    . = ALIGN(0x10000);
    kernel_code_end = .;
  }
  .unwanted : { *(.data .data.* .bss .bss.* .got) }
  ASSERT(SIZEOF(.unwanted) == 0, "a kernel built here has neither variables nor absolute pointers")
  /DISCARD/ : { *(.eh_frame .comment .dynamic .dynsym .dynstr .hash .gnu.hash) }
}
