; 04-long.jsm: long (64-bit) arithmetic.
;
; A long is 8 bytes on the stack, most significant first. Two longs that do
; not fit in an int come from the constant pool with LDC2_W, which names a
; byte offset from 10000; a label in the pool stands for exactly that offset.
;
; What the screen shows after so many presses of Enter (the tests check it):
; expect: after 1 step: report "LDC2_W <00>", pc=3, sp=14992, stack 00 00 00 00 B2 D0 5E 00
; expect: after 3 steps: report "LMUL", pc=7, sp=14992, stack 00 00 00 04 E3 B2 92 00
; expect: after 5 steps: report "LSUB", pc=9, sp=14992, stack 00 00 00 04 E3 B2 91 FF
; expect: after 6 steps: report "LSTORE_0", pc=10, sp=15000, memory 5000: 00 00 00 04 E3 B2 91 FF
; expect: after 9 steps: report "I2B", pc=13, sp=14991, stack 04 00 00 00 04 E3 B2 91 FF
; expect: after 10 steps: report "LSHR", pc=14, sp=14992, stack 00 00 00 00 4E 3B 29 1F
; expect: after 11 steps: report "L2I", pc=15, sp=14996, stack 4E 3B 29 1F
; expect: after 12 steps: report "INVOKEKINTERFACE", pc=16, sp=15000, printed 4E 3B 29 1F
; expect: after 14 steps: report "LNEG", pc=18, sp=14992, stack FF FF FF FB 1C 4D 6E 01
; expect: after 16 steps: report "LCMP", pc=20, sp=14996, stack FF FF FF FF
; expect: after 17 steps: report "IF_LT <18>", pc=24, sp=15000
; expect: after 19 steps: report "GOTO <19>", pc=25, sp=14996, stack 00 00 00 01

        ldc2_w big          ; step 1: 3 000 000 000: 00 00 00 00 B2 D0 5E 00
        ldc2_w seven        ; step 2: 7
        lmul                ; step 3: 21 000 000 000: 00 00 00 04 E3 B2 92 00
        lconst_1            ; step 4
        lsub                ; step 5: 20 999 999 999: 00 00 00 04 E3 B2 91 FF
        lstore_0            ; step 6: into 5000..5007
        lload_0             ; step 7
        iconst_4            ; step 8
        i2b                 ; step 9: the shift count is one byte on top: 04
        lshr                ; step 10: >> 4 = 1 312 499 999: 00 00 00 00 4E 3B 29 1F
        l2i                 ; step 11: the low four bytes: 4E 3B 29 1F
        invokeinterface     ; step 12: shows 4E 3B 29 1F
        lload_0             ; step 13
        lneg                ; step 14: -20 999 999 999: FF FF FF FB 1C 4D 6E 01
        lload_0             ; step 15
        lcmp                ; step 16: less than: the int -1, FF FF FF FF
        iflt less           ; step 17: taken, on to less (pc 24)
        iconst_0            ; (not reached)
less:   iconst_1            ; step 18
halt:   goto halt           ; step 19 and on: stays here (pc 25)

        .pool
big:    .long 3000000000
seven:  .long 7
