/* The module's resources and name tables, generated at build time and stored in the
   library file so that a host can read them without loading the module. */
    .section .rsrc,"a"
    .incbin "domewarp.res"
    .section .modnames,"a"
    .incbin "domewarp.names"
    .section .note.GNU-stack,"",@progbits
