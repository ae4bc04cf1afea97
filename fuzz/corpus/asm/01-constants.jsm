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
