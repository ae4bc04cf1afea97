; 07-tableswitch.jsm: choosing with TABLESWITCH.
;
; On this machine TABLESWITCH DEFAULT LOW HIGH pops a 2-byte index; when
; LOW < index < HIGH (both strictly) it adds the index to pc, which then
; points just after the tableswitch; otherwise it jumps to DEFAULT. There is
; no table of offsets: the index itself is the distance. So the cases below
; are a row of 3-byte GOTOs, reached with the indexes 0, 3 and 6.
;
;     total = 0;
;     for (i = 0; i < 12; i = i + 3)
;         total = total + (i == 0 ? 10 : i == 3 ? 20 : i == 6 ? 30 : 99);
;     print total;
;
; i is variable 0 (5000..5003), total variable 4 (5004..5007). After the loop
; total is 10 + 20 + 30 + 99 = 159, 00 00 00 9F at 5004.
;
; What the screen shows after so many presses of Enter (the tests check it):
; expect: after 7 steps: report "TABLESWITCH <00002AFFFF00>", pc=15, sp=15000
; expect: after 8 steps: report "GOTO <18>", pc=24, sp=15000
; expect: after 20 steps: report "TABLESWITCH <00002AFFFF00>", pc=18, sp=15000, memory 5000: 00 00 00 03 00 00 00 0A
; expect: after 46 steps: report "TABLESWITCH <00002AFFFF00>", pc=42, sp=15000, memory 5000: 00 00 00 09 00 00 00 3C
; expect: after 56 steps: report "INVOKEKINTERFACE", pc=63, sp=15000, printed 00 00 00 9F, memory 5000: 00 00 00 0C 00 00 00 9F

        iconst_0
        istore_0            ; i = 0
        iconst_0
        istore 4            ; total = 0
next:   iload_0
        i2c                 ; the low two bytes of i: the index
        tableswitch other -1 7  ; step 7: i = 0 jumps to table + 0 (pc 15)
table:  goto zero           ; index 0
        goto three          ; index 3
        goto six            ; index 6
zero:   sipush 10
        goto add
three:  sipush 20
        goto add
six:    sipush 30
        goto add
other:  sipush 99           ; i = 9 is not below 7: the default
add:    iload 4
        iadd
        istore 4            ; total = total + the value
        iinc 0 3            ; i = i + 3
        iload_0
        sipush 12
        if_icmplt next
        iload 4
        invokeinterface     ; shows 00 00 00 9F (159)
halt:   goto halt
