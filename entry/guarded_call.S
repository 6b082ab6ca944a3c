# LONG_PTR QeltGuardedInvoke(worker, context, EXCEPTION_RECORD* fault)
#
# Calls worker(context) inside one scope of the C scope-table handler. On a fault the filter
# (QeltGuardFilter) copies the exception record to *fault and asks for the handler, which returns
# -1 from this frame after the platform has unwound the worker's frames.
    .text
    .p2align 4
    .globl QeltGuardedInvoke
    .def QeltGuardedInvoke; .scl 2; .type 32; .endef
    .seh_proc QeltGuardedInvoke
QeltGuardedInvoke:
    pushq %rbp
    .seh_pushreg %rbp
    movq %rsp, %rbp
    .seh_setframe %rbp, 0
    subq $48, %rsp
    .seh_stackalloc 48
    .seh_endprologue
    # The filter finds the record's address 8 bytes below the establisher frame (rbp).
    movq %r8, -8(%rbp)
    movq %rcx, %rax
    movq %rdx, %rcx
.Lguard_begin:
    callq *%rax
    nop
.Lguard_end:
    addq $48, %rsp
    popq %rbp
    ret
.Lguard_handler:
    movq $-1, %rax
    addq $48, %rsp
    popq %rbp
    ret
    .seh_handler __C_specific_handler, @except
    .seh_handlerdata
    .long 1
    .rva .Lguard_begin, .Lguard_end, QeltGuardFilter, .Lguard_handler
    .text
    .seh_endproc
