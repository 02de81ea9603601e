// The first bytes of a kernel: its entry, and the headers that the packer asks for. The linker supplies
// kernel_size and kernel_code_size.
    .section .header, "ax"
    .globl kernel_start
kernel_start:
    add x13, x18, #0x16                 // Harmless, and its bytes begin with "MZ".
    b kernel_main
    .org 0x10
    .quad kernel_size
    .org 0x3C
    .long pe_header - kernel_start

pe_header:
    .ascii "PE\0\0"
    .short 0xAA64                       // Machine
    .org pe_header + 20
    .short header_end - optional_header
    .short 0x2                          // Executable.
optional_header:
    .short 0x20B                        // PE32+
    .org optional_header + 4
    .long kernel_code_size              // SizeOfCode, from a BaseOfCode of 0.
    .org optional_header + 56
    .long kernel_size                   // SizeOfImage
    .org optional_header + 112
header_end:
