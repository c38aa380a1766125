/* The sample module's resources and name tables. */
    .section .rsrc,"a"
    .incbin "sample.res"
    .section .modnames,"a"
    .incbin "sample.names"
    .section .note.GNU-stack,"",@progbits
