# qv_embed_binary(<assembler file> <symbol> <file>): writes an assembler file that puts the
# file's bytes into read-only data between the symbols <symbol> and <symbol>_end (one zero
# byte follows). Written only when its content changes, so configuring again does not
# relink; the assembler file is rebuilt when the embedded file changes.
function(qv_embed_binary asm symbol file)
  file(CONFIGURE OUTPUT "${asm}" @ONLY CONTENT ".section .rodata\n.balign 64\n.global ${symbol}\n${symbol}:\n.incbin \"${file}\"\n.global ${symbol}_end\n${symbol}_end:\n.byte 0\n.section .note.GNU-stack,\"\",@progbits\n")
  set_source_files_properties("${asm}" PROPERTIES OBJECT_DEPENDS "${file}")
endfunction()
