; 05-float.jsm: floating point.
;
; Floats are 4 bytes and doubles 8, in the IEEE 754 formats, most significant
; byte (with the sign) on top. .float and .double write such values into the
; pool, and LDC and LDC2_W push them as they lie.
;
; What the screen shows after so many presses of Enter (the tests check it):
; expect: after 3 steps: report "FMUL", pc=3, sp=14996, stack 40 80 00 00
; expect: after 4 steps: report "LDC <00>", pc=5, sp=14992, stack 40 49 0F DB 40 80 00 00
; expect: after 5 steps: report "FMUL", pc=6, sp=14996, stack 41 49 0F DB
; expect: after 9 steps: report "INVOKEKINTERFACE", pc=10, sp=15000, printed 00 00 00 0C, memory 5000: 41 49 0F DB
; expect: after 12 steps: report "DDIV", pc=15, sp=14992, stack 3F D5 55 55 55 55 55 55
; expect: after 13 steps: report "LSTORE <04>", pc=17, sp=15000, memory 5000: 41 49 0F DB 3F D5 55 55 55 55 55 55
; expect: after 16 steps: report "FDIV", pc=20, sp=14996, stack 7F 80 00 00
; expect: after 17 steps: report "FNEG", pc=21, sp=14996, stack FF 80 00 00

        fconst_2            ; step 1: 2.0, 40 00 00 00
        fconst_2            ; step 2
        fmul                ; step 3: 4.0, 40 80 00 00
        ldc pi              ; step 4: 3.1415927, 40 49 0F DB
        fmul                ; step 5: 12.566371, 41 49 0F DB
        fstore_0            ; step 6: into 5000..5003
        fload_0             ; step 7
        f2i                 ; step 8: 12, 00 00 00 0C (toward zero)
        invokeinterface     ; step 9: shows 00 00 00 0C
        dconst_1            ; step 10: 1.0 as a double
        ldc2_w three        ; step 11: 3.0
        ddiv                ; step 12: 0.333..., 3F D5 55 55 55 55 55 55
        dstore 4            ; step 13: into 5004..5011
        fconst_1            ; step 14
        fconst_0            ; step 15
        fdiv                ; step 16: 1.0 / 0.0 is infinity, 7F 80 00 00
        fneg                ; step 17: -infinity, FF 80 00 00
halt:   goto halt           ; step 18 and on: stays here (pc 21)

        .pool
pi:     .float 3.14159265
three:  .double 3.0
