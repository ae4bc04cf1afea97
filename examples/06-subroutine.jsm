; 06-subroutine.jsm: a subroutine called with JSR and left with RET.
;
; JSR pushes the address of the instruction after it (2 bytes, high byte on
; top) and jumps; RET pops such 2 bytes and goes there. Here the return
; address is kept in the local variable 20 (5020..5021) while the subroutine
; works on the stack, and loaded back for RET.
;
; What the screen shows after so many presses of Enter (the tests check it):
; expect: after 2 steps: report "JSR <11>", pc=17, sp=14994, stack 00 06 00 00 00 07
; expect: after 3 steps: report "ASTORE <14>", pc=19, sp=14996, stack 00 00 00 07
; expect: after 7 steps: report "RET", pc=6, sp=14996, stack 00 00 00 31
; expect: after 8 steps: report "INVOKEKINTERFACE", pc=7, sp=15000, printed 00 00 00 31
; expect: after 10 steps: report "JSR <11>", pc=17, sp=14994, stack 00 0D 00 00 00 0C
; expect: after 15 steps: report "RET", pc=13, sp=14996, stack 00 00 00 90
; expect: after 16 steps: report "INVOKEKINTERFACE", pc=14, sp=15000, printed 00 00 00 90
; expect: after 17 steps: report "GOTO <0E>", pc=14, sp=15000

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
