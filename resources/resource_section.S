/* Placeholder: the module's resources will be placed in this section. */
    .section .rsrc,"a"
    .section .note.GNU-stack,"",@progbits
