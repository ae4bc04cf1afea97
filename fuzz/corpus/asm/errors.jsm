x: .org 14999
 .byte 1, 2
 .fill 3 0x41
 .double -0.0 .float 1e39
 ldc_w 65535
 bipush 300
