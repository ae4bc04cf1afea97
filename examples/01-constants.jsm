; 01-constants.jsm: constants and local variables.
;
; Press Enter to run one instruction and watch the stack panel on the right:
; the byte at the marker is the top of the stack (at address sp), and the
; bytes below it are the rest of the value, most significant byte first.
;
; Local variables live at 5000 and are named by a byte offset from there, not
; by a slot: variable 0 is the int at 5000..5003, variable 4 the int at
; 5004..5007 (and variable 1 would overlap both). Press G, type 5000 and Enter
; to watch them in the memory panel.
;
; What the screen shows after so many presses of Enter (the tests check it):
; expect: after 1 step: report "ICONST_2", pc=1, sp=14996, stack 00 00 00 02
; expect: after 2 steps: report "ICONST_3", pc=2, sp=14992, stack 00 00 00 03 00 00 00 02
; expect: after 3 steps: report "IADD", pc=3, sp=14996, stack 00 00 00 05
; expect: after 5 steps: report "BIPUSH", pc=6, sp=14998, stack FF FE, memory 5000: 00 00 00 05
; expect: after 6 steps: report "POP", pc=7, sp=15000
; expect: after 7 steps: report "SIPUSH", pc=10, sp=14996, stack 00 00 01 2C
; expect: after 11 steps: report "IMUL", pc=16, sp=14996, stack 00 00 05 DC, memory 5000: 00 00 00 05 00 00 01 2C
; expect: after 12 steps: report "LDC <00>", pc=18, sp=14992, stack 00 01 E2 40 00 00 05 DC
; expect: after 13 steps: report "IADD", pc=19, sp=14996, stack 00 01 E8 1C
; expect: after 16 steps: report "LCONST_1", pc=23, sp=14990, stack 00 00 00 00 00 00 00 01 00, memory 5000: 00 00 00 05 00 00 01 2C 00 01 E8 1C
; expect: after 18 steps: report "GOTO <17>", pc=23, sp=14990, stack 00 00 00 00 00 00 00 01 00

        iconst_2            ; step 1: the int 2, 00 00 00 02; sp 14996
        iconst_3            ; step 2: the int 3 on top of it; sp 14992
        iadd                ; step 3: 2 + 3, 00 00 00 05; sp 14996
        istore_0            ; step 4: into variable 0 (5000..5003); the stack is empty
        bipush -2           ; step 5: on this machine BIPUSH pushes two bytes: FF FE
        pop                 ; step 6: and POP takes two bytes away
        sipush 300          ; step 7: SIPUSH pushes a whole int: 00 00 01 2C
        istore 4            ; step 8: into variable 4 (5004..5007)
        iload_0             ; step 9: 5 back onto the stack
        iload 4             ; step 10: and 300
        imul                ; step 11: 5 * 300 = 1500, 00 00 05 DC
        ldc big             ; step 12: the int at pool offset 0 (address 10000): 123456
        iadd                ; step 13: 1500 + 123456 = 124956, 00 01 E8 1C
        istore 8            ; step 14: into variable 8 (5008..5011)
        aconst_null         ; step 15: a reference is two bytes: 00 00
        lconst_1            ; step 16: a long is eight: 00 00 00 00 00 00 00 01
halt:   goto halt           ; step 17 and on: stays here (pc 23)

        .pool               ; the constant pool starts at 10000
big:    .int 123456         ; 00 01 E2 40
