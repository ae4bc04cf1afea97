; 03-array-sum.jsm: the sum of an array of five ints.
;
; On this machine an array reference is a 2-byte offset from the local
; variables (5000), and element index i is a byte offset too: the element
; lies at 5000 + reference + i, whatever its size. So the ints of an array
; are at indexes 0, 4, 8, 12 and 16. IALOAD pops the index as one single byte
; (I2B makes one from an int) and the 2-byte reference under it.
;
;     sum = 0; i = 0;
;     do { sum = sum + array[i]; i = i + 4; } while (i < 20);
;     print sum;
;
; Variable 0 (5000..5001) holds the reference 16, so the array starts at 5016;
; i is variable 4 (5004..5007) and sum variable 8 (5008..5011). Each pass round
; the loop is 11 Enters; after step 59 sum is 150 (00 00 00 96 at 5008), and
; step 61 prints it.
;
; What the screen shows after so many presses of Enter (the tests check it):
; expect: after 9 steps: report "IALOAD", pc=13, sp=14992, stack 00 00 00 0A 00 00 00 00, memory 5000: 00 10 00 00 00 00 00 00 00 00 00 00
; expect: after 15 steps: report "IF_ICMPLT <06>", pc=6, sp=15000, memory 5000: 00 10 00 00 00 00 00 04 00 00 00 0A
; expect: after 59 steps: report "IF_ICMPLT <06>", pc=27, sp=15000, memory 5000: 00 10 00 00 00 00 00 14 00 00 00 96
; expect: after 61 steps: report "INVOKEKINTERFACE", pc=30, sp=15000, printed 00 00 00 96

        iconst_0            ; step 1
        istore 8            ; step 2: sum = 0
        iconst_0            ; step 3
        istore 4            ; step 4: i = 0
loop:   iload 8             ; sum
        aload_0             ; the array reference: two bytes, 00 10
        iload 4
        i2b                 ; i as the one-byte index
        iaload              ; the four bytes at 5000 + 16 + i
        iadd
        istore 8            ; sum = sum + array[i]
        iinc 4 4            ; i = i + 4
        iload 4
        sipush 20
        if_icmplt loop      ; while i < 20
        iload 8             ; step 60
        invokeinterface     ; step 61: shows 00 00 00 96 (150)
halt:   goto halt

        .locals             ; the local variables start at 5000
        .short 16           ; variable 0: the reference of the array (5000 + 16)
        .org 5016
array:  .int 10, 20, 30, 40, 50
