; 06-subroutine.jsm: a subroutine called with JSR and left with RET.
;
; JSR pushes the address of the instruction after it (2 bytes, high byte on
; top) and jumps; RET pops such 2 bytes and goes there. Here the return
; address is kept in the local variable 20 (5020..5021) while the subroutine
; works on the stack, and loaded back for RET.

        sipush 7            ; step 1
        jsr square          ; step 2: pushes 00 06, then pc 17
        invokeinterface     ; step 8: shows 00 00 00 31 (49)
        sipush 12           ; step 9
        jsr square          ; step 10: pushes 00 0D
        invokeinterface     ; step 16: shows 00 00 00 90 (144)
halt:   goto halt           ; step 17 and on: stays here (pc 14)

square: astore 20           ; steps 3 and 11: the return address into 5020..5021
        dup                 ; the int twice
        imul                ; its square
        aload 20            ; the return address back on top
        ret                 ; steps 7 and 15: back to after the jsr
