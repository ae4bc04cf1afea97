; 02-counting-loop.jsm: a counting loop, the sum of 1 to 10.
;
;     sum = 0; i = 1;
;     do { sum = sum + i; i = i + 1; } while (i < 11);
;     print sum;
;
; sum is variable 0 (the int at 5000..5003), i is variable 4 (5004..5007).
; Branch targets are absolute addresses here: "if_icmplt loop" jumps to
; address 5, where the label loop stands. The body is 8 instructions, so each
; pass round the loop takes 8 Enters; after the last IF_ICMPLT (step 84) the
; variables hold sum 55 and i 11: 00 00 00 37 00 00 00 0B at 5000 (G, 5000).
;
; What the screen shows after so many presses of Enter (the tests check it):
; expect: after 4 steps: report "ISTORE <04>", pc=5, sp=15000, memory 5000: 00 00 00 00 00 00 00 01
; expect: after 12 steps: report "IF_ICMPLT <05>", pc=5, sp=15000, memory 5000: 00 00 00 01 00 00 00 02
; expect: after 84 steps: report "IF_ICMPLT <05>", pc=21, sp=15000, memory 5000: 00 00 00 37 00 00 00 0B
; expect: after 86 steps: report "INVOKEKINTERFACE", pc=23, sp=15000, printed 00 00 00 37
; expect: after 87 steps: report "GOTO <17>", pc=23, sp=15000

        iconst_0            ; step 1
        istore_0            ; step 2: sum = 0
        iconst_1            ; step 3
        istore 4            ; step 4: i = 1
loop:   iload_0             ; sum
        iload 4             ; i
        iadd                ; sum + i
        istore_0            ; sum = sum + i
        iinc 4 1            ; i = i + 1, in place: IINC touches no stack
        iload 4
        sipush 11           ; SIPUSH pushes a 4-byte int (BIPUSH would push only 2 bytes)
        if_icmplt loop      ; back to loop while i < 11 (pc 5); after the tenth pass on (pc 21)
        iload_0             ; step 85: sum onto the stack
        invokeinterface     ; step 86: the print instruction: pops 4 bytes and shows
                            ; them on row 3: 00 00 00 37
halt:   goto halt           ; step 87 and on: stays here (pc 23)
